#pragma once

#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "inference/JGNode.h"
#include "model/LogFunction.h"

// The Shafer-Shenoy scheme: a node keeps no belief. Each message and each answer is the product of the node's
// functions and of the messages that it has received, except the one from where the result is going.

namespace skeinwalk {

/// What the plain and the log-space flavour share. `Factor` is `Function` or `LogFunction`.
template <class Factor>
class ShaferShenoyNode : public JGNode {
 public:
  using Factors = std::vector<const Factor*>;

  /// The node's functions, then every incoming message.
  void compileAllFunctions(Factors& out) const { out = withMessages(ownFactors(), edges); }
  void updateVariables() override {
    variables = unionOf(ownVariables(), unionOfScopes(withMessages({}, edges)));
  }
  void getMarginal(const Scope& vars, Function& out) const override {
    Factors all;
    compileAllFunctions(all);
    sumOnto(vars, all, out);
  }

  void sendAlong(JGEdge& edge) const {
    std::vector<JGEdge*> others = edges;
    std::erase(others, &edge);
    send(edge, withMessages(ownFactors(), others));
  }

 protected:
  virtual Factors ownFactors() const = 0;
  /// The union of their scopes.
  virtual Scope ownVariables() const = 0;

  /// `factors` and the messages that arrive over the given edges.
  Factors withMessages(Factors factors, std::span<JGEdge* const> over) const {
    for (JGEdge* edge : over) {
      const Factor& message = static_cast<MessageEdge<Factor>*>(edge)->messageTo(*this);
      if (!message.variables().empty()) factors.push_back(&message);
    }
    return factors;
  }

  void send(JGEdge& edge, const Factors& factors) const {
    sumOnto(edge.variables, factors, static_cast<MessageEdge<Factor>&>(edge).messageFrom(*this));
  }

 private:
  template <class Out>
  static void sumOnto(const Scope& kept, const Factors& factors, Out& out) {
    if constexpr (std::is_same_v<Factor, LogFunction>) {
      LogFunction::multiplyAndMarginalize(kept, factors, out, true);
    } else {
      Function::multiplyAndMarginalize(kept, factors, out);
    }
  }
};

template <class Factor>
class ShaferShenoyEdge final : public MessageEdge<Factor> {
 public:
  ShaferShenoyEdge(ShaferShenoyNode<Factor>* first, ShaferShenoyNode<Factor>* second)
      : MessageEdge<Factor>(first, second) {}

  void sendFrom(JGNode& sender) override { static_cast<ShaferShenoyNode<Factor>&>(sender).sendAlong(*this); }
};

/// Copies of functions that nodes make for one step at a time. They stay from one step to the next, so that
/// making the next ones allocates nothing.
using StepCopies = std::vector<LogFunction>;

/// Works on log-space copies of the functions, restricted to the variables unassigned at `initialize`.
class JGNodeLSS final : public ShaferShenoyNode<LogFunction> {
 public:
  JGNodeLSS() = default;
  /// A function with no variable assigned at `initialize` is copied into `step_copies` for each step that
  /// reads it, instead of once for good. Its copy is then its whole table, the same whenever it is made, and
  /// the node holds none of those copies between its steps. Nodes may share `step_copies`, since no two
  /// steps overlap.
  explicit JGNodeLSS(StepCopies& step_copies) : step_copies_(&step_copies) {}

  void initialize() override;
  void sendMessages(int count) override;
  void releaseTables() override { std::vector<std::optional<LogFunction>>().swap(log_functions); }

 private:
  Factors ownFactors() const override;
  Scope ownVariables() const override;
  void sendAlongAll(std::span<JGEdge* const> targets, Factors common) const;

  StepCopies* step_copies_ = nullptr;
  /// One for each function: its copy, or none when the copy is made for each step.
  std::vector<std::optional<LogFunction>> log_functions;
};
using JGEdgeLSS = ShaferShenoyEdge<LogFunction>;

/// Works on plain copies of the functions, restricted to the unassigned variables.
class JGNodeSS final : public ShaferShenoyNode<Function> {
 public:
  void initialize() override;
  void releaseTables() override { std::vector<Function>().swap(restricted_functions); }

 private:
  Factors ownFactors() const override;
  Scope ownVariables() const override { return unionOfScopes(ownFactors()); }

  std::vector<Function> restricted_functions;
};
using JGEdgeSS = ShaferShenoyEdge<Function>;

}  // namespace skeinwalk
