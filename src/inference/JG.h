#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <vector>

#include "inference/JGNode.h"
#include "inference/ShaferShenoy.h"
#include "model/GM.h"
#include "model/Graph.h"

namespace skeinwalk {

/// The flavour of message passing: plain Shafer-Shenoy, belief update, or log-space Shafer-Shenoy.
enum JG_TYPE : int { JG_SS = 0, JG_LS = 1, JG_LSS = 3 };

/// A join graph, and iterative join-graph propagation (IJGP) over it. The buckets of an elimination order are
/// split into clusters of at most `i_bound` variables; where none has to be split, the graph is a tree and
/// its beliefs are exact. A zero in a belief is exact in any case.
class JG {
 public:
  /// Beyond this size of the log-space copies of all the functions, the log-space flavour keeps only the
  /// copies of functions with an assigned variable, and copies each of the others for every step that reads
  /// it: one more pass over the model's tables per sweep then buys the memory of the copies.
  static constexpr std::size_t kMostHeldCopyBytes = std::size_t{256} << 20;

  /// Passes over constants and functions without a table. The model must outlive the graph, and its tables
  /// must not change while it has beliefs.
  JG(GM& gm, int i_bound, int num_iterations, const std::vector<int>& order, JG_TYPE type,
     std::size_t most_held_copy_bytes = kMostHeldCopyBytes);

  /// Starts afresh under the current assignment. In each sweep every node in turn sends on all its edges.
  /// Once `deadline` has passed, no more messages are sent; false when it passed before `kLeastSweeps`
  /// sweeps (or all of them, if fewer) were done, and the beliefs are not fit for a proposal. After those, a
  /// sweep starts only if, at the pace of the last one, it and what follows the sweeps end before
  /// `sweeps_end`.
  bool propagate(const Deadline& deadline = {}, const Deadline& sweeps_end = {});
  /// A sweep carries what each node learns only on towards the nodes after it. After one, beliefs can be far
  /// off: where clauses of 200 literals had been split into chains, the log10 of a sample's weight against
  /// the truth was -35.6 on average after one sweep, -0.17 after two and -0.02 after three, with standard
  /// deviations of 4.2, 0.42 and 0.19.
  static constexpr int kLeastSweeps = 3;
  /// The same with one forward and one backward pass per iteration.
  bool propagateDFS();
  /// Refreshes `marginals` and tells whether they have stopped moving.
  bool convergence_test();
  /// Reads each variable's marginal from the first node that holds it; `find_nodes` looks for those anew.
  void updateMarginals(bool find_nodes);

  /// For each variable, the nodes that now hold it, in order.
  std::vector<std::vector<const JGNode*>> nodesByVariable() const;
  /// Joins the variables that share a node.
  void getGraph(const GM& model, Graph& g) const;
  void print(std::ostream& out) const;
  /// With the edges, and for the plain Shafer-Shenoy flavour with the functions.
  void printGraph(std::ostream& out) const;
  void clear();
  /// Frees what propagation made, the messages and the nodes' copies of the functions, but keeps the graph:
  /// it has no beliefs until it is propagated again.
  void releaseTables();

  /// The graph owns both. The node is appended to `nodes`; the edge is still to be attached.
  JGNode* addNode(JG_TYPE type);
  JGEdge* addEdge(JGNode* first, JGNode* second, JG_TYPE type);

  GM* gm;
  int i_bound;
  int num_iterations;
  std::vector<JGNode*> nodes;
  std::vector<const JGNode*> var_nodes;
  std::vector<Function> marginals;

 private:
  /// A function of the model, or the message of an earlier node, on its way to a cluster.
  struct JGHelperFunction {
    Scope scope;
    JGNode* sender = nullptr;
    Function* function = nullptr;

    const Scope& variables() const { return scope; }
  };

  JGNode* nodeFor(const Scope& scope, int first, JG_TYPE type);
  void splitBucket(const std::vector<JGHelperFunction>& bucket, Variable* eliminated, JG_TYPE type);
  void sendTowardsUnvisited(bool forward);
  /// Frees what the nodes keep only from one sweep to the next.
  void endSweeps();
  void printNodes(std::ostream& out, bool with_functions) const;

  std::vector<std::unique_ptr<JGNode>> owned_nodes_;
  std::vector<std::unique_ptr<JGEdge>> owned_edges_;
  /// Where the nodes copy functions for each step, if they do.
  std::unique_ptr<StepCopies> step_copies_;
  std::unique_ptr<SendWorkspace> send_workspace_;
};

}  // namespace skeinwalk
