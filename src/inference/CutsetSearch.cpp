/*
 * Enumerates the assignments of a cutset, either by walking them all in Gray order or by a
 * depth-first search in which a solver prunes values. Both leave the current assignment in the
 * shared variables, where the visitor's callback can read it. In the search, the path and the
 * solver's literals move in step: the solver holds one literal for each level above the deepest.
 * The log10 functions measure progress from the variables alone, so they need the values as the
 * search left them.
 */
#include "inference/CutsetSearch.h"

#include "model/Contraction.h"
#include "model/Encoding.h"
#include "model/GrayWalk.h"

namespace skeinwalk {

VEC_NODE::VEC_NODE(Variable* entered)
    : variable(entered), domain(entered->domain_size(), true), num_values(entered->domain_size()) {
  entered->unassign();
}

// The count drops only when the flag was still set, so removing a value twice keeps `num_values`
// equal to the number of flags set.
void VEC_NODE::removeValue(int j) {
  ensure(j >= 0 && j < isize(domain), "(int) j < domain.size()");
  if (domain[j]) --num_values;
  domain[j] = false;
}

void VEC_NODE::takeNextValue() {
  // The scan has no lower bound, so `num_values` must be positive; `searchCutset` tests that
  // first. With values 0 and 2 allowed, the first call assigns 2 and the next one 0.
  int value = isize(domain) - 1;
  while (!domain[value]) --value;
  removeValue(value);
  variable->assign(value);
}

namespace {

Lit currentLiteral(const GM& gm, const Variable& variable) {
  return gm.literalOf(variable.id(), variable.value());
}

bool isConsistentAssignment(PrefixSolver& solver, const GM& gm, const Scope& cutset) {
  if (cutset.empty()) return solver.isSatisfiable();
  // The prefix is rebuilt each time, because a Gray step may change a variable at any level. The
  // last literal is only asked about, not pushed.
  solver.clear();
  for (int level = 0; level + 1 < isize(cutset); ++level) solver.push(currentLiteral(gm, *cutset[level]));
  return solver.allows(currentLiteral(gm, *cutset.back()));
}

CutsetProgress walkAll(const Scope& cutset, const CutsetVisitor& visitor) {
  for (Variable* variable : cutset) variable->assign(0);
  CutsetProgress progress;
  for (GrayWalk walk(cutset); !progress.complete && !visitor.should_stop();) {
    visitor.visit();
    ++progress.explored;
    // The last step moves nothing, so a complete walk makes one visit more than it makes steps
    // that assign.
    progress.complete = !walk.step();
    if (!progress.complete) cutset[walk.moving()]->assign(walk.digit());
  }
  return progress;
}

}  // namespace

CutsetProgress walkCutset(GM& gm, const Scope& cutset, const CutsetVisitor& visitor) {
  if (gm.mode != DET) return walkAll(cutset, visitor);
  unassignAll(cutset);
  PrefixSolver solver = prefixSolverFor(gm);
  // Without a consistent assignment there is nothing to visit, so the whole cutset counts as
  // explored at once.
  if (!solver.isSatisfiable()) return {true, productSize({}, cutset)};
  const auto visitIfConsistent = [&] {
    if (isConsistentAssignment(solver, gm, cutset)) visitor.visit();
  };
  return walkAll(cutset, {visitIfConsistent, visitor.should_stop, {}});
}

CutsetProgress searchCutset(GM& gm, const Scope& cutset, bool check_first_level,
                            const CutsetVisitor& visitor) {
  unassignAll(cutset);
  PrefixSolver solver = prefixSolverFor(gm, visitor.deadline);
  std::vector<VEC_NODE> path;
  bool interrupted = false;
  const auto enterLevel = [&](bool check) {
    // The path's size before the insertion is the new level's index. The cutset must not be empty,
    // since the first level takes `cutset.at(0)`.
    VEC_NODE& node = path.emplace_back(cutset.at(path.size()));
    for (int value = 0; check && value < isize(node.domain) && !interrupted; ++value) {
      const lbool status = solver.test(gm.literalOf(node.variable->id(), value), PrefixSolver::kNoLimit);
      // An undecided test leaves the remaining values untested, so the main loop returns with
      // `complete` still false.
      interrupted = status == l_Undef;
      if (status == l_False) node.removeValue(value);
    }
  };

  CutsetProgress progress;
  for (enterLevel(check_first_level); !path.empty();) {
    if (interrupted) return progress;
    if (path.back().num_values == 0) {
      path.pop_back();
      // Each level but the first was entered after a push of its parent's literal, which this
      // takes back before the parent moves on.
      if (!path.empty()) solver.pop();
      continue;
    }
    // Not asked while backing up, so that a search with nothing left to visit is never taken for stopped.
    if (visitor.should_stop()) return progress;
    path.back().takeNextValue();
    // At the last level no push is needed: its values were tested against the prefix on entry,
    // unless it is also an unchecked first level.
    if (path.size() == cutset.size()) {
      visitor.visit();
      ++progress.explored;
    } else {
      solver.push(currentLiteral(gm, *path.back().variable));
      enterLevel(true);
    }
  }
  progress.complete = true;
  return progress;
}

long double log10Finished(const Scope& cutset) {
  for (auto level = cutset.begin(); level != cutset.end(); ++level) {
    // Values are taken from the highest down, so those above the current one are finished, whether
    // visited or refuted. With domain size 5 and value 1, three are finished; if the levels below
    // have 20 assignments, the result is log10(60).
    const int finished = (*level)->isAssigned() ? (*level)->domain_size() - 1 - (*level)->value() : 0;
    if (finished > 0) return log10Assignments(Scope(level + 1, cutset.end())) + std::log10(finished);
  }
  return 0;
}

long double log10Assignments(const Scope& cutset) {
  // Adding logarithms avoids the overflow that a product of many domain sizes could cause. An
  // empty scope gives 0, the logarithm of its one assignment.
  long double sum = 0;
  for (const Variable* variable : cutset) sum += std::log10(variable->domain_size());
  return sum;
}

}  // namespace skeinwalk
