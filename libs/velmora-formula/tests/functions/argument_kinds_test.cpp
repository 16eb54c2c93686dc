// How functions read the kinds of their arguments: left out between commas, written in the
// formula or read from a cell, a truth value where a number or a complex number is wanted,
// and counts and probabilities at their ends. The values are those LibreOffice computes
// where it agrees with the other widely used spreadsheet.
#include <gtest/gtest.h>

#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

// A1:A3 1, the text "x", 3; B1:B3 4, 5, TRUE; C1 the text "3", C2 TRUE, C3 empty.
const std::vector<CellText> kCells = {{"A1", "1"}, {"A2", "=\"x\""}, {"A3", "3"},     {"B1", "4"},
                                      {"B2", "5"}, {"B3", "TRUE"},   {"C1", "=\"3\""}, {"C2", "TRUE"}};

void expect_all(const std::vector<FormulaCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(eval_exact(kCells, c.formula), c.expected) << c.formula;
}

// An argument left out is the number 0 (FALSE for the logical functions) in every list; an
// empty cell is still passed over.
TEST(ArgumentKinds, OmittedArgumentsCountAsZero) {
  expect_all({
      {"=AVERAGE(1,,3)", "1.3333333333333333"},
      {"=AVERAGE(1,C3,3)", "2"},
      {"=COUNT(1,)", "2"},
      {"=COUNT(1,C3)", "1"},
      {"=COUNTA(1,,TRUE)", "3"},
      {"=MIN(1,)", "0"},
      {"=MAX(-1,)", "0"},
      {"=DEVSQ(1,2,,4)", "8.75"},
      {"=AVEDEV(1,,3)", "1.111111111111111"},
      {"=MEDIAN(3,1,)", "1"},
      {"=STDEV.P(2,)", "1"},
      {"=PRODUCT(2,,3)", "0"},
      {"=MINA(1,,3)", "0"},
      {"=HARMEAN(1,)", "#NUM!"},
      {"=AND(TRUE,)", "FALSE"},
      {"=OR(FALSE,)", "FALSE"},
      {"=XOR(TRUE,)", "TRUE"},
      // LCM and GCD keep their rule: omitted arguments are skipped as empty cells are.
      {"=LCM(,4,6)", "12"},
      {"=GCD(C3,4,6)", "2"},
  });
}

// An optional argument left out between commas: a classic function reads it as 0, FALSE or the
// empty text, as an empty cell (C3); an array-era function (SEQUENCE, XLOOKUP) and the few
// classic arguments LibreOffice defaults there (DEC2BIN's places, CEILING.MATH's step, FIXED's
// decimals) take the default, while an empty cell still reads as 0.
TEST(ArgumentKinds, OptionalArgumentsLeftOut) {
  expect_all({
      // Classic: 0, FALSE, the empty text.
      {"=IF(FALSE,\"x\",)", "0"},
      {"=DATE(2024,1,)", "45291"},
      {"=DOLLAR(1234.5,)", "\"$1,235\""},
      {"=NUMBERVALUE(\"1,5\",\",\",)", "1.5"},
      {"=PERCENTRANK({1,2,3,4},2,)", "#NUM!"},
      {"=DB(1000000,100000,6,1,)", "#NUM!"},
      {"=VDB(2400,300,10,0,1,)", "#NUM!"},
      {"=MATCH(2.5,{1,2,3},)", "#N/A"},
      {"=VLOOKUP(2.5,{1;2;3},1,)", "#N/A"},
      {"=FLOOR(5,)", "#DIV/0!"},
      {"=NORM.S.DIST(1,)", "0.24197072451914337"},
      // Classic arguments LibreOffice defaults when left out.
      {"=CEILING.MATH(24.3,)", "25"},
      {"=CEILING.MATH(24.3,C3)", "0"},
      {"=ISO.CEILING(0.7,)", "1"},
      {"=FLOOR.MATH(-5.5,,1)", "-5"},
      {"=DEC2BIN(5,)", "\"101\""},
      {"=DEC2BIN(5,C3)", "#NUM!"},
      {"=HEX2BIN(\"F\",)", "\"1111\""},
      {"=DEC2OCT(8,)", "\"10\""},
      {"=FIXED(1234.5,)", "\"1,234.50\""},
      {"=FIXED(1234.5,C3)", "\"1,235\""},
      {"=ADDRESS(5,3,,)", "\"$C$5\""},
      // Array-era: the default.
      {"=COLUMNS(SEQUENCE(2,))", "1"},
      {"=COLUMNS(SEQUENCE(2,C3))", "#CALC!"},
      {"=XLOOKUP(3,{1;3;3},{4;5;6},\"none\",0,)", "5"},
  });
}

