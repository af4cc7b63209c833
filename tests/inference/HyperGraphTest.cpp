/*
 * Exercises the path from a network's structure to an elimination ordering: parent lists are
 * written as text, read as a hypergraph, written to tmp.hgr, partitioned, and split into a
 * separator and smaller hypergraphs that are split in turn. The steps hand over data through files
 * with fixed names in the current folder, so each test keeps a ScratchFolder alive, and a graph
 * has to be written before the partitioner is called. A shmetis script in that folder decides the
 * cuts in place of the built-in partitioner.
 */
#include <random>

#include "inference/HyperGraph.h"
#include "inference/Partitioner.h"
#include "inference/PartitionerCall.h"
#include "support/Containers.h"
#include "testing/Fixtures.h"

namespace skeinwalk {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Parents = std::vector<std::vector<int>>;

HyperGraph hypergraphOf(const Parents& network) {
  std::string text = std::to_string(network.size()) + '\n';
  for (int i = 0; i < isize(network); ++i) text += "2 ";
  for (const std::vector<int>& parents : network) {
    text += '\n' + std::to_string(parents.size());
    for (const int parent : parents) text += ' ' + std::to_string(parent);
  }
  writeFile("in", text);
  HyperGraph graph;
  outputOf([&] { graph.readErgo("in"); });
  return graph;
}

Parents chain(int length) {
  Parents network(length);
  for (int i = 1; i < length; ++i) network[i] = {i - 1};
  return network;
}

/// Numbered at random, so that the order of the vertices gives no good cut away.
Parents grid(int side) {
  std::vector<int> name = indicesBelow(side * side);
  std::shuffle(name.begin(), name.end(), std::mt19937(1));
  Parents network(name.size());
  for (int i = 0; i < isize(name); ++i) {
    if (i % side > 0) network[name[i]].push_back(name[i - 1]);
    if (i >= side) network[name[i]].push_back(name[i - side]);
  }
  return network;
}

/// Variable 0 is a parent of all the others.
Parents star(int size) {
  Parents network(size, {0});
  network[0].clear();
  return network;
}

/// Two clumps of 90 and 110 variables, with three arcs from one to the other.
Parents twoClumps() {
  std::mt19937 random(1);
  Parents network(200);
  for (const auto& [first, size] : {std::pair(0, 90), std::pair(90, 110)}) {
    for (int i = 0; i < size; ++i) {
      // The steps 1, 2 to 41 and 45 to 84 do not overlap and stay below 90, so no variable gets
      // the same parent twice or itself.
      for (const int step : {1, 2 + static_cast<int>(random() % 40), 45 + static_cast<int>(random() % 40)}) {
        network[first + i].push_back(first + (i + step) % size);
      }
    }
  }
  for (const int i : {10, 40, 70}) network[100 + i].push_back(i);
  return network;
}

std::vector<int> orderingOf(const HyperGraph& graph, int parts, Output* output = nullptr) {
  std::vector<int> order{7};
  const Output written = outputOf([&] { graph.computeOrdering(parts, order); });
  if (output != nullptr) *output = written;
  return order;
}

std::vector<int> partitionOf(const HyperGraph& graph, int parts) {
  graph.write();
  return callPartitioner(isize(graph.vertices), parts);
}

int cutOf(const HyperGraph& graph, const std::vector<int>& partition) {
  // A hyperedge counts once, however many parts it touches, as soon as one vertex lies in another
  // part than its first.
  return static_cast<int>(std::ranges::count_if(graph.hyperedges, [&](const std::set<int>& edge) {
    return std::ranges::any_of(edge,
                               [&](int vertex) { return partition[vertex] != partition[*edge.begin()]; });
  }));
}

TEST(HyperGraph, ReadsTheStructureAndWritesItForThePartitioner) {
  const ScratchFolder scratch;
  writeFile("in", "// a chain\n3\n2 2 2\n0\n/ between\n1 0\n1 1\nthe tables are not read");
  HyperGraph graph;
  EXPECT_EQ(outputOf([&] { graph.readErgo("in"); }).err,
            "Reading Bayesnet .....Read vars ..Read cpts ...Done\n");
  graph.write();
  // The hyperedge of a variable holds the variable and its children, numbered from 1; the first
  // line gives the numbers of hyperedges and vertices.
  EXPECT_EQ(readFile("tmp.hgr"), "3 3\n1 2 \n2 3 \n3 \n");

  writeFile("in", "2 2 2 0\n1 2");
  EXPECT_REFUSED(graph.readErgo("in"), "in:2: expected a variable index (0 to 1)");
}

TEST(HyperGraph, SplitsAlongAPartition) {
  // In the chain, the hyperedge of variable i is {i, i + 1}, and the variables whose hyperedges
  // are cut form the separator: in the first case only {1, 2} is cut. Parts come in ascending
  // order, renumbered from 1, and vertices left in no hyperedge drop out, as 0 does in the second
  // case. When nothing is cut, all variables become the separator and no part remains, though the
  // size printed is 0.
  const struct {
    std::vector<int> partition;
    std::vector<int> separator;
    std::vector<std::string> parts;
    int cut;
  } cases[] = {
      {{2, 2, 0, 0, 0}, {1}, {"3 3\n1 2 \n2 3 \n3 \n", "1 2\n1 2 \n"}, 1},
      {{0, 1, 0, 0, 1}, {0, 1, 3}, {"1 2\n1 2 \n", "1 1\n1 \n"}, 3},
      {{0, 1, 2, 2, 2}, {0, 1}, {"3 3\n1 2 \n2 3 \n3 \n"}, 2},
      {{1, 1, 1, 1, 1}, {0, 1, 2, 3, 4}, {}, 0},
  };
  const ScratchFolder scratch;
  const HyperGraph graph = hypergraphOf(chain(5));
  std::vector<int> separator;
  std::vector<HyperGraph> parts;
  for (const auto& c : cases) {
    EXPECT_EQ(outputOf([&] { graph.getSeparator(3, c.partition, separator, parts); }).err,
              "separator size= " + std::to_string(c.cut) + '\n');
    EXPECT_EQ(separator, c.separator);
    ASSERT_EQ(parts.size(), c.parts.size());
    for (int i = 0; i < isize(parts); ++i) {
      parts[i].write();
      EXPECT_EQ(readFile("tmp.hgr"), c.parts[i]);
    }
  }
  EXPECT_CHECK_FAILS(graph.getSeparator(3, {0, 0, -1, 0, 0}, separator, parts), "curr!=-1");
}

TEST(HyperGraph, TheOrderingIsAPermutationThatRepeats) {
  const ScratchFolder scratch;
  for (const Parents& network :
       {grid(12), chain(30), star(20), Parents(9), Parents{{1, 2}, {0, 2}, {0, 1}}}) {
    const HyperGraph graph = hypergraphOf(network);
    for (const int parts : {1, 2, 3, 8}) {
      const std::vector<int> order = orderingOf(graph, parts);
      EXPECT_TRUE(isPermutation(order, isize(network)))
          << network.size() << " variables, " << parts << " parts";
      EXPECT_EQ(orderingOf(graph, parts), order);
    }
  }
}

TEST(Partitioner, FindsSmallCuts) {
  const ScratchFolder scratch;
  const struct {
    // A straight line through a grid of side 12 cuts 12 hyperedges, the chain falls into five
    // pieces at 4 cuts, and the clumps separate at their three arcs, which needs parts of 90 and
    // 110.
    Parents network;
    int parts;
    int largest_cut;
  } cases[] = {
      {grid(12), 2, 12}, {grid(12), 4, 28}, {grid(40), 2, 40}, {chain(100), 5, 4}, {twoClumps(), 2, 3}};
  for (const auto& c : cases) {
    const HyperGraph graph = hypergraphOf(c.network);
    EXPECT_LE(cutOf(graph, partitionOf(graph, c.parts)), c.largest_cut) << c.network.size() << " variables";
  }
}

TEST(Partitioner, KeepsEveryPartNearItsShare) {
  const ScratchFolder scratch;
  for (const Parents& network : {grid(12), twoClumps(), star(50), Parents(11), chain(3)}) {
    const HyperGraph graph = hypergraphOf(network);
    for (const int parts : {2, 3, 7, 16}) {
      const std::vector<int> partition = partitionOf(graph, parts);
      const double share = static_cast<double>(network.size()) / parts;
      for (int part = 0; part < parts; ++part) {
        // The slack is 30% or just under one vertex: 144 vertices in 7 parts allow 15 to 26 each,
        // and 3 vertices in 16 parts allow none or one.
        EXPECT_NEAR(std::ranges::count(partition, part), share, std::max(0.3 * share + 1e-9, 0.999))
            << network.size() << " variables, " << parts << " parts";
      }
    }
  }
}

TEST(Partitioner, GivesAPartToVerticesInNoHyperedgeAsFarAsMemoryGoes) {
  const ScratchFolder scratch;
  writeFile("wide.hgr", "1 300000\n1 300000\n");
  partitionFile("wide.hgr", 2, 5);
  const std::string parts = readFile(partitionFileOf("wide.hgr", 2));
  EXPECT_EQ(std::ranges::count(parts, '\n'), 300000);
  EXPECT_EQ(std::ranges::count(parts, '1'), 150000);

  writeFile("huge.hgr", "1 2147483647\n1 2\n");
  // The comma sets the limit before the partitioner starts. Within 1 GiB, 2^31 - 1 vertices would
  // not fit even at one byte each.
  EXPECT_REFUSED((limitAddressSpace(std::size_t{1} << 30), partitionFile("huge.hgr", 2, 5)),
                 "huge.hgr:1: expected a number of vertices that fits in memory, found \"2147483647\"");
}

TEST(PartitionerCall, AnOutsideProgramDecidesTheCutsBreadthFirst) {
  const ScratchFolder scratch;
  // It puts the later half of the vertices into part 0.
  writeScript("shmetis", R"(echo "$#: $*"; read edges n < $1; i=0
      while [ $i -lt $n ]; do echo $((2 * i < n)); i=$((i + 1)); done > $1.part.$2)");
  Output output;
  // Splitting 0 to 5 from 6 to 11 cuts the hyperedge of 5, so 5 comes first. Part 0, the later
  // half, is split next at 8, then the earlier half at 2, and only then the piece from 9 on, at
  // 10.
  EXPECT_THAT(orderingOf(hypergraphOf(chain(12)), 2, &output),
              ElementsAre(5, 8, 2, 10, 6, 7, 3, 4, 0, 1, 11, 9));
  EXPECT_THAT(output.out, testing::MatchesRegex("(Writing file\nFile written\n){4}"));
  EXPECT_THAT(output.err, testing::MatchesRegex("(separator size= 1\n){4}"));
  EXPECT_EQ(readFile("t"), "3: tmp.hgr 2 30\n");
}

TEST(PartitionerCall, AFailedRunFallsBackToPartZeroAndNeverToAStaleFile) {
  const std::pair<std::string, std::vector<int>> cases[] = {
      {"exit 0", {0, 0, 0}},
      {"echo 1 0 1 > $1.part.2; exit 1", {0, 0, 0}},
      {"echo 1 > $1.part.2", {1, 0, 0}},
  };
  const ScratchFolder scratch;
  for (const auto& [script, expected] : cases) {
    writeScript("shmetis", script);
    // This complete partition plays the earlier run, and no case may pick it up. A missing file or
    // a failing exit gives zeros, while a short file keeps the part it has and is filled up with
    // zeros.
    writeFile("tmp.hgr.part.2", "0 1 1");
    std::vector<int> partition;
    EXPECT_THAT(outputOf([&] { partition = callPartitioner(3, 2); }).err,
                HasSubstr("Warning: ./shmetis failed"));
    EXPECT_EQ(partition, expected) << script;
  }
}

TEST(PartitionerCall, APartOutOfRangeIsRefused) {
  const ScratchFolder scratch;
  for (const std::string part : {"-1", "2", "x"}) {
    writeScript("shmetis", "echo 0 " + part + " 1 > $1.part.2");
    // Here the script runs to its end, so a bad entry is refused as an error in the file instead
    // of falling back to part 0.
    EXPECT_REFUSED(callPartitioner(3, 2),
                   "tmp.hgr.part.2:1: expected a part with vertex_in_component[i] < num_components (0 to 1)");
  }
}

}  // namespace
}  // namespace skeinwalk
