/*
 * Stores at each inner node the lower score of its two children and how many leaves below share
 * it, so the root answers for all entries.
 */
#include "support/Tournament.h"

#include <bit>

#include "support/Check.h"

namespace skeinwalk {

Tournament::Tournament(int entries)
    : first_leaf_(static_cast<int>(std::bit_ceil(static_cast<unsigned>(entries)))), nodes_(2 * first_leaf_) {}

void Tournament::place(int index, Node leaf) {
  Node winner = leaf;
  // Once a node already holds the winner, nothing above it can change.
  for (int node = first_leaf_ + index; node >= 1 && nodes_[node] != winner; node /= 2) {
    nodes_[node] = winner;
    const Node& rival = nodes_[node ^ 1];
    if (rival.score < winner.score) {
      winner = rival;
    } else if (rival.score == winner.score) {
      winner.ties += rival.ties;
    }
  }
}

int Tournament::tied(int rank) const {
  ensure(rank >= 0 && rank < ties(), "rank < ties()");
  // With scores 3, 1, 2, 1, rank 1 passes over the one tie on the left and ends at index 3.
  int node = 1;
  while (node < first_leaf_) {
    node *= 2;
    const int on_the_left = nodes_[node].score == lowestScore() ? nodes_[node].ties : 0;
    if (rank >= on_the_left) {
      rank -= on_the_left;
      ++node;
    }
  }
  return node - first_leaf_;
}

}  // namespace skeinwalk
