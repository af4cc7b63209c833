/*
 * Turns a model's zero table entries into clauses, with one SAT variable per value of each model
 * variable. The numbering is made first and everything later relies on it, so a domain that
 * changes afterwards needs a new encoding. The clauses go either into `sat_instance`, from which a
 * solver is loaded, or into a DIMACS file. Clauses too wide for a table have no zeros to read, so
 * they are added to the solver from their literals once the numbering exists.
 */
#include "model/Encoding.h"

#include <iostream>

#include "support/OutputFile.h"

namespace skeinwalk {
namespace {

using ClauseSink = std::function<void(const std::vector<Lit>&)>;

// Numbers run on from one variable to the next. Domains of 2 and 3 values get 0, 1 and 2, 3, 4,
// and the way back is 0, 0, 1, 1, 1.
void numberSatVariables(GM& gm) {
  gm.csp_to_sat_variables.assign(gm.variables.size(), {});
  gm.sat_to_csp_variables.clear();
  for (int var = 0; var < isize(gm.variables); ++var) {
    for (int value = 0; value < gm.variables[var]->domain_size(); ++value) {
      gm.csp_to_sat_variables[var].push_back(isize(gm.sat_to_csp_variables));
      gm.sat_to_csp_variables.push_back(var);
    }
  }
}

/// One clause per zero entry, which forbids the entry's assignment. False when `deadline` passed first.
bool encodeZeros(const GM& gm, const ClauseSink& emit, const Deadline& deadline = {}) {
  // A zero at x = 1, y = 2 becomes "not x1 or not y2". A zero constant has no variables and gives
  // the empty clause, which nothing satisfies.
  std::vector<Lit> clause;
  for (const Function* function : gm.functions) {
    if (deadline.passed()) return false;
    // `setAddress` below overwrites the digits of the scope, which would spoil an assignment in
    // force.
    if (function->hasTable()) ensureUnassigned(function->variables());
    for (int address = 0; address < isize(function->table()); ++address) {
      if (!function->table()[address].isZero()) continue;
      Variable::setAddress(function->variables(), address);
      clause.clear();
      for (const Variable* x : function->variables()) clause.push_back(~gm.literalOf(x->id(), x->digit()));
      emit(clause);
    }
  }
  return true;
}

/// "At least one value", then "not both" for every pair of values.
void encodeExactlyOne(const GM& gm, int var, const ClauseSink& emit) {
  // Three values give 1 + 3 = 4 clauses. An empty domain gives just the empty clause, so the
  // encoding has no solution.
  const std::vector<Lit> values(gm.csp_to_sat_variables[var].begin(), gm.csp_to_sat_variables[var].end());
  emit(values);
  for (int k = 0; k < isize(values); ++k) {
    for (int l = k + 1; l < isize(values); ++l) emit({~values[k], ~values[l]});
  }
}

/// Flags the variables that the encoding gives their exactly-one clauses.
std::vector<bool> variablesWithZeros(const GM& gm) {
  // A function without a table has no zero here, so variables that occur only in wide clauses stay
  // unflagged.
  std::vector<bool> flags(gm.variables.size());
  for (const Function* function : gm.functions) {
    if (!function->hasZero()) continue;
    for (const Variable* variable : function->variables()) flags[variable->id()] = true;
  }
  return flags;
}

/// Adds the exactly-one clauses of those listed variables that the encoding leaves without.
void constrainVariables(Solver& solver, const GM& gm, const std::vector<int>& vars) {
  if (vars.empty()) return;
  std::vector<bool> constrained = variablesWithZeros(gm);
  for (const int var : vars) {
    if (constrained[var]) continue;
    // Also keeps a variable listed twice from getting its clauses twice.
    constrained[var] = true;
    encodeExactlyOne(gm, var, [&](const std::vector<Lit>& clause) {
      vec<Lit> literals(clause);
      solver.addClause(literals);
    });
  }
}

void loadEncoding(Solver& solver, GM& gm) {
  // The encoding's numbers start at 0 and are used as they are, so variables already in the solver
  // would be mixed up with them.
  ensure(solver.variableCount() == 0, "the solver is empty");
  // An encoding cut short would allow too much; but after the deadline no search decides anything.
  gm.convertToSATUAI10(solver.deadline);
  // This covers the values of all variables, including those in no clause, so that a question can
  // name any of them.
  solver.growVariablesTo(gm.sat_instance.iNumVariables());
  vec<Lit> literals;
  for (const auto& clause : gm.sat_instance) {
    literals.clear();
    for (int i = 0; i < clause->iVariableCount(); ++i) literals.push(clause->xLiteral(i));
    solver.addClause(literals);
  }
}

/// The current value of `variable` that was `value_as_read`, or -1 when it has been ruled out.
int currentValue(const Variable& variable, int value_as_read) {
  // Ruling out values renumbers the rest. Once value 0 of two is gone, the old 1 is found at 0 and
  // the old 0 gives -1.
  for (int value = 0; value < variable.domain_size(); ++value) {
    if (variable.valueAsRead(value) == value_as_read) return value;
  }
  return -1;
}

/// Empty when the clause can no longer be falsified.
std::optional<std::vector<Function::Setting>> openPartOf(const std::vector<Lit>& clause,
                                                         const Scope& numbered) {
  // The clause "x or not y" is falsified by x = 0 with y = 1, so a negated literal asks for 1 and
  // a plain one for 0.
  std::vector<Function::Setting> falsifying;
  for (const Lit literal : clause) {
    Variable* variable = numbered[literal.var()];
    const int value = currentValue(*variable, literal.sign() ? 1 : 0);
    const bool has_left = variable->id() == -1;
    // Either the falsifying value is gone or a variable that has left the model took the other
    // one, so this literal holds for good.
    if (value == -1 || (has_left && variable->value() != value)) return std::nullopt;
    if (!has_left) falsifying.emplace_back(variable, value);
  }
  // If every variable has left with its falsifying value the list is empty but present, which
  // means that the clause is violated.
  return falsifying;
}

}  // namespace

bool GM::convertToSATUAI10(const Deadline& deadline) {
  numberSatVariables(*this);
  sat_instance.vDestroy();
  sat_instance.vSetNumVariables(isize(sat_to_csp_variables));
  const ClauseSink store = [&](const std::vector<Lit>& clause) {
    sat_instance.vAddClause(std::make_unique<RClause>(clause, RClause::ESSENTIAL, isize(clause)));
  };
  // Stopping here leaves `sat_instance` with some of the zeros and no exactly-one clauses.
  if (!encodeZeros(*this, store, deadline)) return false;
  const std::vector<bool> with_zeros = variablesWithZeros(*this);
  for (int var = 0; var < isize(variables); ++var) {
    if (with_zeros[var]) encodeExactlyOne(*this, var, store);
  }
  return true;
}

void GM::convertToSAT() {
  numberSatVariables(*this);
  // The header precedes the clauses, so they are counted in advance, and the sum must match what
  // is written below. Domains of 2 and 3 values and a table with two zeros make 2 + 4 + 2 = 8.
  std::int64_t clause_count = 0;
  for (const std::int64_t size : domainSizes(variables)) clause_count += 1 + size * (size - 1) / 2;
  for (const Function* f : functions) clause_count += std::ranges::count_if(f->table(), &Double::isZero);
  std::cout << "Counting constraints = " << std::ranges::count_if(functions, &Function::hasZero) << std::endl;

  OutputFile file(satfile);
  file << "p cnf " << sat_to_csp_variables.size() << ' ' << clause_count << '\n';
  // Unlike the encoding in memory, the file constrains every variable, with or without zeros.
  for (int var = 0; var < isize(variables); ++var) {
    encodeExactlyOne(*this, var, [&](const std::vector<Lit>& clause) {
      for (const Lit literal : clause) file << literal.toDimacs() << ' ';
      file << "0 \n";
    });
  }
  encodeZeros(*this, [&](const std::vector<Lit>& clause) { writeClause(file, clause); });
  file.finish();
}

std::vector<std::vector<Function::Setting>> GM::openWideClauses() const {
  std::vector<std::vector<Function::Setting>> open;
  for (const std::vector<Lit>& clause : clauses) {
    // This counts the literals as read, so a clause stays wide however many of its variables have
    // been assigned since.
    if (isize(clause) <= max_clause_arity) continue;
    auto falsifying = openPartOf(clause, numberedByClauses());
    if (falsifying) open.push_back(std::move(*falsifying));
  }
  return open;
}

void addWideClauses(Solver& solver, const GM& gm) {
  for (const std::vector<Function::Setting>& falsifying : gm.openWideClauses()) {
    vec<Lit> literals;
    // The settings together falsify the clause, so it demands that at least one of them does not
    // hold. The numbering must already match the current domains.
    for (const auto& [variable, value] : falsifying) literals.push(~gm.literalOf(variable->id(), value));
    solver.addClause(literals);
  }
}

void setupSolver(Solver& solver, GM& gm, bool /*flag*/) {
  loadEncoding(solver, gm);
  addWideClauses(solver, gm);
  // Without "at least one value", leaving a variable without any would satisfy such a clause.
  std::vector<int> in_wide_clauses;
  for (const std::vector<Function::Setting>& falsifying : gm.openWideClauses()) {
    for (const Function::Setting& setting : falsifying) in_wide_clauses.push_back(setting.first->id());
  }
  constrainVariables(solver, gm, in_wide_clauses);
}

void setupSolverForAllVariables(Solver& solver, GM& gm) {
  loadEncoding(solver, gm);
  addWideClauses(solver, gm);
  // Variables with zeros got their clauses from the encoding and are passed over here.
  constrainVariables(solver, gm, idsOf(gm.variables));
}

PrefixSolver prefixSolverFor(GM& gm, const Deadline& deadline) {
  // The callback refers to `gm` itself, which must be alive whenever it runs. Each run encodes the
  // model afresh and renumbers its SAT variables.
  return PrefixSolver([&](Solver& solver) { setupSolver(solver, gm); }, deadline);
}

}  // namespace skeinwalk