// Pairs count only where both lists hold a number: A2 (a text) and B3 (a truth value) leave
// their rows out, so only (1, 4) counts.
TEST(ArgumentKinds, PairedSumsTakeOnlyPairsOfNumbers) {
  expect_all({
      {"=SUMX2MY2(A1:A3,B1:B3)", "-15"},
      {"=SUMX2PY2(A1:A3,B1:B3)", "17"},
      {"=SUMXMY2(A1:A3,B1:B3)", "9"},
      {"=SUMXMY2({1,2,3},{1,2,4})", "1"},
      {"=SUMXMY2(A1:A3,B1:B2)", "#N/A"},
  });
}

// A value written in the formula counts as its number (TRUE 1, "3" 3); in a cell only a number
// counts, as SUM reads them.
TEST(ArgumentKinds, ListsReadWrittenValuesAsSumDoes) {
  expect_all({
      {"=SUMSQ(TRUE,\"3\")", "10"},
      {"=SUMSQ(C1,C2,2)", "4"},
      {"=SUMSQ(\"x\")", "#VALUE!"},
      {"=MULTINOMIAL(\"2\",3)", "10"},
      {"=MULTINOMIAL(TRUE,3)", "4"},
      {"=MULTINOMIAL(100,71)", "1.5635474518259878e+49"},
      {"=MULTINOMIAL(2000,2000)", "#NUM!"},
      {"=SKEW.P(1,2,TRUE,\"10\")", "1.1153956691074054"},
      {"=SKEW.P(1,2,10,C1)", "0.674555484545766"},
      {"=MODE.MULT(\"2\",2,3)", "2"},
  });
}

// MULTINOMIAL reads as LCM and GCD do: a cell given alone counts as its value written in the
// formula, while a range's texts are passed over and an empty cell is no number.
TEST(ArgumentKinds, MultinomialReadsCellsAsLcmDoes) {
  expect_all({
      {"=MULTINOMIAL(C1,C2,3)", "140"},
      {"=MULTINOMIAL(A2,3)", "#VALUE!"},
      {"=MULTINOMIAL(A1:A3)", "4"},
      {"=MULTINOMIAL(C3,2,1)", "3"},
  });
}

// A count below zero is refused for its sign before it is made whole; a count too large for
// the result is #NUM!.
TEST(ArgumentKinds, CountsBelowZeroAreRefusedBeforeTruncation) {
  expect_all({
      {"=COMBIN(-0.5,0)", "#NUM!"},
      {"=COMBIN(10,-0.5)", "#NUM!"},
      {"=COMBIN(10.9,3)", "120"},
      {"=COMBIN(2000,1000)", "#NUM!"},
      {"=PERMUT(-0.5,0)", "#NUM!"},
      {"=COMBINA(2,-0.5)", "#NUM!"},
      {"=PERMUTATIONA(-0.5,2)", "#NUM!"},
      {"=MULTINOMIAL(-0.5,3)", "#NUM!"},
      {"=BINOM.INV(-0.5,0.5,0.5)", "#NUM!"},
      {"=FACT(-0.5)", "#NUM!"},
      {"=FACT(-1E-12)", "#NUM!"},
      {"=FACT(0.5)", "1"},
      {"=BINOM.DIST(0,-0.5,0,FALSE)", "#NUM!"},
      {"=BINOM.DIST(0,0.5,0,FALSE)", "1"},
      {"=BINOM.DIST.RANGE(-0.5,0.5,0)", "#NUM!"},
      {"=BINOM.DIST.RANGE(4,0.5,-0.5)", "#NUM!"},
      {"=BINOM.DIST.RANGE(4,0.5,0,-0.5)", "#NUM!"},
  });
}

