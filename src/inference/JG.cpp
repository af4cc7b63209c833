// The structure of a join graph.

#include "inference/JG.h"

#include <iostream>

#include "inference/Buckets.h"
#include "inference/JGLS.h"
#include "inference/ShaferShenoy.h"

namespace skeinwalk {
namespace {

// The casts check at run time that both ends were made in the flavour whose messages this edge
// carries, which their static type cannot show. A null end fails the check as well.
template <class Edge, class Node>
std::unique_ptr<JGEdge> makeEdge(JGNode* first, JGNode* second) {
  auto* node1 = dynamic_cast<Node*>(first);
  auto* node2 = dynamic_cast<Node*>(second);
  ensure(node1 != nullptr && node2 != nullptr, "both nodes have the edge's flavour");
  return std::make_unique<Edge>(node1, node2);
}

// Ids serve as indices into arrays with one entry per variable, as in `nodesByVariable`. A
// function with an id outside 0 to `order_length` - 1 is therefore printed, and the run stops
// before the graph is built on it.
void requireOrdered(const Function& function, int order_length) {
  const auto isOrdered = [&](const Variable* x) { return x->id() >= 0 && x->id() < order_length; };
  if (std::ranges::all_of(function.variables(), isOrdered)) return;
  function.print(std::cout);
  exitWith(1);
}

void printIds(const Scope& scope, std::ostream& out) {
  for (const Variable* variable : scope) out << variable->id() << ' ';
  out << std::endl;
}

}  // namespace

// Files each function that has a table, then splits bucket after bucket into nodes; the scope of
// each new node, less the eliminated variable, is filed again with the node as its sender. For
// example, with `i_bound` 3 a bucket of A with scopes {A,B} and {A,C} becomes one node {A,B,C}
// that passes {B,C} on. With `i_bound` 2 it becomes two nodes, which pass on {B} and {C}.
JG::JG(GM& gm, int i_bound, int num_iterations, const std::vector<int>& order, JG_TYPE type,
       std::size_t most_held_copy_bytes)
    : gm(&gm), i_bound(i_bound), num_iterations(num_iterations) {
  ensure(order.size() == gm.variables.size(), "order.size()==gm.variables.size()");
  Buckets<JGHelperFunction> buckets(order);
  std::size_t copy_bytes = 0;
  for (Function* function : gm.functions) {
    if (!function->hasTable()) continue;
    requireOrdered(*function, isize(order));
    buckets.file({function->variables(), nullptr, function});
    copy_bytes += sizeof(double) * function->table().size();
  }
  // This must be settled before the pass below, because `addNode` hands the pointer to each
  // log-space node as it is made. A million table entries count as 8,000,000 bytes, well under the
  // default limit of 268,435,456.
  if (type == JG_LSS && copy_bytes > most_held_copy_bytes) step_copies_ = std::make_unique<StepCopies>();
  std::cerr << "Dom size i-bound = " << i_bound << std::endl;

  buckets.pass([&](int position, std::vector<JGHelperFunction>& bucket) {
    Variable* eliminated = gm.variables[order[position]];
    const int first = isize(nodes);
    // The exchange moves the pieces into a temporary, so they are freed as soon as the split is
    // done, before the new nodes' scopes are filed.
    splitBucket(std::exchange(bucket, {}), eliminated, type);
    for (int i = first; i < isize(nodes); ++i) {
      buckets.file({differenceOf(nodes[i]->variables, {eliminated}), nodes[i]});
    }
  });
  std::cout << "Join graph done\n";
}

/// Packs the bucket into new nodes, which are chained by the bucket's variable.
void JG::splitBucket(const std::vector<JGHelperFunction>& bucket, Variable* eliminated, JG_TYPE type) {
  // Nodes from this index on belong to this bucket. Earlier ones are not candidates for its
  // pieces, even where they have room.
  const int first = isize(nodes);
  for (const JGHelperFunction& piece : bucket) {
    JGNode* node = nodeFor(piece.scope, first, type);
    if (piece.function != nullptr) {
      node->addFunction(*piece.function);
    } else {
      // The separator is the piece's scope, which is what the sender holds apart from the variable
      // eliminated there.
      addEdge(node, piece.sender, type)->attach(piece.scope);
    }
  }
  // Three nodes for A get two edges, both with the separator {A}; a bucket that fits into one node
  // gets none.
  for (int i = first; i + 1 < isize(nodes); ++i) addEdge(nodes[i], nodes[i + 1], type)->attach({eliminated});
}

/// The first node from `first` on that can take the scope in, or else a new one.
JGNode* JG::nodeFor(const Scope& scope, int first, JG_TYPE type) {
  // Starts from the free places and takes one off for each variable that the node lacks. With
  // `i_bound` 3, a node {A,B} can take {B,C}, since 3 - 2 - 1 = 0, but not {C,D}, which ends at
  // -1.
  const auto hasRoom = [&](const JGNode* node) {
    int room = i_bound - isize(node->variables);
    for (int i = 0; i < isize(scope) && room >= 0; ++i) room -= contains(node->variables, scope[i]) ? 0 : 1;
    return room >= 0;
  };
  const auto found = std::find_if(nodes.begin() + first, nodes.end(), hasRoom);
  JGNode* node = found != nodes.end() ? *found : addNode(type);
  node->variables = unionOf(node->variables, scope);
  return node;
}

JGNode* JG::addNode(JG_TYPE type) {
  if (type == JG_LS) {
    owned_nodes_.push_back(std::make_unique<JGNodeLS>());
  } else if (type == JG_LSS) {
    // Made with the first log-space node and shared by all later ones. In the other flavours it
    // stays null, which is why `endSweeps` tests it.
    if (!send_workspace_) send_workspace_ = std::make_unique<SendWorkspace>();
    owned_nodes_.push_back(std::make_unique<JGNodeLSS>(*send_workspace_, step_copies_.get()));
  } else {
    owned_nodes_.push_back(std::make_unique<JGNodeSS>());
  }
  // The id is taken before the pointer is appended, so it equals the node's index in `nodes`.
  owned_nodes_.back()->id = isize(nodes);
  return nodes.emplace_back(owned_nodes_.back().get());
}

JGEdge* JG::addEdge(JGNode* first, JGNode* second, JG_TYPE type) {
  if (type == JG_LS) {
    owned_edges_.push_back(makeEdge<JGEdgeLS, JGNodeLS>(first, second));
  } else if (type == JG_LSS) {
    owned_edges_.push_back(makeEdge<JGEdgeLSS, JGNodeLSS>(first, second));
  } else {
    owned_edges_.push_back(makeEdge<JGEdgeSS, JGNodeSS>(first, second));
  }
  return owned_edges_.back().get();
}

// The lists of plain pointers are emptied before the objects are destroyed, so neither list ever
// points to a dead node. `marginals` is left as it was.
void JG::clear() {
  nodes.clear();
  var_nodes.clear();
  owned_edges_.clear();
  owned_nodes_.clear();
}

void JG::releaseTables() {
  for (const std::unique_ptr<JGEdge>& edge : owned_edges_) edge->initialize();
  for (JGNode* node : nodes) node->releaseTables();
  // The swap hands the copies to a temporary, which dies at once. The object itself has to stay,
  // because the nodes were given a pointer to it.
  if (step_copies_) StepCopies().swap(*step_copies_);
  endSweeps();
}

void JG::endSweeps() {
  for (JGNode* node : nodes) node->endSweeps();
  if (send_workspace_) *send_workspace_ = {};
}

// Ids index the result directly, which the check of the functions at construction allows. A
// variable that no node holds gets an empty list.
std::vector<std::vector<const JGNode*>> JG::nodesByVariable() const {
  std::vector<std::vector<const JGNode*>> holding(gm->variables.size());
  for (const JGNode* node : nodes) {
    for (const Variable* variable : node->variables) holding[variable->id()].push_back(node);
  }
  return holding;
}

void JG::getGraph(const GM& model, Graph& g) const {
  const int count = isize(model.variables);
  Graph::Matrix matrix(count, std::vector<bool>(count));
  for (const JGNode* node : nodes) markClique(matrix, idsOf(node->variables));
  g = Graph(count, std::move(matrix), false);
}

void JG::printNodes(std::ostream& out, bool with_functions) const {
  out << "num nodes = " << nodes.size() << std::endl;
  for (const JGNode* node : nodes) {
    printIds(node->variables, out);
    if (!with_functions || dynamic_cast<const JGNodeSS*>(node) == nullptr) continue;
    for (const Function* function : node->functions) function->print(out << '\t');
  }
}

void JG::print(std::ostream& out) const { printNodes(out, false); }

void JG::printGraph(std::ostream& out) const {
  printNodes(out, true);
  for (const JGNode* node : nodes) {
    // An attached edge is listed at both of its nodes, so it is printed twice, each time with the
    // id of `node1` first.
    for (const JGEdge* edge : node->edges) {
      out << edge->node1->id << ' ' << edge->node2->id << "  vars = ";
      printIds(edge->variables, out);
    }
  }
}

}  // namespace skeinwalk
