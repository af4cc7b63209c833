#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "sat/RClause.h"
#include "support/Check.h"

namespace skeinwalk {

/// Shorter clauses first, then by their variables; -1, 0 or 1.
inline int compare_clauselength(const RClause& xFirst_, const RClause& xSecond_) {
  return xFirst_.iCompare(xSecond_);
}

/// A list of clauses. Whether it owns them is told by the kind of pointer; see the two kinds below.
template <class Pointer>
class BasicClauseList {
 public:
  int iClauseCount() const { return isize(_aClause); }
  auto begin() const { return _aClause.begin(); }
  auto end() const { return _aClause.end(); }

  RClause* pClause(int iWhich_) const {
    ensure(iWhich_ >= 0, "iWhich_>=0");
    ensure(iWhich_ < iClauseCount(), "iWhich_<_iClauseCount");
    return std::to_address(_aClause[iWhich_]);
  }

  void vAddClause(Pointer pClause_) { _aClause.push_back(std::move(pClause_)); }

  void vSortClausesByLength() {
    std::ranges::stable_sort(_aClause, [](const Pointer& pFirst_, const Pointer& pSecond_) {
      return compare_clauselength(*pFirst_, *pSecond_) < 0;
    });
  }

 protected:
  /// The last clause moves into each gap, so the order is not kept.
  template <class Predicate>
  void _vRemoveIf(Predicate bUnwanted_) {
    for (int i = 0; i < iClauseCount();) {
      if (bUnwanted_(_aClause[i]->eType())) {
        std::swap(_aClause[i], _aClause.back());
        _aClause.pop_back();
      } else {
        ++i;
      }
    }
  }
  void _vRemoveDeleted() {
    _vRemoveIf([](RClause::Type eType_) { return eType_ == RClause::DELETED; });
  }

  std::vector<Pointer> _aClause;
};

/// Points at clauses that something else owns.
class ClauseList : public BasicClauseList<RClause*> {
 public:
  void vClear() { _aClause.clear(); }
  /// Searches from the end, where the recent clauses are. The last clause moves into the gap.
  void vRemoveClause(const RClause* pClause_) {
    const auto xFound = std::find(_aClause.rbegin(), _aClause.rend(), pClause_);
    ensure(xFound != _aClause.rend(), "the clause is in the list");
    *xFound = _aClause.back();
    _aClause.pop_back();
  }
  void vRemoveDeletedClauses() { _vRemoveDeleted(); }
  /// Only the essential clauses stay.
  void vRemoveRequiredClauses() {
    _vRemoveIf([](RClause::Type eType_) { return eType_ != RClause::ESSENTIAL; });
  }
};

/// Owns its clauses.
class ClauseStore : public BasicClauseList<std::unique_ptr<RClause>> {
 public:
  void vDestroyDeletedClauses() { _vRemoveDeleted(); }
  void vDestroy() { _aClause.clear(); }
  /// Appends the clauses to another store and leaves this one empty.
  void vMoveClausesTo(ClauseStore& xOther_) {
    for (auto& pClause : _aClause) xOther_.vAddClause(std::move(pClause));
    _aClause.clear();
  }
};

}  // namespace skeinwalk
