// Summing variables with few neighbours out of the model itself.

#include <cstdlib>
#include <iostream>
#include <set>

#include "model/EliminationGraph.h"
#include "model/GM.h"
#include "model/LogFunction.h"
#include "support/Tournament.h"

namespace skeinwalk {
namespace {

// Bucket elimination on the model itself: the functions that mention a variable are multiplied,
// the variable is summed out, and the result is filed under the neighbours. Calls to select and
// eliminate alternate until select finds nothing, and rebuildModel comes last. Until then,
// replaced functions and eliminated variables stay in the model, so that ids remain valid indexes.
class Elimination {
 public:
  explicit Elimination(GM& gm)
      : gm_(gm),
        graph_(std::vector<int>(gm.variables.size(), 1)),
        buckets_(gm.variables.size()),
        deleted_funcs_(gm.functions.size()),
        eliminated_(gm.variables.size()),
        sizes_(isize(gm.variables)) {
    // Ids must equal positions, since they index both gm.functions and deleted_funcs_.
    gm.renumberFunctions();
    for (const Function* function : gm.functions) file(*function);
  }

  /// One of the variables with the smallest neighbourhood, if that is within the bound and not the whole
  /// model.
  std::optional<int> select(int bound) {
    // Only variables whose neighbourhood has changed need a new score. An empty bucket means that
    // the variable is in no function or already eliminated.
    for (const int var : graph_.takeChanged()) {
      if (!buckets_[var].empty()) sizes_.enter(var, graph_.degree(var) + 1);
    }
    // The score counts the variable itself. With 5 variables and a bound of 8 the limit is 4, so a
    // variable next to all four others scores 5 and is not taken.
    if (sizes_.lowestScore() > std::min(bound, isize(gm_.variables) - 1)) return std::nullopt;
    return sizes_.tied(std::rand() % sizes_.ties());
  }

  /// A variable without neighbours stays, with its functions.
  void eliminate(int var) {
    // Withdrawn even if the variable then stays, or select could offer it again and the loop in
    // GM::eliminate might not end.
    sizes_.withdraw(var);
    const Scope rest = variablesAt(gm_.variables, graph_.eliminate(var));
    if (rest.empty()) return;
    eliminated_[var] = true;
    const Function* message = gm_.addFunction(sumOnto(rest, buckets_[var]));
    // Keeps one entry per function, the new one included.
    deleted_funcs_.push_back(false);
    std::cout << "\tElim:New func created\n";
    for (const int id : std::exchange(buckets_[var], {})) retire(*gm_.functions[id], var);
    std::cout << "\tElim: Updated bucks\n";
    file(*message);
  }

  void rebuildModel() {
    // The functions go before the variables, because retired ones still mention what was
    // eliminated.
    gm_.removeFunctions([&](const Function& function) -> bool { return deleted_funcs_[function.id()]; });
    gm_.renumberFunctions();
    gm_.removeVariables([&](const Variable& variable) -> bool { return eliminated_[variable.id()]; });
  }

 private:
  void file(const Function& function) {
    ensure(function.hasTable(), "!function->table().empty()");
    ensureUnassigned(function.variables());
    const std::vector<int> scope = idsOf(function.variables());
    for (const int var : scope) buckets_[var].insert(function.id());
    graph_.connect(scope);
  }

  /// Normalised; what that divides by goes into the model's factor.
  Function sumOnto(const Scope& rest, const std::set<int>& bucket) {
    std::vector<LogFunction> logs;
    logs.reserve(bucket.size());
    for (const int id : bucket) logs.emplace_back(*gm_.functions[id]);
    std::vector<const LogFunction*> factors;
    // The addresses are taken once `logs` has stopped growing, so they stay valid.
    appendAddresses(logs, factors);
    LogFunction sums;
    LogFunction::multiplyAndMarginalize(rest, factors, sums, false);
    gm_.foldConstant(sums.log_table.normalize());
    return {rest, sums.log_table.toDoubles()};
  }

  // Takes the function out of the other buckets, so that its weight, now part of the message, is
  // not multiplied in twice.
  void retire(const Function& function, int eliminated) {
    deleted_funcs_[function.id()] = true;
    std::cout << "num vars= " << function.variables().size() << '\n';
    for (const int var : idsOf(function.variables())) {
      if (var == eliminated) continue;
      std::cout << "Erasing " << var << '\n';
      buckets_[var].erase(function.id());
      std::cout << "Erased\n";
    }
  }

  GM& gm_;
  EliminationGraph graph_;
  std::vector<std::set<int>> buckets_;  ///< Per variable, the ids of the functions that mention it.
  std::vector<bool> deleted_funcs_;
  std::vector<bool> eliminated_;
  Tournament sizes_;
};

}  // namespace

// The bound includes the variable itself: a bound of 3 allows two neighbours, so a new function
// has at most two variables.
void GM::eliminate(int bound) {
  Elimination elimination(*this);
  std::cout << "Eliminate:Added functions\n";
  while (const std::optional<int> var = elimination.select(bound)) {
    std::cout << "Selected var = " << *var << '\n';
    elimination.eliminate(*var);
  }
  elimination.rebuildModel();
}

}  // namespace skeinwalk
