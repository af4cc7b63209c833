#pragma once

#include <limits>
#include <vector>

namespace skeinwalk {

/// Keeps the smallest of n changing scores, and who holds it, in logarithmic time per change. Tied entries
/// are ranked by index, as a scan from 0 to n - 1 would meet them.
class Tournament {
 public:
  /// Every entry starts out withdrawn.
  explicit Tournament(int entries);

  /// The score must be finite.
  void enter(int index, double score) { place(index, {score, 1}); }
  void withdraw(int index) { place(index, {}); }

  double lowestScore() const { return nodes_[1].score; }
  /// How many entries hold the lowest score; 0 when all are withdrawn.
  int ties() const { return nodes_[1].ties; }
  /// The index of tied entry number `rank`, counted from 0.
  int tied(int rank) const;

 private:
  struct Node {
    double score = std::numeric_limits<double>::infinity();
    int ties = 0;
    bool operator==(const Node&) const = default;
  };

  void place(int index, Node leaf);

  int first_leaf_;
  std::vector<Node> nodes_;  ///< Node k has the children 2k and 2k + 1.
};

}  // namespace skeinwalk
