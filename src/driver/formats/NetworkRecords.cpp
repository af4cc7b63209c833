/*
 * Converts between the row-major tables of network files and the program's own table layout, and
 * holds the checks that the format readers share. A reader calls startNetwork first, then reads
 * the entries in file order, and then hands them over with the scope as listed. The conversion
 * rests on one fact: row-major over a list is the own layout over the reversed list, so
 * tableInLayout does all the reordering.
 */
#include "driver/formats/NetworkRecords.h"

#include <optional>
#include <string>
#include <utility>

namespace skeinwalk {
namespace {

/// Our own tables have the first variable fastest.
Scope layoutOf(const Scope& listed) { return {listed.rbegin(), listed.rend()}; }

int sizeOfNextTable(TokenReader& reader, const Scope& listed) {
  reader.peek();  // A refusal names the line of the table, not that of the record before it.
  const std::optional<int> size = addressableSize(listed);
  if (!size) reader.fail("a table of at most " + std::to_string(TokenReader::kMaxInt) + " entries");
  return *size;
}

}  // namespace

void startNetwork(GM& gm, const std::vector<int>& domain_sizes) {
  // The functions go first, because their scopes point at the variables.
  gm.removeFunctions([](const Function&) { return true; });
  gm.variables.clear();
  for (const int size : domain_sizes) gm.addVariable(size);
}

void readExactly(TokenReader& reader, int number, std::string_view meaning, std::string_view condition) {
  if (reader.nextInt() == number) return;
  reader.fail(std::to_string(number) + " as " + std::string(meaning) + " (" + std::string(condition) + ')');
}

std::vector<Double> readEntries(TokenReader& reader, const Scope& listed) {
  const int size = sizeOfNextTable(reader, listed);
  std::vector<Double> entries;  // Not reserved: the file may end long before the table does.
  while (isize(entries) < size) {
    const double number = reader.readDouble("a table entry");
    // A negative number also fails this comparison and so becomes a zero entry.
    entries.push_back(number > kLargestZeroEntry ? Double(number) : Double());
  }
  return entries;
}

std::vector<Double> readCountedEntries(TokenReader& reader, const Scope& listed, std::string_view condition) {
  readExactly(reader, sizeOfNextTable(reader, listed), "the number of entries", condition);
  return readEntries(reader, listed);
}

Function functionFromRowMajor(const Scope& listed, std::vector<Double> entries) {
  const Scope scope = sortedScope(listed);
  // Entries listed over (y, z, x) already form a table over (x, z, y) with x fastest, and only the
  // move to sorted order remains.
  return {scope, tableInLayout(Function(layoutOf(listed), std::move(entries)), scope)};
}

CPT cptFromRowMajor(const Scope& family, std::vector<Double> entries) {
  // The child is the last of the family, so the family must not be empty.
  return {functionFromRowMajor(family, std::move(entries)), family.back()};
}

std::vector<Double> rowMajorEntries(const Function& function, const Scope& listed) {
  return tableInLayout(function, layoutOf(listed));
}

}  // namespace skeinwalk
