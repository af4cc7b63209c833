#include "inference/Bisection.h"

#include <array>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

#include "support/Check.h"
#include "support/Containers.h"
#include "support/Tournament.h"

namespace skeinwalk {
namespace {

constexpr int kSeeds = 8;
constexpr int kMaxPasses = 16;
/// A pass gives up after this many moves without a new best.
constexpr int kPatience = 300;

/// Every vertex, breadth first from the seed. When a component runs out, another one follows.
std::vector<int> growthOrder(const Incidence& graph, int seed) {
  const int vertices = isize(graph.edges);
  std::vector<int> order;
  std::vector<bool> reached(vertices);
  std::vector<bool> crossed(graph.pins.size());
  const auto reach = [&](int vertex) {
    if (!reached[vertex]) order.push_back(vertex);
    reached[vertex] = true;
  };
  for (int next = 0; next < vertices; ++next) {
    for (; next == isize(order); seed = (seed + 1) % vertices) reach(seed);
    for (const int edge : graph.edges[order[next]]) {
      if (!crossed[edge]) std::ranges::for_each(graph.pins[edge], reach);
      crossed[edge] = true;
    }
  }
  return order;
}

/// Two sides, with the size of the cut and each vertex's *gain* kept up to date: by how much the cut would
/// shrink if the vertex changed sides.
class Bisection {
 public:
  /// The cut, then the distance from the middle of the range. Less is better.
  using Cost = std::pair<int, std::int64_t>;

  /// Side 0 is the region around the seed.
  Bisection(const Incidence& graph, SizeRange sizes, int seed);

  /// One pass: moves the vertex of the highest gain again and again, each at most once and even at a loss,
  /// then returns to the best state met. False when that is the first one.
  bool refine();

  Cost cost() const { return {cut_, std::abs(2 * size_ - sizes_.min - sizes_.max)}; }
  const std::vector<int>& sides() const { return sides_; }

 private:
  bool isBalanced() const { return size_ >= sizes_.min && size_ <= sizes_.max; }
  std::optional<int> bestMove() const;
  void move(int vertex);
  /// Adds the hyperedge's share to the cut and the gains, or with the sign -1 takes it away.
  void account(int edge, int sign);
  void offer(int vertex) { candidates_[sides_[vertex]].enter(vertex, -gains_[vertex]); }

  const Incidence& graph_;
  SizeRange sizes_;
  std::int64_t size_;  ///< Of side 0.
  int cut_ = 0;
  std::vector<int> sides_;
  std::vector<int> gains_;
  std::vector<std::array<int, 2>> pins_on_side_;
  std::vector<bool> locked_;              ///< Moved in this pass.
  std::array<Tournament, 2> candidates_;  ///< The other vertices of each side.
};

Bisection::Bisection(const Incidence& graph, SizeRange sizes, int seed)
    : graph_(graph),
      sizes_(sizes),
      size_((sizes.min + sizes.max) / 2),
      sides_(graph.edges.size(), 1),
      gains_(graph.edges.size()),
      pins_on_side_(graph.pins.size()),
      locked_(graph.edges.size(), true),
      candidates_{Tournament(isize(sides_)), Tournament(isize(sides_))} {
  const std::vector<int> order = growthOrder(graph, seed);
  for (int i = 0; i < size_; ++i) sides_[order[i]] = 0;
  for (int edge = 0; edge < isize(graph.pins); ++edge) {
    for (const int pin : graph.pins[edge]) ++pins_on_side_[edge][sides_[pin]];
    account(edge, 1);
  }
}

bool Bisection::refine() {
  locked_.assign(sides_.size(), false);
  for (int vertex = 0; vertex < isize(sides_); ++vertex) offer(vertex);
  const Cost first = cost();
  Cost best = first;
  std::vector<int> since_best;
  for (auto vertex = bestMove(); vertex && isize(since_best) < kPatience; vertex = bestMove()) {
    locked_[*vertex] = true;
    candidates_[sides_[*vertex]].withdraw(*vertex);
    move(*vertex);
    since_best.push_back(*vertex);
    if (isBalanced() && cost() < best) {
      best = cost();
      since_best.clear();
    }
  }
  for (const int vertex : since_best) move(vertex);
  return best < first;
}

// A move may overstep the range by one vertex; without that, a narrow range would allow no exchange.
std::optional<int> Bisection::bestMove() const {
  const bool from_0 = size_ >= sizes_.min && candidates_[0].ties() > 0;
  const bool from_1 = size_ <= sizes_.max && candidates_[1].ties() > 0;
  if (!from_0 && !from_1) return std::nullopt;
  const bool take_0 = from_0 && (!from_1 || candidates_[0].lowestScore() <= candidates_[1].lowestScore());
  return candidates_[take_0 ? 0 : 1].tied(0);
}

void Bisection::move(int vertex) {
  const int from = sides_[vertex];
  for (const int edge : graph_.edges[vertex]) account(edge, -1);
  sides_[vertex] = 1 - from;
  size_ += from == 0 ? -1 : 1;
  for (const int edge : graph_.edges[vertex]) {
    --pins_on_side_[edge][from];
    ++pins_on_side_[edge][1 - from];
    account(edge, 1);
  }
}

void Bisection::account(int edge, int sign) {
  const std::array<int, 2>& pins = pins_on_side_[edge];
  const int fewer = std::min(pins[0], pins[1]);
  if (fewer > 0) cut_ += sign;
  if (fewer > 1) return;  // No single move frees it. This keeps a pass linear in the size of a hyperedge.
  for (const int pin : graph_.pins[edge]) {
    if (fewer == 0) gains_[pin] -= sign;
    if (pins[sides_[pin]] == 1) gains_[pin] += sign;
    if (!locked_[pin]) offer(pin);
  }
}

}  // namespace

void Incidence::addHyperedge(std::vector<int> vertices) {
  std::ranges::sort(vertices);
  vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
  if (vertices.size() < 2) return;
  for (const int vertex : vertices) edges[vertex].push_back(isize(pins));
  pins.push_back(std::move(vertices));
}

std::vector<int> bisect(const Incidence& graph, SizeRange sizes) {
  const std::int64_t vertices = isize(graph.edges);
  ensure(0 <= sizes.min && sizes.min <= sizes.max && sizes.max <= vertices, "0 <= min <= max <= vertices");
  const std::int64_t seeds = std::min<std::int64_t>(kSeeds, vertices);
  std::vector<int> best_sides;
  Bisection::Cost best{std::numeric_limits<int>::max(), 0};
  for (int i = 0; i < seeds; ++i) {
    Bisection bisection(graph, sizes, static_cast<int>(i * vertices / seeds));
    for (int pass = 0; pass < kMaxPasses; ++pass) {
      if (!bisection.refine()) break;
    }
    if (bisection.cost() < best) {
      best = bisection.cost();
      best_sides = bisection.sides();
    }
  }
  return best_sides;
}

}  // namespace skeinwalk
