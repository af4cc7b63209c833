#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "sat/ClauseList.h"

namespace skeinwalk {

/// A CNF formula: its clauses and its number of variables.
class SATInstance : public ClauseStore {
 public:
  int iNumVariables() const { return _iNumVariables; }
  void vSetNumVariables(int iNumVariables_) { _iNumVariables = iNumVariables_; }

  /// Appends the clauses of a DIMACS text, without tautologies and repeated literals. An error is reported
  /// on standard output and gives false; the clauses read before it stay.
  bool bReadDimacs(std::istream& xIn_);
  bool bReadDimacs(const std::string& xFileName_);

  /// Writes the essential clauses, then the others.
  void vOutputDimacs(std::ostream& xOut_) const;

  /// Appends random clauses of three distinct variables, drawn with `genrand`.
  void vMakeRandom_3SAT(int iVariables_, int iClauses_);

 private:
  int _iNumVariables = 0;
};

}  // namespace skeinwalk
