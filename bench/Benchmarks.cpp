#include <benchmark/benchmark.h>

#include <random>

#include "GeneratedModels.h"
#include "andor/PseudoTree.h"
#include "driver/UAI2010Parameters.h"
#include "inference/BE.h"
#include "inference/EliminationPlan.h"
#include "model/Encoding.h"
#include "sampling/ConsistentSampler.h"

namespace skeinwalk {
namespace {

using benchmark::Counter;
using benchmark::State;

constexpr long kShortBudget = 7;

/// The arguments are a grid's width and height.
GM gridOf(const State& state) {
  return independentSets(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

void reportTimePer(State& state, const char* unit, double per_iteration) {
  state.counters[unit] = Counter(per_iteration, Counter::kIsIterationInvariantRate | Counter::kInvert);
}

/// The yardstick for the next benchmark: two tables multiplied, and a two-valued variable summed out.
void bareMultiplyAdd(State& state) {
  constexpr int kSums = 512;
  const std::vector<double> a(2 * kSums, 0.3);
  const std::vector<double> b(2 * kSums, 0.9);
  std::vector<double> sums(kSums);
  for (auto _ : state) {
    for (int i = 0; i < kSums; ++i) sums[i] = a[i] * b[i] + a[kSums + i] * b[kSums + i];
    benchmark::DoNotOptimize(sums.data());
    benchmark::ClobberMemory();
  }
  reportTimePer(state, "per entry", 2 * kSums);
}
BENCHMARK(bareMultiplyAdd);

/// Planning included.
void bucketElimination(State& state) {
  const Quiet quiet;
  const GM gm = gridOf(state);
  std::vector<int> order;
  Clusters clusters;
  double entries = 0;
  gm.getLexOrdering(order, clusters, entries);
  for (auto _ : state) benchmark::DoNotOptimize(BE(gm.variables, gm.functions, order).log_pe.value);
  reportTimePer(state, "per entry", entries);
}
BENCHMARK(bucketElimination)->ArgsProduct({{8, 12, 15}, {30}})->Unit(benchmark::kMillisecond);

void sampling(State& state) {
  const Quiet quiet;
  GM gm = gridOf(state);
  UAI2010Parameters parameters(gm, kShortBudget, "PR");
  JG jg(gm, parameters.i_bound, parameters.num_iterations, parameters.order, JG_LSS);
  jg.propagate();
  PrefixSolver solver = prefixSolverFor(gm);
  ConsistentSampler sampler(solver, gm, jg, 0, parameters.sampling_order, parameters.sampled, 1);
  EliminationPlan rest(gm.variables, gm.functions, parameters.sampling_order, parameters.sampled);
  for (auto _ : state) {
    const LogDouble correction = sampler.draw().correction.upper;
    benchmark::DoNotOptimize((correction * rest.evaluate()).value);
  }
  state.counters["samples"] = Counter(1, Counter::kIsIterationInvariantRate);
}
BENCHMARK(sampling)->ArgsProduct({{20}, {20, 80, 320}})->Unit(benchmark::kMicrosecond);

/// The exact sum of the rest of the model, alone, on the first samples of the central sampler: the same
/// fixed work for every build. The arguments are a grid's width and height, and whether its priors are rare.
void planEvaluation(State& state) {
  constexpr int kSamples = 64;
  const Quiet quiet;
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  GM gm = weightedIndependentSets(width, height, 0.2, 0.8, 1, state.range(2) != 0);
  UAI2010Parameters parameters(gm, kShortBudget, "PR");
  JG jg(gm, parameters.i_bound, parameters.num_iterations, parameters.order, JG_LSS);
  jg.propagate();
  PrefixSolver solver = prefixSolverFor(gm);
  ConsistentSampler sampler(solver, gm, jg, 0, parameters.sampling_order, parameters.sampled, 1);
  const Scope cutset = variablesAt(gm.variables, parameters.sampled);
  std::vector<std::vector<int>> samples;
  for (int i = 0; i < kSamples; ++i) {
    sampler.draw();
    std::vector<int>& values = samples.emplace_back();
    for (const Variable* variable : cutset) values.push_back(variable->value());
  }
  EliminationPlan rest(gm.variables, gm.functions, parameters.sampling_order, parameters.sampled);
  double log_sum = 0;
  for (auto _ : state) {
    for (const std::vector<int>& values : samples) {
      for (int i = 0; i < isize(cutset); ++i) cutset[i]->assign(values[i]);
      log_sum += static_cast<double>(rest.evaluate().log());
    }
  }
  benchmark::DoNotOptimize(log_sum);
  state.counters["cutset"] = static_cast<double>(cutset.size());
  state.counters["samples"] = Counter(kSamples, Counter::kIsIterationInvariantRate);
}
BENCHMARK(planEvaluation)
    ->Args({20, 20, 0})
    ->Args({18, 60, 0})
    ->Args({16, 50, 0})
    ->Args({16, 50, 1})
    ->Unit(benchmark::kMillisecond);

void joinGraphPropagation(State& state) {
  const Quiet quiet;
  GM gm = gridOf(state);
  const UAI2010Parameters parameters(gm, kShortBudget, "PR");
  JG jg(gm, parameters.i_bound, parameters.num_iterations, parameters.order, JG_LSS);
  for (auto _ : state) jg.propagate();
  reportTimePer(state, "per variable", isize(gm.variables));
}
BENCHMARK(joinGraphPropagation)->ArgsProduct({{20}, {20, 80, 320}})->Unit(benchmark::kMillisecond);

/// 200 random clauses of `length` literals over 400 variables, split into chains as a run splits them.
GM splitLongClauses(int length) {
  GM gm = wideRandomClauses(400, 200, length, 1);
  gm.reduceDomains();
  gm.splitWideClauses({});
  gm.convertToSATUAI10({});
  return gm;
}

/// Clauses as long as the model is wide: mini-buckets split each into many small nodes, and the scopes of
/// the messages grow for several sweeps. The digest shows that the marginals stay the same.
void joinGraphPropagationOnLongClauses(State& state) {
  const Quiet quiet;
  GM gm = splitLongClauses(static_cast<int>(state.range(0)));
  const UAI2010Parameters parameters(gm, kShortBudget, "PR");
  JG jg(gm, parameters.i_bound, parameters.num_iterations, parameters.order, JG_LSS);
  for (auto _ : state) jg.propagate();
  jg.updateMarginals(true);
  double digest = 0;
  for (const Function& marginal : jg.marginals) {
    for (int i = 0; i < isize(marginal.table()); ++i) digest += (i + 1) * marginal.table()[i].value;
  }
  state.counters["nodes"] = static_cast<double>(jg.nodes.size());
  state.counters["digest"] = digest;
}
BENCHMARK(joinGraphPropagationOnLongClauses)->Arg(200)->Unit(benchmark::kMillisecond);

/// What the sampler makes once before its first sample on those clauses: the solver of its tests (argument
/// 0) and the plan of the exact sums (argument 1). As in a run, the join graph has been swept and released
/// first, which leaves the heap in pieces.
void samplerSetupOnLongClauses(State& state) {
  const Quiet quiet;
  GM gm = splitLongClauses(200);
  const UAI2010Parameters parameters(gm, kShortBudget, "PR");
  JG jg(gm, parameters.i_bound, parameters.num_iterations, parameters.order, JG_LSS);
  jg.propagate();
  jg.releaseTables();
  for (auto _ : state) {
    if (state.range(0) == 0) {
      benchmark::DoNotOptimize(prefixSolverFor(gm).isSatisfiable());
    } else {
      EliminationPlan rest(gm.variables, gm.functions, parameters.sampling_order, parameters.sampled);
      benchmark::DoNotOptimize(&rest);
    }
  }
  state.counters["cutset"] = static_cast<double>(parameters.sampled.size());
}
BENCHMARK(samplerSetupOnLongClauses)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// The exact sums of the rest on those clauses, at seeded random values of the cutset: a chain of small steps
/// for every clause. The digest shows that the sums stay the same.
void planEvaluationOnLongClauses(State& state) {
  constexpr int kAssignments = 16;
  const Quiet quiet;
  GM gm = splitLongClauses(200);
  const UAI2010Parameters parameters(gm, kShortBudget, "PR");
  const Scope cutset = variablesAt(gm.variables, parameters.sampled);
  std::mt19937 random(1);
  std::vector<std::vector<int>> assignments(kAssignments);
  for (std::vector<int>& values : assignments) {
    for (const Variable* variable : cutset)
      values.push_back(static_cast<int>(random() % variable->domain_size()));
  }
  EliminationPlan rest(gm.variables, gm.functions, parameters.sampling_order, parameters.sampled);
  double digest = 0;
  for (auto _ : state) {
    digest = 0;
    for (const std::vector<int>& values : assignments) {
      for (int i = 0; i < isize(cutset); ++i) cutset[i]->assign(values[i]);
      digest += static_cast<double>(rest.evaluate().log());
    }
  }
  unassignAll(cutset);
  state.counters["digest"] = digest;
  state.counters["assignments"] = Counter(kAssignments, Counter::kIsIterationInvariantRate);
}
BENCHMARK(planEvaluationOnLongClauses)->Unit(benchmark::kMillisecond);

void minFill(State& state) {
  const Quiet quiet;
  const GM gm = gridOf(state);
  std::vector<int> order;
  Clusters clusters;
  double entries = 0;
  for (auto _ : state) gm.getMinFillOrdering(order, clusters, entries);
  reportTimePer(state, "per variable", isize(gm.variables));
}
BENCHMARK(minFill)->ArgsProduct({{1, 20}, {500, 2000, 8000}})->Unit(benchmark::kMillisecond);

/// The primal graph of random 3-CNF near the threshold: one elimination may join thousands of variables.
void minFillOnRandomClauses(State& state) {
  const Quiet quiet;
  const GM gm = randomClauses(static_cast<int>(state.range(0)), 4.2, 3, 1);
  std::vector<int> order;
  Clusters clusters;
  double entries = 0;
  for (auto _ : state) gm.getMinFillOrdering(order, clusters, entries);
  std::size_t width = 0;
  for (const std::vector<int>& cluster : clusters) width = std::max(width, cluster.size());
  state.counters["width"] = static_cast<double>(width);
}
BENCHMARK(minFillOnRandomClauses)->Arg(10000)->Unit(benchmark::kSecond);

/// Every value is possible, so the model stays the same from one run to the next.
void domainReduction(State& state) {
  const Quiet quiet;
  GM gm = gridOf(state);
  for (auto _ : state) gm.reduceDomains();
  reportTimePer(state, "per variable", isize(gm.variables));
}
BENCHMARK(domainReduction)->ArgsProduct({{8}, {1000, 4000, 16000}})->Unit(benchmark::kMillisecond);

// Fixed work on models whose time goes into the SAT solver.

constexpr const char* kSatBoundNames[] = {"random 3-CNF", "planted 3-CNF", "dominoes 16x16", "dominoes 20x20",
                                          "pigeons beside a grid"};

GM satBoundModel(const State& state) {
  switch (state.range(0)) {
    case 0:
      return random3Cnf(250, 4.26, 1);
    case 1:
      return plantedRandom3Cnf(400, 4.2, 1);
    case 2:
      return dominoTilings(16);
    case 3:
      return dominoTilings(20);
    default:
      return pigeonHoleBesideGrid(8, 12, 12);
  }
}

int valueCount(const GM& gm) {
  int count = 0;
  for (const Variable* variable : gm.variables) count += variable->domain_size();
  return count;
}

void satBoundDomainReduction(State& state) {
  const Quiet quiet;
  int values = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GM gm = satBoundModel(state);
    state.ResumeTiming();
    gm.reduceDomains();
    values = valueCount(gm);
  }
  state.SetLabel(kSatBoundNames[state.range(0)]);
  state.counters["values kept"] = values;
}
BENCHMARK(satBoundDomainReduction)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

/// The solver's first model and the tests of the first `state.range(1)` samples; the exact sums of the rest
/// are left out.
void satBoundSamples(State& state) {
  const Quiet quiet;
  GM gm = satBoundModel(state);
  const UAI2010Parameters parameters(gm, kShortBudget, "PR");
  JG jg(gm, parameters.i_bound, parameters.num_iterations, parameters.order, JG_LSS);
  jg.propagate();
  std::uint64_t digest = 0;
  for (auto _ : state) {
    PrefixSolver solver = prefixSolverFor(gm);
    state.PauseTiming();
    std::vector<int> sampled = parameters.sampled;
    ConsistentSampler sampler(solver, gm, jg, 0, parameters.sampling_order, sampled, 1);
    state.ResumeTiming();
    digest = 0;
    for (int i = 0; i < state.range(1); ++i) {
      for (const int value : sampler.draw().values) digest = digest * 31 + value;
    }
    unassignAll(gm.variables);
  }
  state.SetLabel(kSatBoundNames[state.range(0)]);
  state.counters["cutset"] = static_cast<double>(parameters.sampled.size());
  state.counters["digest"] = static_cast<double>(digest % 1000000);
}
BENCHMARK(satBoundSamples)->ArgsProduct({{0, 1, 2, 3, 4}, {100}})->Unit(benchmark::kMillisecond);

void pseudoTree(State& state) {
  const GM gm = gridOf(state);
  Graph graph;
  graph.makeGraph(&gm);
  for (auto _ : state) benchmark::DoNotOptimize(PseudoTree(gm, graph, idsOf(gm.variables)).root);
}
BENCHMARK(pseudoTree)->Args({1, 2000})->Args({40, 50})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skeinwalk
