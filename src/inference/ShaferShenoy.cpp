/*
 * Sends a node's log-space messages by running a list of contractions that is worked out
 * beforehand from the scopes alone. `sendMessages` collects the node's own factors, has `Planner`
 * make a new schedule if the old one no longer holds, and runs the steps in order, because later
 * steps read the products of earlier ones. The workspace and the step copies may be shared between
 * nodes, so each call makes its products and those copies afresh. The plain flavour only prepares
 * its restricted functions here.
 */
#include "inference/ShaferShenoy.h"

namespace skeinwalk {
namespace {

/// Whether the function's log-space copy is its whole table.
bool copiesWhole(const Function& function) {
  // With an assigned variable the copy would be a slice that depends on the evidence, so it could
  // not be remade later with the same result.
  return function.hasTable() && std::ranges::none_of(function.variables(), &Variable::isAssigned);
}

}  // namespace

void JGNodeLSS::initialize() {
  JGNode::initialize();
  // `scheduleHolds` compares only the count and the received scopes. A change in the node's own
  // functions or their evidence would go unnoticed if the schedule were not dropped here.
  schedule_ = {};
  log_functions.clear();
  log_functions.reserve(functions.size());
  for (const Function* function : functions) {
    if (step_copies_ != nullptr && copiesWhole(*function)) {
      // The empty entry keeps index i in step with `functions[i]`, on which `ownFactors` and
      // `ownVariables` rely.
      log_functions.emplace_back();
    } else {
      log_functions.emplace_back(*function);
    }
  }
}

JGNodeLSS::Factors JGNodeLSS::ownFactors() const {
  // Entries are empty only when `step_copies_` is set, so the pointer is not followed when it is
  // null.
  const auto made =
      std::ranges::count_if(log_functions, [](const std::optional<LogFunction>& copy) { return !copy; });
  // Made large enough before any address is taken.
  if (made > 0 && std::ssize(*step_copies_) < made) step_copies_->resize(made);
  Factors factors;
  // The room for the edges lets `withMessages` append the received messages without another
  // allocation.
  factors.reserve(log_functions.size() + edges.size());
  for (int i = 0, next_copy = 0; i < isize(log_functions); ++i) {
    if (log_functions[i]) {
      factors.push_back(&*log_functions[i]);
    } else {
      // The next node that shares these copies writes over them, so the returned addresses serve
      // for the current step only.
      LogFunction& copy = (*step_copies_)[next_copy++];
      copy.assignWhole(*functions[i]);
      factors.push_back(&copy);
    }
  }
  return factors;
}

Scope JGNodeLSS::ownVariables() const {
  Scope all;
  for (int i = 0; i < isize(log_functions); ++i) {
    const Scope& scope = log_functions[i] ? log_functions[i]->variables() : functions[i]->variables();
    all.insert(all.end(), scope.begin(), scope.end());
  }
  return sortedScope(std::move(all));
}

/// Works out the steps of `sendMessages` from the scopes alone. Each half of the targets needs what came from
/// the other half, so n messages take n log n products where sending them one by one takes n squared.
class JGNodeLSS::Planner {
 public:
  Planner(const JGNodeLSS& node, Schedule& schedule, SendWorkspace& workspace)
      : node_(node), schedule_(schedule), workspace_(workspace) {}

  void plan(int count, const Factors& own) {
    Operands operands;
    for (int i = 0; i < isize(own); ++i) operands.push_back(operand({Source::kOwn, i}, own[i]->variables()));
    // The first `count` edges are the targets, so `count` must not exceed the number of edges.
    // What arrived over the others belongs in every message and joins the common operands at once.
    const std::span<JGEdge* const> all = node_.edges;
    sendAlongAll(all.first(count), withReceived(std::move(operands), all.subspan(count)));
  }

 private:
  /// A table that the steps will have made or read, by its scope: a function's, a message's or one that the
  /// workspace keeps for the plan.
  struct Operand {
    Source source;
    const Scope* scope;
    int entries;

    const Scope& variables() const { return *scope; }
    int size() const { return entries; }
  };
  using Operands = std::vector<Operand>;

  static Operand operand(Source source, const Scope& scope) { return {source, &scope, tableSize(scope)}; }

