/*
 * Keeps beliefs up to date in place: `initialize` multiplies a node's functions into one
 * normalised table, and each `sendFrom` then changes only the receiver's table and the edge's
 * message. All nodes have to be initialized before the first send, since initializing one also
 * clears the messages at its edges.
 */
#include "inference/JGLS.h"

#include "model/GM.h"

namespace skeinwalk {

void JGNodeLS::initialize() {
  JGNode::initialize();
  belief = Function({}, Double(1));
  for (const Function* function : functions) {
    Function restricted = *function;
    restricted.removeEvidence();
    Function::dummy_product(belief, restricted, belief);
    belief.normalize();  // At every step, so that many small functions do not sink the product to the floor.
  }
}

void JGNodeLS::getCF(const Scope& cond, Variable* x, CPT& out) const {
  ensure(contains(belief.variables(), x),
         "do_set_inclusion(marg_vars,function.variables(),less_than_comparator_variable)");
  JGNode::getCF(cond, x, out);
}

void JGEdgeLS::sendFrom(JGNode& sender) {
  Function& received = static_cast<JGNodeLS&>(opposite(sender)).belief;
  Function& message = messageFrom(sender);
  // Has to come before the message is overwritten, because the receiver's table still contains the
  // old one.
  received.divide(message);
  Function without_echo;
  // Takes out what the receiver itself sent, which would otherwise come back to it and count
  // twice.
  Function::dummy_divide(static_cast<JGNodeLS&>(sender).belief, messageTo(sender), without_echo);
  without_echo.marginalize(variables, message);
  received.product(message);
  if (!isConsistent(message)) failInconsistentModel();
}

}  // namespace skeinwalk
