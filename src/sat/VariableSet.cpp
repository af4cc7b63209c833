/*
 * Keeps the id list and the position table of a set in step, so that each listed id's entry is its
 * index in the list and every other entry is -1.
 */
#include "sat/VariableSet.h"

#include <iostream>

#include "support/Check.h"

namespace skeinwalk {

int VariableList::iVariable(int iWhich_) const {
  ensure(iWhich_ < iCount(), "iWhich_ < _iVariableCount");
  return _aVariableList[iWhich_];
}

int VariableList::ePop() {
  ensure(iCount() != 0, "_iVariableCount");
  const int eID = _aVariableList.back();
  _aVariableList.pop_back();
  return eID;
}

void VariableList::vOutput() const {
  for (const int eID : _aVariableList) std::cout << eID << ' ';
  std::cout << std::endl;
}

void VariableSet::vAddVariableNoCheck(int eID_) {
  ensure(eID_ >= 0, "eID_ >= 0");
  ensure(!bHasVariable(eID_), "_aHasVariable[eID_] == -1");
  _aHasVariable[eID_] = iCount();
  vAdd(eID_);
}

void VariableSet::vAddVariable(int eID_) {
  if (!bHasVariable(eID_)) vAddVariableNoCheck(eID_);
}

// Removing 4 from the list 4 7 9 moves 9 to position 0 and leaves 9 7.
void VariableSet::vRemoveVariable(int eID_) {
  ensure(eID_ >= 0, "eID_ >= 0");
  ensure(bHasVariable(eID_), "bHasVariable(eID_)");
  const int iPosition = _aHasVariable[eID_];
  const int eLast = _aVariableList.back();
  _aVariableList[iPosition] = eLast;
  _aHasVariable[eLast] = iPosition;
  _aVariableList.pop_back();
  // Has to come after the store for eLast, which is the same entry when the last id is removed.
  _aHasVariable[eID_] = -1;
}

void VariableSet::vRemoveVariableCheck(int eID_) {
  ensure(eID_ >= 0, "eID_ >= 0");
  if (bHasVariable(eID_)) vRemoveVariable(eID_);
}

void VariableSet::vClear() {
  // Resets just the listed entries, so the cost follows the count and not the capacity; the list
  // must still be full here.
  for (const int eID : _aVariableList) {
    ensure(bHasVariable(eID), "_aHasVariable[_aVariableList[i]] != -1");
    _aHasVariable[eID] = -1;
  }
  VariableList::vClear();
}

}  // namespace skeinwalk
