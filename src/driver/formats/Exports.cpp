// What the model writes for outside tools: its clauses, and the graph of its zeros.

#include <set>
#include <utility>

#include "model/GM.h"
#include "support/Check.h"
#include "support/OutputFile.h"

namespace skeinwalk {
namespace {

/// The pairs of variables that share a function with a zero, the lower id first.
std::set<std::pair<int, int>> constraintEdges(const GM& gm) {
  std::set<std::pair<int, int>> edges;
  for (const Function* function : gm.functions) {
    if (!function->hasZero()) continue;
    const std::vector<int> ids = idsOf(function->variables());
    for (int i = 0; i < isize(ids); ++i) {
      ensure(ids[i] >= 0 && ids[i] < isize(gm.variables), "the variable is still in the model");
      for (int j = 0; j < i; ++j) edges.insert(std::minmax(ids[i], ids[j]));
    }
  }
  return edges;
}

}  // namespace

void GM::writeSAT(const std::string& filename) const {
  // The clauses keep their numbering when variables leave the model, and the header must cover it.
  OutputFile out(filename);
  out << "p cnf " << numberedByClauses().size() << ' ' << clauses.size() << '\n';
  for (const std::vector<Lit>& clause : clauses) writeClause(out, clause);
  out.finish();
}

void GM::writeConstraintGraph(const std::string& filename) const {
  const std::set<std::pair<int, int>> edges = constraintEdges(*this);
  OutputFile out(filename);
  out << variables.size() << ' ' << edges.size() << '\n';
  for (const auto& [a, b] : edges) out << a + 1 << ' ' << b + 1 << '\n';
  out.finish();
}

}  // namespace skeinwalk