  // The index comes from the address of the element, so `edge` must refer into the node's own
  // `edges`; a reference to a local copy of the pointer would give a meaningless number.
  int edgeIndex(JGEdge* const& edge) const { return static_cast<int>(&edge - node_.edges.data()); }

  /// A scope that lasts until the next plan, in storage that earlier plans have left.
  Scope& newScope() {
    // Operands hold pointers to these scopes. A deque leaves its elements in place when it grows
    // at the end, where a vector would move them.
    std::deque<Scope>& scopes = workspace_.plan_scopes;
    if (scopes_used_ == std::ssize(scopes)) scopes.emplace_back();
    return scopes[scopes_used_++];
  }

  Operands withReceived(Operands operands, std::span<JGEdge* const> over) const {
    for (JGEdge* const& edge : over) {
      const Scope& scope = node_.receivedOver(*edge).variables();
      if (!scope.empty()) operands.push_back(operand({Source::kReceived, edgeIndex(edge)}, scope));
    }
    return operands;
  }

  /// `common` goes into the message of every target.
  void sendAlongAll(std::span<JGEdge* const> targets, Operands common) {
    if (targets.size() == 1) {
      send(targets[0], std::move(common));
      return;
    }
    // Multiplying the common operands into one before the split lets both halves reuse that
    // product instead of repeating the work.
    if (common.size() > 1) {
      const auto [first, second] = twoOperands(std::move(common));
      common = {product(first, second)};
    }
    // With targets 0 to 3, the front half {0, 1} takes in the messages received over 2 and 3.
    // These become one product, and target 0 then needs only the message from 1 besides. Three
    // targets split into one and two.
    const auto front = targets.first(targets.size() / 2);
    const auto back = targets.subspan(front.size());
    sendAlongAll(front, withReceived(common, back));
    sendAlongAll(back, withReceived(common, front));
  }

  void send(JGEdge* const& target, Operands factors) {
    const auto [first, second] = twoOperands(std::move(factors));
    Scope& both = newScope();
    unionInto(*first.scope, *second.scope, both);
    Scope& kept = schedule_.message_scopes[edgeIndex(target)];
    intersectionInto(both, target->variables, kept);
    addStep(first, second, kept).edge = edgeIndex(target);
  }

  /// The product of both, keeping every variable.
  Operand product(const Operand& first, const Operand& second) {
    Scope& both = newScope();
    unionInto(*first.scope, *second.scope, both);
    // The reference is good only until the next `addStep`, which may move the steps.
    Step& step = addStep(first, second, both);
    step.product = schedule_.products++;
    return operand({Source::kProduct, step.product}, both);
  }

  Step& addStep(const Operand& first, const Operand& second, const Scope& kept) {
    Step& step = schedule_.steps.emplace_back();
    step.first = first.source;
    step.second = second.source;
    step.layout = workspace_.layouts.shared(*first.scope, *second.scope, kept);
    // The scopes are copied here because those from `newScope` are written over by the next plan,
    // perhaps another node's, while this schedule may still be in use.
    if (step.layout == nullptr) {
      step.scopes = isize(schedule_.step_scopes);
      schedule_.step_scopes.push_back({*first.scope, *second.scope, kept});
    }
    return step;
  }

  /// Two operands with the product of all, small tables meeting first.
  std::pair<Operand, Operand> twoOperands(Operands operands) {
    // Operands keep the address of their scope, so the empty one must outlive this call. It pads a
    // list of fewer than two with the constant 1: a single factor is contracted with 1, and no
    // factors at all give a message without variables.
    static const Scope kNone;
    multiplyDownTo(2, operands,
                   [&](const Operand& first, const Operand& second) { return product(first, second); });
    while (operands.size() < 2) operands.push_back(operand({}, kNone));
    return {operands[0], operands[1]};
  }

