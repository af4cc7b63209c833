// The propagation schedules of a join graph.

#include <algorithm>
#include <iostream>
#include <utility>

#include "inference/JG.h"
#include "support/Check.h"

namespace skeinwalk {

// Sweeps over the nodes until convergence, the iteration limit or one of two time limits, and
// tells whether enough sweeps were finished. `deadline` can stop it anywhere, even while the nodes
// are initialized, whereas `sweeps_end` counts only after the least number of sweeps.
bool JG::propagate(const Deadline& deadline, const Deadline& sweeps_end) {
  constexpr int kSweepsBeforeTesting = 10;
  for (JGNode* node : nodes) {
    if (deadline.passed()) return false;
    node->initialize();
  }
  std::cerr << "Nodes initialized\n";
  // Capped by the iteration limit, so that a small limit can still count as success.
  const int least_sweeps = std::min(kLeastSweeps, num_iterations);
  // What follows the sweeps takes less than one of them.
  constexpr double kSweepsToEnd = 2;
  int done = 0;
  double last_sweep_seconds = 0;
  for (int sweep = 0; sweep < num_iterations && !deadline.passed(); ++sweep) {
    // Leaves room for one more sweep and for what follows. If the last sweep took 3 seconds, the
    // loop ends once `sweeps_end` is within 6.
    if (sweep >= least_sweeps && sweeps_end.comesWithin(kSweepsToEnd * last_sweep_seconds)) break;
    const double started = Deadline::processSecondsNow();
    if (sweep >= kSweepsBeforeTesting && convergence_test()) break;
    std::cerr << "Iteration " << sweep << " Done\n";
    for (JGNode* node : nodes) {
      if (deadline.passed()) break;
      node->sendMessages(isize(node->edges));
    }
    // A sweep during which the deadline passed is not counted, though the messages it sent remain.
    if (!deadline.passed()) done = sweep + 1;
    last_sweep_seconds = Deadline::processSecondsNow() - started;
  }
  for (JGNode* node : nodes) node->updateVariables();
  endSweeps();
  return done >= least_sweeps;
}

bool JG::propagateDFS() {
  constexpr int kIterationsBeforeTesting = 8;
  for (JGNode* node : nodes) node->initialize();
  for (int iteration = 0; iteration < num_iterations; ++iteration) {
    std::cerr << "Iteration " << iteration << " done\n";
    if (iteration >= kIterationsBeforeTesting && convergence_test()) break;
    // With distinct node ids, the two passes together send one message each way along an edge.
    sendTowardsUnvisited(true);
    sendTowardsUnvisited(false);
  }
  for (JGNode* node : nodes) node->updateVariables();
  endSweeps();
  return true;
}

void JG::sendTowardsUnvisited(bool forward) {
  for (int step = 0; step < isize(nodes); ++step) {
    JGNode& node = *nodes[forward ? step : isize(nodes) - 1 - step];
    for (JGEdge* edge : node.edges) {
      // Going forward, a node with neighbours 1 and 7 and id 3 sends to 7; going backward, it
      // sends to 1.
      if ((edge->opposite(node).id > node.id) == forward) edge->sendFrom(node);
    }
  }
}

bool JG::convergence_test() {
  const std::vector<Function> old_marginals = std::exchange(marginals, {});
  updateMarginals(false);
  // Without earlier marginals there is nothing to compare, so such a call only records them for
  // the next one.
  if (old_marginals.empty()) return false;
  ensure(marginals.size() == old_marginals.size(), "marginals.size()==old_marginals.size()");

  long double change = 0;
  for (int var = 0; var < isize(marginals); ++var) {
    const std::vector<Double>& now = marginals[var].table();
    const std::vector<Double>& before = old_marginals[var].table();
    // The sizes differ when the variable has been assigned or released in between.
    for (int i = 0; i < isize(now); ++i) {
      // An entry that did not exist before counts as a change from 0.
      change += std::abs(now[i].value - (i < isize(before) ? before[i].value : 0));
    }
  }
  // The result is the mean change per variable. If one of two variables moves from 0.5/0.5 to
  // 0.6/0.4, its change is 0.2 and the mean 0.1. The checks above rule out a division by zero.
  change /= isize(marginals);
  std::cout << "Error = " << change << std::endl;
  return change < 0.00001;
}

void JG::updateMarginals(bool find_nodes) {
  // The node chosen for each variable is kept between calls, so a caller must pass true once
  // variables have moved to other nodes.
  if (find_nodes || var_nodes.empty()) {
    var_nodes.clear();
    for (const auto& holding : nodesByVariable()) {
      var_nodes.push_back(holding.empty() ? nullptr : holding.front());
    }
  }
  marginals.assign(gm->variables.size(), {});
  for (Variable* variable : gm->variables) {
    if (const JGNode* node = var_nodes[variable->id()]; node != nullptr) {
      node->getMarginal({variable}, marginals[variable->id()]);
    } else {
      // A variable that no node holds gets a uniform marginal, so `marginals` has a table for each
      // of the model's variables.
      marginals[variable->id()] = Function::uniform(variable);
    }
  }
}

}  // namespace skeinwalk
