#pragma once

#include <vector>

#include "model/CPT.h"

namespace skeinwalk {

class JGEdge;

/// A cluster of a join graph or a join tree. The flavours differ in how they pass messages.
class JGNode {
 public:
  virtual ~JGNode() = default;

  /// The function stays its owner's.
  void addFunction(Function& f) { functions.push_back(&f); }

  /// Starts afresh from the functions at the current assignment, and clears the messages on every edge.
  virtual void initialize();
  /// Sends a message along each of the first `count` edges.
  virtual void sendMessages(int count);
  /// Frees the copies of the functions that the node works on. It has no belief until it is initialized
  /// again.
  virtual void releaseTables() {}
  /// Frees what the node keeps only from one sweep of messages to the next.
  virtual void endSweeps() {}
  /// `variables` becomes the scope of what the node now holds.
  virtual void updateVariables() = 0;

  /// The node's belief summed onto those of `vars` that it holds, normalised.
  virtual void getMarginal(const Scope& vars, Function& out) const = 0;
  /// The distribution of `x`, which the node must hold, given those of `cond` that it holds.
  virtual void getCF(const Scope& cond, Variable* x, CPT& out) const;

  int id = -1;
  Scope variables;
  std::vector<JGEdge*> edges;
  std::vector<Function*> functions;
};

/// Joins two nodes of one flavour, and holds one message each way.
class JGEdge {
 public:
  JGEdge(JGNode* first, JGNode* second) : node1(first), node2(second) {}
  virtual ~JGEdge() = default;

  /// Lists the edge at both of its nodes.
  void attach(Scope separator);
  JGNode& opposite(const JGNode& node) const;

  /// Clears both messages.
  virtual void initialize() = 0;
  virtual void sendFrom(JGNode& sender) = 0;
  void sendMessage1to2() { sendFrom(*node1); }
  void sendMessage2to1() { sendFrom(*node2); }

  JGNode* node1;
  JGNode* node2;
  Scope variables;  ///< The separator.
};

/// An edge whose messages are of the given kind. One without variables counts as absent.
template <class Message>
class MessageEdge : public JGEdge {
 public:
  using JGEdge::JGEdge;

  /// Each from an empty one of its own: a copy of an empty message would keep the storage it had.
  void initialize() override {
    message1to2 = Message();
    message2to1 = Message();
  }

  Message& messageFrom(const JGNode& node) { return &node == node1 ? message1to2 : message2to1; }
  Message& messageTo(const JGNode& node) { return &node == node1 ? message2to1 : message1to2; }

  Message message1to2;
  Message message2to1;
};

/// False for a table of nothing but zeros; true for an empty one.
inline bool isConsistent(const Function& f) { return !f.hasTable() || !allzeros(f); }

}  // namespace skeinwalk