  const JGNodeLSS& node_;
  Schedule& schedule_;
  SendWorkspace& workspace_;
  std::ptrdiff_t scopes_used_ = 0;
};

void JGNodeLSS::sendMessages(int count) {
  // A product of 4096 entries is kept and one of 4097 is freed.
  constexpr int kLargestKeptProduct = 1 << 12;
  if (count <= 0) return;
  const Factors own = ownFactors();
  if (!scheduleHolds(count)) plan(count, own);
  std::vector<LogTable>& products = workspace_->products;
  // The vector must reach its full size before the loop, since the steps hold references to its
  // tables while they write others.
  if (isize(products) < schedule_.products) products.resize(schedule_.products);
  for (const Step& step : schedule_.steps) {
    const Contraction::Slice first{&tableOf(step.first, own)};
    const Contraction::Slice second{&tableOf(step.second, own)};
    const auto contract = [&](LogTable& out) {
      if (step.layout != nullptr) return step.layout->apply(first, second, out);
      const std::array<Scope, 3>& scopes = schedule_.step_scopes[step.scopes];
      Contraction(scopes[0], scopes[1], scopes[2]).apply(first, second, out);
    };
    if (step.edge < 0) {
      contract(products[step.product]);
      continue;
    }
    LogFunction& message = static_cast<MessageEdge<LogFunction>*>(edges[step.edge])->messageFrom(*this);
    contract(message.log_table);
    // The new table may not match the message's old scope until this is done. When the scope is
    // unchanged, as on repeated runs of one schedule, the function is left in place.
    if (const Scope& scope = schedule_.message_scopes[step.edge]; message.variables() != scope) {
      message = LogFunction(scope, std::move(message.log_table));
    }
    message.log_table.normalize();
  }
  // A large product is of this node alone; small ones are kept for the next node to write over.
  for (LogTable& table : products) {
    if (table.size() > kLargestKeptProduct) table = {};
  }
}

bool JGNodeLSS::scheduleHolds(int count) const {
  if (schedule_.count != count) return false;
  // No check against the end is needed while the edges are those of the plan: a longer scope meets
  // the stored null and a shorter one a stored variable, and both return at once. A reset schedule
  // has count -1 and has already failed above.
  auto expected = schedule_.received_scopes.begin();
  for (int edge = 0; edge < isize(edges); ++edge) {
    for (Variable* variable : receivedOver(*edges[edge]).variables()) {
      if (*expected++ != variable) return false;
    }
    if (*expected++ != nullptr) return false;
  }
  return true;
}

void JGNodeLSS::plan(int count, const Factors& own) {
  // What the last plan held stays allocated for this one.
  schedule_.count = count;
  schedule_.received_scopes.clear();
  for (int edge = 0; edge < isize(edges); ++edge) {
    const Scope& scope = receivedOver(*edges[edge]).variables();
    schedule_.received_scopes.insert(schedule_.received_scopes.end(), scope.begin(), scope.end());
    // The null marks where a scope ends: {a, b} and {} are stored as a, b, null, null, but {a} and
    // {b} as a, null, b, null.
    schedule_.received_scopes.push_back(nullptr);
  }
  schedule_.steps.clear();
  schedule_.products = 0;
  schedule_.message_scopes.resize(edges.size());
  for (Scope& scope : schedule_.message_scopes) scope.clear();
  schedule_.step_scopes.clear();
  Planner(*this, schedule_, *workspace_).plan(count, own);
}

const LogTable& JGNodeLSS::tableOf(Source source, const Factors& own) const {
  switch (source.kind) {
    case Source::kOwn:
      return own[source.index]->log_table;
    case Source::kReceived:
      return receivedOver(*edges[source.index]).log_table;
    case Source::kProduct:
      // Each product has its own number within a plan, and the step that makes it precedes those
      // that read it, so no run overwrites a table it still needs.
      return workspace_->products[source.index];
    case Source::kOne:
      break;
  }
  return LogTable::one();
}

void JGNodeSS::initialize() {
  JGNode::initialize();
  restricted_functions.clear();
  restricted_functions.reserve(functions.size());
  // The restriction is made once, here, so a change of evidence calls for another `initialize`.
  for (const Function* function : functions) restricted_functions.emplace_back(*function).removeEvidence();
}

JGNodeSS::Factors JGNodeSS::ownFactors() const {
  Factors factors;
  factors.reserve(restricted_functions.size() + edges.size());
  appendAddresses(restricted_functions, factors);
  return factors;
}

}  // namespace skeinwalk
