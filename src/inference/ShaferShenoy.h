#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "inference/JGNode.h"
#include "model/Contraction.h"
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
      const Factor& message = receivedOver(*edge);
      if (!message.variables().empty()) factors.push_back(&message);
    }
    return factors;
  }
  /// The message that arrives over the edge; one without variables counts as absent.
  const Factor& receivedOver(JGEdge& edge) const {
    return static_cast<MessageEdge<Factor>&>(edge).messageTo(*this);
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

/// What the nodes of one graph share as they send their messages, one node at a time: the layouts of the
/// small contractions, which must outlive the nodes' schedules, and the tables of the products on the way to
/// a message.
struct SendWorkspace {
  static constexpr std::size_t kMostLayoutBytes = std::size_t{64} << 20;

  ContractionLayouts layouts{kMostLayoutBytes};
  std::vector<LogTable> products;
  /// The scopes of the products of the plan being made.
  std::deque<Scope> plan_scopes;
};

/// Works on log-space copies of the functions, restricted to the variables unassigned at `initialize`.
///
/// The contractions of `sendMessages` depend on the scopes alone, so the node works them out once and runs
/// them again on the new tables for as long as its functions and the messages that it receives keep their
/// scopes.
class JGNodeLSS final : public ShaferShenoyNode<LogFunction> {
 public:
  /// A function with no variable assigned at `initialize` is copied into `step_copies`, if given, for each
  /// step that reads it, instead of once for good. Its copy is then its whole table, the same whenever it is
  /// made, and the node holds none of those copies between its steps. Nodes may share both arguments, since
  /// no two steps overlap.
  explicit JGNodeLSS(SendWorkspace& workspace, StepCopies* step_copies = nullptr)
      : workspace_(&workspace), step_copies_(step_copies) {}

  void initialize() override;
  void sendMessages(int count) override;
  void releaseTables() override {
    std::vector<std::optional<LogFunction>>().swap(log_functions);
    endSweeps();
  }
  void endSweeps() override { schedule_ = {}; }

 private:
  /// Where an input of a contraction comes from: one of `ownFactors()`, the message over one of the edges,
  /// one of the products of the workspace, or the constant 1.
  struct Source {
    enum Kind : std::uint8_t { kOwn, kReceived, kProduct, kOne };
    Kind kind = kOne;
    int index = 0;
  };
  /// A contraction into a product, or onto the separator as the message along an edge, then normalised. One
  /// without a shared layout keeps its scopes instead, and makes its layout each time.
  struct Step {
    const Contraction* layout = nullptr;
    int scopes = -1;
    Source first;
    Source second;
    int product = -1;
    int edge = -1;
  };
  /// The steps of `sendMessages(count)`, worked out after `initialize` for the scopes of the messages
  /// received then.
  struct Schedule {
    int count = -1;
    /// The scopes of the messages received, one after the other, each ended by a null.
    Scope received_scopes;
    std::vector<Step> steps;
    int products = 0;
    /// The scope of the message along each edge that gets one.
    std::vector<Scope> message_scopes;
    /// The inputs' and the result's scopes of the steps without a shared layout.
    std::vector<std::array<Scope, 3>> step_scopes;
  };
  class Planner;

  Factors ownFactors() const override;
  Scope ownVariables() const override;
  bool scheduleHolds(int count) const;
  void plan(int count, const Factors& own);
  const LogTable& tableOf(Source source, const Factors& own) const;

  SendWorkspace* workspace_;
  StepCopies* step_copies_;
  /// One for each function: its copy, or none when the copy is made for each step.
  std::vector<std::optional<LogFunction>> log_functions;
  Schedule schedule_;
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