// A coefficient is taken from its shorter side: its value is found where the terms on the way
// from the longer side pass the largest float.
TEST(ArgumentKinds, CombinationsComeFromTheShorterSide) {
  expect_all({
      {"=COMBIN(2000,1999)", "2000"},
      {"=COMBIN(1030,1028)", "529935"},
      {"=COMBIN(2000,2000)", "1"},
      {"=COMBIN(10.9,9.9)", "10"},
      {"=PERMUT(2000,1999)", "#NUM!"},
  });
}

// Probabilities of 0 and 1 are the ends of the distributions, not outside them.
TEST(ArgumentKinds, DiscreteDistributionsTakeTheirEnds) {
  expect_all({
      {"=BINOM.INV(10,0.5,1)", "10"},
      {"=BINOM.INV(10,0.5,0)", "0"},
      {"=BINOM.INV(10,0,0.5)", "0"},
      {"=BINOM.INV(10,1,0.5)", "10"},
      {"=CRITBINOM(10,0.5,1)", "10"},
      {"=BINOM.INV(10,0.5,1.01)", "#NUM!"},
      {"=BINOM.INV(10,-0.01,0.5)", "#NUM!"},
      {"=NEGBINOM.DIST(10,5,0,FALSE)", "0"},
      {"=NEGBINOM.DIST(10,5,0,TRUE)", "0"},
      {"=NEGBINOM.DIST(0,5,1,FALSE)", "1"},
      {"=NEGBINOM.DIST(3,5,1,FALSE)", "0"},
      {"=NEGBINOM.DIST(3,5,1,TRUE)", "1"},
      {"=NEGBINOM.DIST(3,5,1.1,TRUE)", "#NUM!"},
  });
}

// BESSELK as both other spreadsheets compute it (their polynomial K0 and K1, about eight
// digits), the order truncated toward zero.
TEST(ArgumentKinds, BesselKAsTheOtherSpreadsheetsComputeIt) {
  expect_all({
      {"=BESSELK(1.5,1)", "0.2773878036027019"},
      {"=BESSELK(1,0)", "0.4210244416821912"},
      {"=BESSELK(2.5,1)", "0.07389081565026694"},
      {"=BESSELK(1.5,-0.5)", "0.21380556576365017"},
      {"=BESSELK(3,4)", "0.30585121054817827"},
      {"=BESSELK(0,1)", "#NUM!"},
      {"=BESSELK(1,-1)", "#NUM!"},
      {"=BESSELK(1,101)", "#NUM!"},
  });
}

// A truth value is no complex number nor power, written or in a cell; a number is.
TEST(ArgumentKinds, ComplexFunctionsRefuseTruthValues) {
  expect_all({
      {"=IMABS(TRUE)", "#VALUE!"},
      {"=IMREAL(C2)", "#VALUE!"},
      {"=IMSUM(\"1+i\",TRUE)", "#VALUE!"},
      {"=IMPOWER(TRUE,2)", "#VALUE!"},
      {"=IMABS(3)", "3"},
      {"=IMPOWER(\"i\",TRUE)", "#VALUE!"},
      {"=IMPOWER(\"i\",1)", "\"6.12323399573677E-17+i\""},
  });
}

