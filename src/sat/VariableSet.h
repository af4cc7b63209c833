#pragma once

#include <vector>

#include "support/Containers.h"

namespace skeinwalk {

/// A list of variable ids.
class VariableList {
 public:
  int iCount() const { return isize(_aVariableList); }
  int iVariable(int iWhich_) const;
  auto begin() const { return _aVariableList.begin(); }
  auto end() const { return _aVariableList.end(); }
  int eTop() const { return _aVariableList.back(); }

  void vAdd(int eID_) { _aVariableList.push_back(eID_); }
  int ePop();
  void vClear() { _aVariableList.clear(); }
  void vOutput() const;

 protected:
  std::vector<int> _aVariableList;
};

/// A list of distinct ids below a fixed bound, with insertion, removal and membership in constant time.
/// Removal moves the last id into the gap.
class VariableSet : private VariableList {
 public:
  explicit VariableSet(int iCapacity_) : _aHasVariable(iCapacity_, -1) {}

  using VariableList::begin;
  using VariableList::end;
  using VariableList::iCount;
  using VariableList::iVariable;
  using VariableList::vOutput;
  const VariableList& xList() const { return *this; }

  bool bHasVariable(int eID_) const { return _aHasVariable[eID_] != -1; }
  void vAddVariableNoCheck(int eID_);
  void vAddVariable(int eID_);
  void vRemoveVariable(int eID_);
  void vRemoveVariableCheck(int eID_);
  void vClear();

 private:
  std::vector<int> _aHasVariable;  ///< Each id's position in the list, or -1.
};

}  // namespace skeinwalk
