/*
 * Checks operations on tables, plain and logarithmic, against sums found by enumerating the
 * assignments of generated models, and on small tables against results written out by hand. For
 * the generated models, expectTable() compares logarithms after taking off the constant by which
 * an operation scales its result. The variables carry shared state: an assigned value or a reduced
 * domain changes which entries later calls see, so the order of the steps within a test matters.
 */
#include <numeric>
#include <sstream>

#include "model/GrayCode.h"
#include "model/LogFunction.h"
#include "model/SF.h"
#include "testing/Fixtures.h"
#include "testing/Models.h"

namespace skeinwalk {
namespace {

using testing::ElementsAre;

/// The scopes to sum onto: none, some and all of the variables.
std::vector<Scope> keptScopes(const GM& gm) {
  return {{}, variablesAt(gm.variables, {3}), variablesAt(gm.variables, {0, 2, 5}), gm.variables};
}

// `log_divisor` is the log of the constant that the actual table was divided by, 0 for none. In a
// table scaled to sum to one from a total of 8, an entry of 2 is expected as log 2 - log 8, the
// log of 0.25.
void expectTable(const Function& actual, const Scope& scope, const std::vector<double>& logs,
                 double log_divisor) {
  EXPECT_EQ(actual.variables(), scope);
  ASSERT_EQ(actual.table().size(), logs.size());
  for (int i = 0; i < isize(logs); ++i) {
    const double expected = logs[i] - log_divisor;
    // A positive entry too small to hold is expected at the floor, while a true zero stays at
    // minus infinity.
    const double floored =
        std::isinf(expected) ? expected : std::max<double>(expected, std::log(Double::kFloor));
    expectSameLog(LogDouble(actual.table()[i]).log(), floored, 1e-7);
  }
}

TEST(Function, SumsOfProductsAgreeWithEnumeration) {
  forEachModel({kPositive, kWithZeros, kMixedDomains}, 5, [](GM& gm) {
    const double total = logSumByEnumeration(gm);
    Function joint;
    Function::product(gm.functions, joint);
    expectTable(joint, gm.variables, logSumsByEnumeration(gm, gm.variables), 0);
    Function grown = *gm.functions[0];
    // The member product() rescales as it goes, so the table ends up summing to one, unlike that
    // of the static product() above.
    for (int i = 1; i < isize(gm.functions); ++i) grown.product(*gm.functions[i]);
    expectTable(grown, gm.variables, logSumsByEnumeration(gm, gm.variables), total);

    for (const Scope& kept : keptScopes(gm)) {
      const std::vector<double> sums = logSumsByEnumeration(gm, kept);
      // Starts from a table of the full size, which the call must replace and not add to.
      Function out = joint;
      Function::dummy_multiplyMarginalize(kept, gm.functions, out);
      expectTable(out, kept, sums, total);
      joint.marginalize(kept, out);
      expectTable(out, kept, sums, total);
      GrayCodePM enumerator(gm.variables, gm.functions, &out, kept);
      // The sums are complete only after one step for each joint assignment, and they are not
      // rescaled.
      for (int i = 0; i < tableSize(gm.variables); ++i) enumerator.moveForward();
      expectTable(out, kept, sums, 0);
    }
  });
}

TEST(Function, DivisionUndoesAProduct) {
  forEachModel({kPositive}, 3, [](GM& gm) {
    Function joint;
    Function::product(gm.functions, joint);
    Function divisor = *gm.functions.front();
    // The product of the functions left is what the quotient has to be. The model is positive, so
    // no entry is lost to a zero divisor.
    gm.functions.erase(gm.functions.begin());
    const std::vector<double> expected = logSumsByEnumeration(gm, gm.variables);
    Function quotient;
    Function::divide(joint, divisor, quotient);
    expectTable(quotient, gm.variables, expected, 0);
    Function::dummy_divide(joint, divisor, quotient);
    expectTable(quotient, gm.variables, expected, logSumByEnumeration(gm));
  });
}

TEST(LogFunction, AgreesWithEnumerationAtAnyRange) {
  forEachModel(kAllShapes, 8, [](GM& gm) {
    gm.variables[1]->assign(gm.variables[1]->domain_size() - 1);
    std::vector<LogFunction> logs;
    for (const Function* function : gm.functions) logs.emplace_back(*function);
    std::vector<const LogFunction*> list;
    for (const LogFunction& function : logs) list.push_back(&function);
    const double total = logSumByEnumeration(gm);

    for (const Scope& asked : keptScopes(gm)) {
      // The variable assigned above drops out of the result even when it is asked for.
      const Scope kept = unassignedPart(asked);
      const std::vector<double> sums = logSumsByEnumeration(gm, kept);
      LogFunction out;
      LogFunction::multiplyAndMarginalize(asked, list, out, false);
      ASSERT_EQ(out.log_table.size(), isize(sums));
      for (int i = 0; i < isize(sums); ++i) expectSameLog(out.log_table[i].log(), sums[i]);
      Function plain;
      LogFunction::multiplyAndMarginalize(asked, list, plain, true);
      // A total of zero cannot be divided out: minus infinity less itself is not a number, so the
      // zeros are compared unscaled.
      expectTable(plain, kept, sums, std::isinf(total) ? 0 : total);
    }
  });
}

/// Against the addresses that the variables' digits give, with a variable held at its value, the layout in
/// reverse, and a variable that only the layout lists; the log form, at any range, as from the plain copy.
void expectInLayout(const Function& function, const GM& gm) {
  Scope layout = unassignedPart(function.variables());
  std::ranges::reverse(layout);
  const auto outside = std::ranges::find_if(gm.variables, [&](const Variable* variable) {
    return !variable->isAssigned() && !contains(function.variables(), variable);
  });
  // The function does not depend on this variable, so its entries must repeat for each of the
  // variable's values, here in the midst of the layout.
  if (outside != gm.variables.end()) layout.insert(layout.begin() + isize(layout) / 2, *outside);

  const std::vector<Double> table = tableInLayout(function, layout);
  ASSERT_EQ(isize(table), tableSize(layout));
  LogTable logs;
  logs.assign(function, LayoutWalk(function, layout));
  const LogTable copied(table);
  ASSERT_EQ(logs.size(), isize(table));
  for (int address = 0; address < isize(table); ++address) {
    Variable::setAddress(layout, address);
    ASSERT_EQ(table[address].value, function.table()[Variable::getAddress(function.variables())].value);
    ASSERT_EQ(logs[address].log(), copied[address].log());
  }
}

TEST(Function, TablesInAnotherLayoutAgreeWithTheDigitsAddresses) {
  forEachModel(kAllShapes, 8, [](GM& gm) {
    gm.variables[0]->assign(gm.variables[0]->domain_size() - 1);
    for (const Function* function : gm.functions) {
      if (function->hasTable()) expectInLayout(*function, gm);
    }
  });
  // Large enough to span many blocks of the walk.
  GM gm;
  std::vector<int> ids;
  for (int i = 0; i < 12; ++i) ids.push_back(gm.addVariable(2 + i % 2)->id());
  // The twelfth variable stays in the model but out of the function, for expectInLayout() to find
  // as the outside one.
  ids.pop_back();
  std::vector<long double> entries(2 * 3 * 2 * 3 * 2 * 3 * 2 * 3 * 2 * 3 * 2);
  // The entries run from 1 to 15552 without a repeat, so one read from a wrong address shows.
  std::iota(entries.begin(), entries.end(), 1.0L);
  const Function* function = addTable(gm, ids, entries);
  gm.variables[5]->assign(1);
  expectInLayout(*function, gm);
}

class SmallTables : public testing::Test {
 protected:
  GM gm;
  Variable* x = gm.addVariable(2);
  Variable* y = gm.addVariable(3);
  // The first variable counts fastest, so an entry lies at x + 2 * y: for x = 0 the row over y is
  // 2, 6, 0, and for x = 1 it is all zeros.
  Function* f = addTable(gm, {0, 1}, {2, 0, 6, 0, 0, 0});
};

TEST_F(SmallTables, AnEmptyListGivesOneAndNeverAStaleTable) {
  Function::multiplyAndMarginalize({x}, {}, *f);
  EXPECT_THAT(valuesOf(f->table()), ElementsAre(1));
  LogFunction out(Function({x}, Double(5)));
  std::ostringstream text;
  out.print(text);
  EXPECT_EQ(text.str(), "0 (2) \n");
  LogFunction::multiplyAndMarginalize({x}, {}, out, false);
  EXPECT_THAT(valuesOf(out.log_table.toDoubles()), ElementsAre(1));
}

TEST_F(SmallTables, FollowEvidenceAndReducedDomains) {
  *f = *addTable(gm, {0, 1}, {1, 2, 3, 4, 5, 6});
  x->updateDomain({true, true});
  // Drops the middle value of y, and with it the entries 3 and 4.
  y->updateDomain({true, false, true});
  f->reduceDomains();
  EXPECT_THAT(valuesOf(f->table()), ElementsAre(1, 2, 5, 6));
  CPT cpt(*f, x);
  x->assign(1);
  cpt.removeEvidence();
  EXPECT_THAT(valuesOf(cpt.table()), ElementsAre(2, 6));
  EXPECT_EQ(cpt.marg_variable(), nullptr);
  EXPECT_CHECK_FAILS(f->marginalize({y}, cpt), "variables[i]->value()==-1");

  // The flags run over the domain as it stands, 0 and 2 as read. The second is kept: value_map()
  // gives its place before this cut, 1, and valueAsRead() its number in the first domain, 2.
  y->updateDomain({false, true});
  EXPECT_THAT(y->value_map(), ElementsAre(1));
  EXPECT_EQ(y->valueAsRead(0), 2);
}

TEST_F(SmallTables, ProjectDivideAndCompare) {
  Function g({x, y}, Double(1));
  // The squared differences are summed, not averaged: (1 - 2)² + (1 - 6)² and four times (1 - 0)².
  EXPECT_EQ(g.MSE(*f), 1 + 25 + 4);
  Function only_y = *addTable(gm, {1}, {1, 0, 1});
  EXPECT_EQ(Function::MSE(&g, &only_y), -1);
  only_y.divide(g);
  EXPECT_THAT(valuesOf(only_y.table()), ElementsAre(1, 0, 1));
  // Each value over y is spread over both values of x.
  g.project(only_y);
  EXPECT_THAT(valuesOf(g.table()), ElementsAre(1, 1, 0, 0, 1, 1));
  // The quotient is 1/2 in the first entry and 0/6 in the third. The others have a zero divisor
  // and count as zero, so scaling turns the lone 0.5 into 1.
  g.divide(*f);
  std::ostringstream text;
  g.print(text);
  EXPECT_EQ(text.str(), "Variables: 0 1 \n1.000000 0.0 0.0 0.0 0.0 0.0 \n");
  EXPECT_CHECK_FAILS(only_y.project(g), "function.table().size() <= table_.size()");
}

TEST_F(SmallTables, GrayCodeMovesOneDigitAtATime) {
  Function out;
  GrayCodeP enumerator({x, y}, {f}, &out);
  std::string visited;
  for (int i = 0; i < 6; ++i) {
    enumerator.moveForward();
    visited += std::to_string(x->digit()) + std::to_string(y->digit()) + ' ';
  }
  // x turns back at each step of y instead of starting over, so neighbouring assignments differ in
  // one digit. The six steps use up the table, and a seventh is reported as an error.
  EXPECT_EQ(visited, "00 10 11 01 02 12 ");
  EXPECT_EQ(outputOf([&] { enumerator.moveForward(); }).err, "Should not reach here\n");
}

TEST_F(SmallTables, ConditionalRowsAreCorrectedAndDrawnFrom) {
  CPT cpt(*f, y, {x});
  // The row for x = 0 is divided by its sum, 8; the row for x = 1 has no sum to divide by and
  // stays zero.
  EXPECT_THAT(valuesOf(cpt.table()), ElementsAre(0.25, 0, 0.75, 0, 0, 0));
  cpt.epsilonCorrection(Double(0.5));
  // 0.25 is raised to 0.5 and the row divided by its new sum, 1.25: 0.5 / 1.25 = 0.4 and 0.75 /
  // 1.25 = 0.6. Zeros are not raised.
  EXPECT_THAT(valuesOf(cpt.table()), ElementsAre(0.4, 0, 0.6, 0, 0, 0));
  EXPECT_CHECK_FAILS(CPT(*f, x, {x}), "test_vars[0]->id()==marg_variable_->id()");

  const SF sf(cpt);
  myRandom random;
  myRandom same;
  int value = -1;
  Double weight;
  x->assign(0);
  for (int i = 0; i < 100; ++i) {
    sf.getSample(value, weight, random);
    // Both generators start alike, so this draw is the one that getSample() used. It also shows
    // that a sample takes a single draw.
    ASSERT_EQ(value, same.gen.Random() <= 0.4 ? 0 : 1);
    ASSERT_DOUBLE_EQ(weight.value, value == 0 ? 0.4 : 0.6);
  }
  x->assign(1);
  sf.getSample(value, weight, random);
  // In a row of zeros the search ends on the last value, with weight zero.
  EXPECT_TRUE(value == 2 && weight.isZero());
  // Outside the domain of x, so the address falls behind the two rows.
  x->assign(2);
  EXPECT_DEATH(
      (mergeOutputIntoErrors(), sf.getSample(value, weight, random)),
      "Address= 2\n1 \\| Cond-variable-num-values = 2\nVariables: 0 1 \n0.400000 1.000000 1.000000 \n"
      "0.0 0.0 0.0 \n.*address<sampling_table.size");
}

TEST(Function, ATableTooLargeToAddressIsAnError) {
  GM gm;
  for (int i = 0; i < 32; ++i) gm.addVariable(2);
  EXPECT_REFUSED(Function(gm.variables, Double()), "a table over 32 variables is too large to address");
}

TEST(GM, AViewKeepsWhatItSharesAndShownObjectsAreLeftAlone) {
  // These two live on the stack and enter the model by pointer, so neither `gm` nor `view` may
  // delete them.
  Variable shown(1, {0, 1});
  Function outside({&shown}, Double());
  GM view;
  {
    GM gm;
    gm.addVariable(2);
    gm.variables.push_back(&shown);
    addTable(gm, {0}, {1, 2});
    addTable(gm, {0, 1}, {1, 0, 3, 4});
    gm.functions.push_back(&outside);
    gm.convertToCN(view);
    // Empties the source before it is destroyed; the view must still hold its functions
    // afterwards.
    gm.removeFunctions([](const Function&) { return true; });
  }
  ASSERT_EQ(view.functions.size(), 2);
  EXPECT_EQ(tableSize(view.functions[0]->variables()), 4);
  EXPECT_EQ(view.functions[1], &outside);
}

TEST(GM, WritesMarginalsOverTheDomainsAsRead) {
  GM gm;
  for (const int size : {3, 4, 2}) gm.addVariable(size);
  gm.copy_of_variables = gm.variables;
  gm.variables[0]->assign(2);
  gm.variables[0]->shrinkToValue();
  gm.variables[1]->updateDomain({false, true, true, true});
  // Applies to the values 1, 2 and 3 left by the cut before, and keeps 1 and 3. The marginal {3,
  // 1} therefore prints as 0, 0.75, 0, 0.25 over the four values first read.
  gm.variables[1]->updateDomain({true, false, true});
  gm.removeVariables(&Variable::isAssigned);
  // Removing the assigned variable has renumbered the others, so ids 0 and 1 now mean the second
  // and third variables.
  const std::vector<Function> marginals{*addTable(gm, {0}, {3, 1}), *addTable(gm, {1}, {0, 0})};
  EXPECT_EQ(outputOf([&] { gm.printMarginalsUAI08(marginals); }).out,
            "m 3 3 0 0 1 4 0.0 0.750000 0.0 0.250000 2 0.0 0.0 \n");
}

}  // namespace
}  // namespace skeinwalk