// The functions the other widely used spreadsheet took over from its analysis add-in read a
// truth value, written or in a cell, as no number (#VALUE!), where its own functions read 1; an
// error value before it still wins, and a number text or an empty cell still reads as a number.
TEST(ArgumentKinds, AddInFunctionsRefuseTruthValues) {
  expect_all({
      {"=EOMONTH(45000,C2)", "#VALUE!"},
      {"=EDATE(C2,1)", "#VALUE!"},
      {"=EDATE(45000,FALSE)", "#VALUE!"},
      {"=EDATE(45000,C1)", "45092"},
      {"=EDATE(45000,C3)", "45000"},
      {"=EDATE(NA(),C2)", "#N/A"},
      {"=EDATE(45000,1=1)", "#VALUE!"},
      {"=INDEX(EDATE(45000,{1,TRUE}),1,1)", "45031"},
      {"=INDEX(EDATE(45000,{1,TRUE}),1,2)", "#VALUE!"},
      {"=WORKDAY(45000,C2)", "#VALUE!"},
      {"=NETWORKDAYS(C2,45000)", "#VALUE!"},
      {"=WEEKNUM(45000,C2)", "#VALUE!"},
      {"=YEARFRAC(45000,45300,C2)", "#VALUE!"},
      {"=COUPNUM(45000,47000,2,C2)", "#VALUE!"},
      {"=PRICEDISC(45000,45300,0.05,100,C2)", "#VALUE!"},
      {"=TBILLPRICE(45000,45100,C2)", "#VALUE!"},
      {"=DOLLARFR(1.125,C2)", "#VALUE!"},
      {"=EFFECT(0.1,C2)", "#VALUE!"},
      {"=CUMIPMT(0.05,10,1000,1,5,C2)", "#VALUE!"},
      {"=XNPV(C2,{-100,110},{45000,45365})", "#VALUE!"},
      {"=DELTA(C2,1)", "#VALUE!"},
      {"=GESTEP(C2)", "#VALUE!"},
      {"=DEC2BIN(C2)", "#VALUE!"},
      {"=BIN2DEC(C2)", "#VALUE!"},
      {"=ERF(C2)", "#VALUE!"},
      {"=BESSELJ(1.5,C2)", "#VALUE!"},
      {"=CONVERT(C2,\"m\",\"ft\")", "#VALUE!"},
      {"=ISEVEN(C2)", "#VALUE!"},
      {"=ISODD(B3:B3)", "#VALUE!"},
      {"=ISODD(C1)", "TRUE"},
      // ACCRINT's calc_method is a truth value.
      {"=ACCRINT(39508,39691,39569,0.1,1000,2,0,C2)", "16.666666666666664"},
      // The spreadsheet's own functions read it as 1.
      {"=EDATE(45000,1)=EDATE(45000,B1-3)", "TRUE"},
      {"=DAYS(45000,C2)", "44999"},
      {"=WEEKDAY(C2)", "1"},
      {"=PMT(0.05,10,1000,0,C2)", "-123.33769044329209"},
      {"=BITAND(C2,3)", "1"},
  });
}

// Dates before the first serial are refused where whole days are counted; an empty format
// shows nothing.
TEST(ArgumentKinds, DateAndFormatArguments) {
  expect_all({
      {"=NETWORKDAYS(-1,45366)", "#NUM!"},
      {"=NETWORKDAYS(45292,-0.5)", "#NUM!"},
      {"=NETWORKDAYS(45292,45366)", "55"},
      {"=TEXT(1.5,)", "\"\""},
      {"=TEXT(1.5,C3)", "\"\""},
      {"=TEXT(1.5,\"\")", "\"\""},
      {"=TEXT(TRUE,\"\")", "\"TRUE\""},
  });
}

// A payment whose growth factor (1 + rate)^nper is past the largest number is #NUM!.
TEST(ArgumentKinds, PaymentsOfHugeTerms) {
  expect_all({
      {"=PMT(0.05,20000,1000)", "#NUM!"},
      {"=PMT(0.05,1E10,1000)", "#NUM!"},
      {"=PMT(0.05,14000,1000)", "-50"},
      {"=PMT(-0.05,20000,1000)", "0"},
      {"=PMT(1E-10,1E12,1000)", "-1.0000000000000001e-07"},
  });
}

}  // namespace
}  // namespace velmora_formula::testing
