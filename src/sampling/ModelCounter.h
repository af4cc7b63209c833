#pragma once

#include <string>

#include "model/GM.h"
#include "sat/Vec.h"

namespace skeinwalk {

/// The number of models of the model's `clauses` together with the unit clauses `units`.
///
/// The formula goes to the file "sat_tmp.cnf" and the count comes back in the file "t". `counter_path` names
/// an outside program, which is run as `PROGRAM sat_tmp.cnf -q` and must write the count first; when it is
/// empty, `SATSolver` counts. A failed run, an unreadable count and a count of zero end the process with
/// status 1.
long double checkNumSolutions(const GM& gm, const vec<Lit>& units, const std::string& counter_path = "");

}  // namespace skeinwalk
