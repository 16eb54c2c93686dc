// Everyday formulas, family by family, against LibreOffice: openpyxl writes the cases beside
// a little data, LibreOffice (headless, its own profile) computes them, and our xlsx reader's
// recalculation computes them too. Each case gives our value and, where LibreOffice and the
// other widely used spreadsheet answer differently from each other, LibreOffice's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formula_values_util.h"
#include "interop_util.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/ooxml/xlsx_reader.h"

namespace velmora_ooxml::xlsx {
namespace {

namespace fs = std::filesystem;
using interop::quote;
using interop::same;
using interop::write_file;

struct Case {
  const char* formula;  // as the file stores it (new functions with their _xlfn. prefix)
  const char* ours;
  const char* libreoffice = nullptr;  // only where it differs from ours on purpose
};

struct Family {
  const char* name;
  std::vector<Case> cases;
};

// The data every case reads. B2 1, C2 "n/a", D2 3, E2 the text "3", F2 TRUE, H2 #DIV/0!,
// I2 the text "TRUE", J2 the text "1,234", K2 the text "2024-03-15", M2 the text "1,5";
// L2 and N2 empty. R1:W7 a small database (a second "Height" column), R14:R15 its criteria
// (Tree = Apple), Y1 "Profit", Y2 3. AA1:AB6 pairs with a text or an empty cell on one side
// (1 2; 2 4.5; 3 -; "t" 7; 5 9; 6 "9"), AD1:AD6 1 2 #DIV/0! 4 5 6, AE1:AF3 pairs behind a TRUE.
// AH1:AU3 and AH20:AM22 criteria ranges for the database R1:W7: rows are alternatives, columns
// all hold.
// A second sheet, Bob's, holds A1 7 and B2 8.
// AH17:AI18 computed criteria (a formula over the first record) under an empty header and under
// a header that names no field. AG9:AG11 the texts "12:30", "(5)" and "1 1/2". X2:X101 the
// numbers 1 to 100 with texts, truth values and empty cells among them, Z2:Z101 r1 to r100. AJ9
// 0.1+0.2 and AJ10 1-0.9, each a bit away from 0.3 and 0.1. AK9:AK11 differences that cancel:
// AJ9-0.3, 0.1+0.2-0.3 and (AJ9-0.3)*1; AK12:AK14 "x", an empty cell and a formula's "";
// AK15:AK17 numbers shown as 0.00%, #,##0.00 and 0.00;[Red]-0.00. Columns AN and AP are 13.5
// and 10.71 characters wide (12.79 and 10 shown). Names: Heights P!$S$2:$S$7; RowB2 and
// Second_Row P!A$2, RelSum SUM(P!A$2:C$2), RowOf ROW(P!$A1) and ColOf COLUMN(P!A$1),
// relative as seen from A1; Dbl P!$B$2*2; Isect P!$B$2:$D$2 P!$C$2:$E$2; Dup 2, P's own.
// AR200:AS205 a database whose Key holds a, an empty cell, a formula's "", 0 and b beside Val 1, 2,
// 4, 8, 16; AT200:AT201 and AU200:AU201 the criteria "=" and "<>" alone under Key.
const char* kFixture = R"PY(
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "P"
for k, v in {"B2": 1, "C2": "n/a", "D2": 3, "E2": "3", "F2": True, "H2": "=1/0", "I2": "TRUE",
             "J2": "1,234", "K2": "2024-03-15", "M2": "1,5", "Y1": "Profit", "Y2": 3,
             "R14": "Tree", "R15": "Apple", "AG9": "12:30", "AG10": "(5)", "AG11": "1 1/2", "AJ9": "=0.1+0.2", "AJ10": "=1-0.9",
             "AK9": "=AJ9-0.3", "AK10": "=0.1+0.2-0.3", "AK11": "=(AJ9-0.3)*1", "AK12": "x", "AK14": '=""',
             "AK15": 1, "AK16": 1, "AK17": -1}.items():
    ws[k] = v
for k, f in {"AK15": "0.00%", "AK16": "#,##0.00", "AK17": "0.00;[Red]-0.00"}.items():
    ws[k].number_format = f
rows = [["Tree", "Height", "Age", "Yield", "Profit", "Height"], ["Apple", 18, 20, 14, 105, "x"],
        ["Pear", 12, 12, 10, 96, "y"], ["Cherry", 13, 14, 9, 105, "z"], ["Apple", 14, 15, 10, 75, "w"],
        ["Pear", 9, 8, 8, 76.8, "v"], ["Apple", 8, 9, 6, 45, "u"]]
for r, row in enumerate(rows):
    for c, v in enumerate(row):
        ws.cell(row=r + 1, column=18 + c, value=v)
for i, (x, y, e) in enumerate([(1, 2, 1), (2, 4.5, 2), (3, None, "=1/0"), ("t", 7, 4), (5, 9, 5), (6, "9", 6)]):
    ws.cell(row=i + 1, column=27, value=x); ws.cell(row=i + 1, column=28, value=y); ws.cell(row=i + 1, column=30, value=e)
for i, (b, n) in enumerate([(True, 5), (1, 3), (2, 4)]):
    ws.cell(row=i + 1, column=31, value=b); ws.cell(row=i + 1, column=32, value=n)
crit = {"AH1": "Tree", "AI1": "Height", "AH2": "Apple", "AI2": ">10", "AH3": "Pear",
        "AK1": "Height", "AL1": "Height", "AK2": ">8", "AL2": "<14", "AN1": "Tree", "AN2": "P*", "AP1": "Tree",
        "AQ1": "Tree", "AQ2": "<>Apple", "AS1": "Tree", "AS2": "?ear", "AT1": "Age", "AT2": ">=12", "AT3": "<9",
        "AU1": "Tree", "AU2": "a", "AH18": "=S2>12", "AI17": "Tall", "AI18": "=S2>12",
        "AH20": "Height", "AH21": "=9*2", "AI20": "Profit", "AI21": ">=96", "AI22": "<50", "AJ20": "tree",
        "AJ21": "PEAR", "AK20": "Height", "AK21": "<>", "AL20": "Tree", "AL21": "<B", "AM20": "Tree", "AM21": "*e*"}
for k, v in crit.items():
    ws[k] = v
for r, (k, v) in enumerate([("Key", "Val"), ("a", 1), (None, 2), ('=""', 4), (0, 8), ("b", 16)]):
    ws.cell(row=r + 200, column=44, value=k); ws.cell(row=r + 200, column=45, value=v)
for k, v in {"AT200": "Key", "AT201": '="="', "AU200": "Key", "AU201": "<>"}.items():
    ws[k] = v
for i, f in enumerate(open(sys.argv[2], encoding="utf-8").read().splitlines()):
    ws.cell(row=30 + i, column=2, value="=" + f)
for r in range(1, 101):
    v = str(r) if r % 10 == 3 else True if r % 17 == 0 else "t%d" % r if r % 29 == 0 else None if r % 23 == 0 else r
    if v is not None:
        ws.cell(row=r + 1, column=24, value=v)
    ws.cell(row=r + 1, column=26, value="r%d" % r)
ws.column_dimensions["AN"].width = 13.5; ws.column_dimensions["AP"].width = 10.7109375
q = wb.create_sheet("Bob's"); q["A1"] = 7; q["B2"] = 8
from openpyxl.workbook.defined_name import DefinedName
wb.defined_names.append(DefinedName("Heights", attr_text="P!$S$2:$S$7"))
for name, text, local in [("RowB2", "P!A$2", None), ("Second_Row", "P!A$2", None),
                          ("RelSum", "SUM(P!A$2:C$2)", None), ("RowOf", "ROW(P!$A1)", None),
                          ("ColOf", "COLUMN(P!A$1)", None), ("Dbl", "P!$B$2*2", None),
                          ("Isect", "P!$B$2:$D$2 P!$C$2:$E$2", None), ("Dup", "2", 0)]:
    d = DefinedName(name, attr_text=text)
    if local is not None:
        d.localSheetId = local
    wb.defined_names.append(d)
wb.save(sys.argv[1])
)PY";

const std::vector<Family>& families() {
  static const std::vector<Family> all = {
      {"numbers of references",
       {{"SUM(B2,C2,D2)", "4"},
        {"SUM(B2,E2)", "1"},
        {"SUM(B2,H2)", "#DIV/0!"},
        {"SUM(\"x\",2)", "#VALUE!"},
        {"SUM(\"3\",2)", "5", "#VALUE!"},
        {"AVERAGE(B2,C2,D2)", "2"},
        {"AVERAGE(C2)", "#DIV/0!"},
        {"COUNT(B2,C2,D2,E2)", "2"},
        {"COUNT(\"x\",1)", "1"},
        {"COUNT(\"3\",1)", "2"},
        {"COUNT(1/0,1)", "1"},
        {"MIN(C2,D2)", "3"},
        {"MIN(C2)", "0"},
        {"PRODUCT(B2,C2,D2)", "3"},
        {"STDEV(B2,C2,D2)", "1.4142135623731"},
        {"MEDIAN(B2,C2,D2)", "2"},
        {"SUMSQ(B2,C2,D2)", "10"}}},
      // LibreOffice's ERROR.TYPE has no number for #NULL!; the other program answers 1.
      {"error codes named in a formula",
       {{"ERROR.TYPE(#NULL!)", "1", "#N/A"},
        {"TYPE(#NULL!)", "16"},
        {"ISERR(#NULL!)", "TRUE"},
        {"ISERROR(#NULL!)", "TRUE"},
        {"IFERROR(#NULL!,2)", "2"},
        {"ERROR.TYPE(#DIV/0!)", "2"}}},
      {"truth values of references",
       {{"AND(C2,TRUE)", "TRUE"},
        {"AND(I2)", "#VALUE!"},
        {"OR(I2,FALSE)", "FALSE"},
        {"OR(C2,I2,B2)", "TRUE"},
        {"_xlfn.XOR(C2,TRUE)", "TRUE"},
        {"_xlfn.XOR(I2,TRUE,TRUE)", "FALSE"},
        {"AND(L2)", "#VALUE!"},
        {"OR(H2,TRUE)", "#DIV/0!"}}},
      {"number texts",
       {{"\"1,234\"+1", "1235"},
        {"\"1,5\"+1", "#VALUE!"},
        {"-J2", "-1234"},
        {"-M2", "#VALUE!"},
        {"\"1,234.5\"+0", "1234.5"},
        {"\"12,345,678\"+0", "12345678"},
        {"\"1,23\"+0", "#VALUE!"},
        {"\"$1,000\"+0", "1000"},
        {"\"50%\"+0", "0.5"},
        {"\" 42 \"+0", "42"},
        {"SQRT(\"1,5\")", "#VALUE!"},
        {"VALUE(\"1,234\")", "1234"},
        {"SUM(\"1,234\",1)", "1235", "#VALUE!"}}},
      {"date texts",
       {{"DAY(\"2024-03-15\")", "15"},
        {"MONTH(\"2024-03-15\")", "3"},
        {"DAY(\"3/15/2024\")", "15"},
        {"WEEKDAY(\"2024-03-15\")", "6"},
        {"DAY(K2)", "15"},
        {"K2+0", "45366"},
        {"EDATE(\"2024-01-31\",1)", "45351"},
        {"DAY(\"x\")", "#VALUE!"}}},
      {"comparisons",
       {{"\"1\">1", "TRUE"},
        {"\"1\">=1", "TRUE"},
        {"\"1\"<1", "FALSE"},
        {"\"1\"<=1", "FALSE"},
        {"\"1\"=1", "FALSE"},
        {"\"1\"<>1", "TRUE"},
        {"\"a\">1", "TRUE"},
        {"1<\"0\"", "TRUE"},
        {"\"10\"<\"9\"", "TRUE"},
        {"\"b\">\"A\"", "TRUE"},
        {"L2<1", "TRUE"},
        {"L2<\"a\"", "TRUE"},
        {"L2=\"\"", "TRUE"}}},
      {"steps of FLOOR and CEILING",
       {{"FLOOR(7.1,0.1)", "7.1"},
        {"FLOOR(0.3,0.1)", "0.3"},
        {"FLOOR(1.15,0.05)", "1.15"},
        {"FLOOR(4.35,0.05)", "4.35"},
        {"CEILING(0.7,0.1)", "0.7"},
        {"CEILING(7.1,0.1)", "7.1"},
        {"FLOOR(-7.1,-0.1)", "-7.1"},
        {"CEILING(-0.7,-0.1)", "-0.7"},
        {"CEILING(-5.5,1)", "-5"},
        {"FLOOR(0.29999,0.1)", "0.2"},
        {"CEILING(0.30001,0.1)", "0.4"},
        {"FLOOR(5,-1)", "#NUM!"},
        {"FLOOR(0,0)", "0"},
        {"CEILING(10,1E-307)", "10"},
        {"CEILING(7.1,-1E-307)", "#NUM!"},
        {"MROUND(7.1,0.1)", "7.1"},
        {"MROUND(0.25,0.1)", "0.3"},
        {"MROUND(1.15,0.05)", "1.15"},
        {"_xlfn.CEILING.PRECISE(0.7,0.1)", "0.7"},
        {"_xlfn.FLOOR.PRECISE(7.1,0.1)", "7.1"},
        {"ISO.CEILING(0.7,0.1)", "0.7"},
        {"EVEN(2.0000000000000004)", "2"},
        {"ODD(1.0000000000000002)", "1"}}},
      {"REPT",
       {{"LEN(REPT(\"a\",2000))", "2000"},
        {"LEN(REPT(\"ab\",16383))", "32766"},
        {"LEN(REPT(\"a\",32767))", "32767"},
        {"LEN(REPT(\"ab\",16384))", "#VALUE!", "32768"},
        {"REPT(\"a\",-1)", "#VALUE!", "#NUM!"},
        {"REPT(\"ab\",2.9)", "abab"},
        {"LEN(REPT(\"\",100000))", "0"}}},
      {"database fields",
       {{"DCOUNT(R1:W7,V1:W1,R14:R15)", "#VALUE!"},
        {"DGET(R1:W7,V1:W1,R14:R15)", "#VALUE!"},
        {"DPRODUCT(R1:W7,V1:W1,R14:R15)", "#VALUE!"},
        {"DSUM(R1:W7,V1:V2,R14:R15)", "#VALUE!"},
        {"DMAX(R1:W7,{\"Profit\",\"Age\"},R14:R15)", "#VALUE!"},
        {"DSUM(R1:W7,V1,R14:R15)", "225"},
        {"DSUM(R1:W7,\"Profit\",R14:R15)", "225"},
        {"DSUM(R1:W7,5,R14:R15)", "225"},
        {"DSUM(R1:W7,Y1,R14:R15)", "225"},
        {"DSUM(R1:W7,Y2,R14:R15)", "44"},
        {"DSUM(R1:W7,\"Nope\",R14:R15)", "#VALUE!"},
        {"DSUM(R1:W7,\"5\",R14:R15)", "#VALUE!"}}},
      // The sheet holds 1048576 rows and 16384 columns; R:R holds 9 values (none of them "x").
      {"whole columns and rows",
       {{"ROWS(C:C)", "1048576"},
        {"COLUMNS(14:14)", "16384"},
        {"ROWS($AB:$AAA)", "1048576"},
        {"COLUMNS(C:E)", "3"},
        {"ROWS(3:5)", "3"},
        {"COUNTIF(R:R,\"<>Apple\")", "1048572"},
        {"COUNTIF(R:R,\"\")", "1048567"},
        {"COUNTIF(R:R,\"=\")", "1048567"},
        {"COUNTIF(R:R,\"<>\")", "9"},
        {"COUNTIF(R:S,\"<>Apple\")", "2097148"},
        {"COUNTIF(A:A,\"<>x\")", "1048576"},
        {"COUNTIFS(R:R,\"<>Pear\",S:S,\"<>x\")", "1048574"},
        {"COUNTIFS(R:R,\"<>Pear\",S:S,\">10\")", "3"},
        {"COUNTBLANK(R:R)", "1048567"},
        {"COUNTBLANK(1:1)", "16362"},
        // LibreOffice counts a whole row only to its last used column here.
        {"COUNTIF(1:1,\"<>x\")", "16384", "47"},
        {"SUMIF(R:R,\"<>Apple\",S:S)", "34"},
        {"AVERAGEIF(R:R,\"\",S:S)", "#DIV/0!"}}},
      // Complete pairs of AA1:AB6: (1, 2), (2, 4.5), (5, 9).
      {"paired statistics",
       {{"CORREL(AA1:AA6,AB1:AB6)", "0.993098959085616"},
        {"PEARSON(AA1:AA6,AB1:AB6)", "0.993098959085616"},
        {"RSQ(AA1:AA6,AB1:AB6)", "0.986245542536933"},
        {"SLOPE(AB1:AB6,AA1:AA6)", "1.69230769230769"},
        {"INTERCEPT(AB1:AB6,AA1:AA6)", "0.653846153846155"},
        {"STEYX(AB1:AB6,AA1:AA6)", "0.588348405414559"},
        {"COVAR(AA1:AA6,AB1:AB6)", "4.88888888888889"},
        {"_xlfn.COVARIANCE.P(AA1:AA6,AB1:AB6)", "4.88888888888889"},
        {"_xlfn.COVARIANCE.S(AA1:AA6,AB1:AB6)", "7.33333333333333"},
        {"FORECAST(4,AB1:AB6,AA1:AA6)", "7.42307692307692"},
        {"_xlfn.FORECAST.LINEAR(4,AB1:AB6,AA1:AA6)", "7.42307692307692"},
        {"_xlfn.T.TEST(AA1:AA6,AB1:AB6,2,1)", "0.101973489866125"},
        {"TTEST(AA1:AA6,AB1:AB6,1,1)", "0.0509867449330627"},
        {"_xlfn.T.TEST(AA1:AA6,AB1:AB5,2,2)", "0.231604487933034"},
        {"PEARSON({1,2,3},{2,4,7})", "0.993399267798783"},
        // A truth value in a cell is no number: LibreOffice reads TRUE as 1.
        {"PEARSON(AE1:AE3,AF1:AF3)", "1", "0"},
        {"SLOPE(AF1:AF3,AE1:AE3)", "1", "0"},
        // Lists of different sizes: LibreOffice reports an invalid argument.
        {"CORREL(AA1:AA6,AB1:AB5)", "#N/A", "#NUM!"},
        {"SLOPE(AB1:AB5,AA1:AA6)", "#N/A", "#NUM!"},
        {"COVAR(AA1:AA6,AB1:AB5)", "#N/A", "#NUM!"},
        {"STEYX(AB1:AB5,AA1:AA6)", "#N/A", "#NUM!"},
        {"_xlfn.T.TEST(AA1:AA6,AB1:AB5,2,1)", "#N/A", "#NUM!"},
        {"CORREL({1,2,3},{2,4})", "#N/A", "#NUM!"},
        {"CORREL(AA1:AA6,AD1:AD6)", "#DIV/0!"},
        {"PEARSON(AA1:AA6,AD1:AD6)", "#DIV/0!"},
        {"RSQ(AD1:AD6,AA1:AA6)", "#DIV/0!"},
        {"COVAR(AD1:AD6,AA1:AA6)", "#DIV/0!"},
        {"SLOPE(AD1:AD6,AA1:AA6)", "#DIV/0!"},
        {"FORECAST(4,AD1:AD6,AA1:AA6)", "#DIV/0!"}}},
      // Where both programs refuse an argument, LibreOffice names its refusal an invalid
      // argument (Err:502, read here as #NUM!).
      {"argument rules",
       {{"LEFT(\"abc\",-1)", "#VALUE!", "#NUM!"},
        {"RIGHT(\"abc\",-1)", "#VALUE!", "#NUM!"},
        {"MID(\"abc\",1,-1)", "#VALUE!", "#NUM!"},
        {"ODD(1E19)", "1e+19"},
        {"EVEN(-1E19)", "-1e+19"},
        {"ODD(2^53+1)", "9007199254740992"},
        {"DATEVALUE(\"June 9, 1969\")", "25363"},
        {"DATEVALUE(\"Sep 9, 1969\")", "25455"},
        {"DATEVALUE(\"June 31, 1969\")", "#VALUE!", "#NUM!"},
        {"TEXT(0.75,\"h:mm a/p\")", "6:00 p"},
        {"TEXT(0.25,\"h am/pm\")", "6 AM"},
        {"TYPE({1,2})", "64"},
        {"TYPE(TRANSPOSE({1,2}))", "64"},
        {"_xlfn.SWITCH(1,2,3,1/0,5)", "#DIV/0!"},
        {"_xlfn.SWITCH(1/0,1,2,3)", "#DIV/0!"},
        {"_xlfn.SWITCH(2,2,3,1/0,5)", "3"},
        {"BETADIST(0.5,2,3)", "0.6875"},
        {"BETADIST(1.5,2,3,1,2)", "0.6875"},
        {"BETADIST(2,2,3,1,2)", "1"},
        {"TBILLPRICE(DATE(2024,1,1),DATE(2024,12,30),1.2)", "#NUM!"},
        {"_xlfn.BITAND(2^48,3)", "#NUM!"},
        {"_xlfn.BITRSHIFT(2^48,1)", "#NUM!"},
        {"_xlfn.BITAND(2^48-1,3)", "3"},
        {"_xlfn.BITLSHIFT(2^47,1)", "281474976710656"},
        {"FLOOR(\" 2024-01-10 \",1)", "#VALUE!", "45301"},
        {"FLOOR(\" 2024-01-10 \",-1)", "#VALUE!", "#NUM!"},
        {"CEILING(\" 2024-01-10 \",-1)", "#VALUE!", "#NUM!"},
        // B30 holds the first case's formula, C30 a value.
        {"_xlfn.FORMULATEXT(OFFSET(B30,0,0))", "=SUM(B2,C2,D2)"},
        {"_xlfn.ISFORMULA(INDIRECT(\"B30\"))", "TRUE"},
        {"_xlfn.ISFORMULA(OFFSET(C30,0,0))", "FALSE"},
        {"_xlfn.FORMULATEXT(INDIRECT(\"C30\"))", "#N/A"}}},
      {"references by text, name and index",
       {{"SUM(INDIRECT(\"Heights\"))", "74"},
        {"ROWS(INDIRECT(\"heights\"))", "6"},
        {"SUM(INDIRECT(\"C19\",FALSE))", "74"},
        {"COLUMNS(INDIRECT(\"C2:C4\",FALSE))", "3"},
        {"SUM(INDIRECT(\"R4\",FALSE))", "152"},
        {"SUM(INDEX(S2:T3,2))", "24"},
        {"COUNT(INDEX(R2:V7,3))", "4"}}},
      {"database criteria",
       {{"DCOUNT(R1:W7,\"Height\",AH1:AI3)", "4"},
        {"DSUM(R1:W7,\"Yield\",AH1:AI3)", "42"},
        {"DSUM(R1:W7,\"Profit\",AK1:AL2)", "277.8"},
        {"DCOUNT(R1:W7,\"Age\",AK1:AL2)", "3"},
        {"DSUM(R1:W7,\"Profit\",AN1:AN2)", "172.8"},
        {"DSUM(R1:W7,\"Profit\",AP1:AP2)", "502.8"},
        {"DCOUNTA(R1:W7,\"Tree\",AP1:AP2)", "6"},
        {"DSUM(R1:W7,\"Profit\",AQ1:AQ2)", "277.8"},
        {"DSUM(R1:W7,\"Profit\",AS1:AS2)", "172.8"},
        {"DSUM(R1:W7,\"Profit\",AT1:AT3)", "457.8"},
        // A text matches whole cells, as LibreOffice matches by default.
        {"DSUM(R1:W7,\"Profit\",AU1:AU2)", "0"},
        {"DGET(R1:W7,\"Profit\",AS1:AS2)", "#NUM!"},
        {"DAVERAGE(R1:W7,\"Yield\",AH1:AI3)", "10.5"},
        {"DMAX(R1:W7,\"Profit\",AK1:AL2)", "105"},
        {"DMIN(R1:W7,\"Profit\",AQ1:AQ2)", "76.8"},
        {"DPRODUCT(R1:W7,\"Age\",AT1:AT3)", "403200"},
        {"DSTDEV(R1:W7,\"Yield\",AH1:AI3)", "2.51661147842358"},
        {"DVARP(R1:W7,\"Yield\",AH1:AI3)", "4.75"},
        {"DCOUNT(R1:W7,,AH1:AI3)", "4"},
        {"DCOUNTA(R1:W7,,AQ1:AQ2)", "3"},
        // A computed criterion: LibreOffice refuses the header that names no field, the other
        // program evaluates the formula record by record; ours matches no record.
        {"DSUM(R1:W7,\"Profit\",AH17:AH18)", "0", "#VALUE!"},
        {"DCOUNT(R1:W7,\"Age\",AI17:AI18)", "0", "#VALUE!"},
        // Criteria computed by a formula, comparisons on several rows, a header and a text in
        // other letter case, a non-empty test, wildcards inside, a fractional field number.
        {"DSUM(R1:W7,\"Profit\",AH20:AH21)", "105"},
        {"DSUM(R1:W7,\"Age\",AI20:AI22)", "55"},
        {"DVAR(R1:W7,\"Profit\",AJ20:AJ21)", "184.32"},
        {"DCOUNTA(R1:W7,\"Height\",AK20:AK21)", "6"},
        {"DSUM(R1:W7,\"Profit\",AL20:AL21)", "225"},
        {"DSTDEVP(R1:W7,\"Height\",AM20:AM21)", "3.29983164553722"},
        {"DSUM(R1:W7,2.7,AH1:AI3)", "53"},
        {"DSUM(R1:W7,\"profit\",AH1:AI3)", "352.8"},
        // One record has no spread: the other program divides by zero.
        {"DSTDEV(R1:W7,\"Profit\",AH20:AH21)", "#DIV/0!", "#NUM!"},
        // "=" alone selects empty fields and a formula's "", "<>" alone the rest; DCOUNTA
        // counts no "" (LibreOffice does).
        {"DSUM(AR200:AS205,2,AT200:AT201)", "6"},
        {"DSUM(AR200:AS205,2,AU200:AU201)", "25"},
        {"DCOUNT(AR200:AS205,2,AT200:AT201)", "2"},
        {"DCOUNTA(AR200:AS205,1,AT200:AT201)", "0", "1"}}},
      // A count below 0 by any amount is refused before it is made whole.
      {"counts below zero",
       {{"_xlfn.POISSON.DIST(-0.000001,5,TRUE)", "#NUM!"},
        {"POISSON(-0.5,2,FALSE)", "#NUM!"},
        {"POISSON(0.5,2,FALSE)", "0.135335283236613"},
        {"_xlfn.BINOM.DIST(-0.5,10,0.3,FALSE)", "#NUM!"},
        {"BINOMDIST(-0.000001,10,0.3,TRUE)", "#NUM!"},
        {"_xlfn.BINOM.DIST(2.7,10,0.3,FALSE)", "0.2334744405"},
        {"_xlfn.NEGBINOM.DIST(-0.5,3,0.4,TRUE)", "#NUM!"},
        {"_xlfn.HYPGEOM.DIST(-0.5,4,8,20,TRUE)", "#NUM!"},
        {"HYPGEOMDIST(-0.5,4,8,20)", "#NUM!"},
        {"COMBIN(-0.5,0)", "#NUM!"},
        {"COMBIN(10,-0.5)", "#NUM!"},
        {"PERMUT(-0.5,0)", "#NUM!"},
        {"_xlfn.COMBINA(2,-0.5)", "#NUM!"},
        {"_xlfn.PERMUTATIONA(-0.5,2)", "#NUM!"},
        {"_xlfn.BINOM.INV(-0.5,0.5,0.5)", "#NUM!"},
        {"COMBIN(2000,1000)", "#NUM!"},
        // LibreOffice makes the count whole first.
        {"MULTINOMIAL(-0.5,3)", "#NUM!", "1"}}},
      // An argument left out is 0 (FALSE) in every list; the empty cell L2 is passed over.
      {"omitted arguments",
       {{"AVERAGE(1,,3)", "1.33333333333333"},
        {"AVERAGE(1,L2,3)", "2"},
        {"COUNT(1,)", "2"},
        {"COUNTA(1,,TRUE)", "3"},
        {"MIN(1,)", "0"},
        {"MAX(-1,)", "0"},
        {"DEVSQ(1,2,,4)", "8.75"},
        {"AVEDEV(1,,3)", "1.11111111111111"},
        {"MEDIAN(3,1,)", "1"},
        {"STDEVP(2,)", "1"},
        {"PRODUCT(2,,3)", "0"},
        {"MINA(1,,3)", "0"},
        {"AND(TRUE,)", "FALSE"},
        {"OR(FALSE,)", "FALSE"}}},
      // Complete pairs of AA1:AB6: (1, 2), (2, 4.5), (5, 9).
      {"paired sums of squares",
       {{"SUMX2MY2(AA1:AA6,AB1:AB6)", "-75.25"},
        {"SUMX2PY2(AA1:AA6,AB1:AB6)", "135.25"},
        // LibreOffice subtracts the lists whole first, so a text on either side fails.
        {"SUMXMY2(AA1:AA6,AB1:AB6)", "23.25", "#VALUE!"},
        {"SUMXMY2(AA1:AA6,AB1:AB5)", "#N/A", "#VALUE!"}}},
      // Values written in the formula count as their numbers; E2 (the text "3") and F2 (TRUE)
      // in cells do not.
      {"lists of written values",
       {{"MULTINOMIAL(\"2\",3)", "10"},
        {"MULTINOMIAL(TRUE,3)", "4"},
        {"MULTINOMIAL(100,71)", "1.56354745182599E+49"},
        {"SUMSQ(TRUE,2)", "5"},
        // LibreOffice reads TRUE in a cell as 1.
        {"SUMSQ(E2,F2,2)", "4", "5"},
        {"_xlfn.SKEW.P(1,2,TRUE,10)", "1.11539566910741"}}},
      {"probabilities at their ends",
       {{"_xlfn.BINOM.INV(10,0.5,1)", "10"},
        {"_xlfn.BINOM.INV(10,0.5,0)", "0"},
        {"_xlfn.BINOM.INV(10,0,0.5)", "0"},
        {"_xlfn.BINOM.INV(10,1,0.5)", "10"},
        {"CRITBINOM(10,0.5,1)", "10"},
        {"_xlfn.NEGBINOM.DIST(10,5,0,FALSE)", "0"},
        {"_xlfn.NEGBINOM.DIST(0,5,1,FALSE)", "1"}}},
      // Shapes of thousands of degrees, and small numbers whose digits 1 - e^-x would round away.
      // LibreOffice keeps about ten digits of the first three (ours are those of a 40-digit
      // evaluation).
      {"distributions of many degrees and small numbers",
       {{"_xlfn.GAMMA.DIST(23000,23020,1,TRUE)", "0.448417775565203", "0.448417775578719"},
        {"_xlfn.CHISQ.DIST.RT(46000,46040)", "0.551582224434797", "0.551582224421281"},
        {"_xlfn.GAMMA.DIST(1E6,1E6,1,TRUE)", "0.500132980760873", "0.500132980418817"},
        {"_xlfn.CHISQ.INV(0.3,46040)", "45880.3902650392"},
        {"_xlfn.GAMMA.INV(0.4,46040,1.5)", "68977.9916546338"},
        {"_xlfn.EXPON.DIST(1E-10,1,TRUE)", "9.9999999995E-11"},
        {"FISHER(1E-10)", "1E-10"},
        // Degrees of freedom from 10^10 on are refused by the F functions, past it by the
        // chi-square ones (LibreOffice still computes the right tail there).
        {"FDIST(1,1E10,5)", "#NUM!"},
        {"_xlfn.F.INV.RT(0.5,5,1E10)", "#NUM!"},
        {"_xlfn.CHISQ.DIST(3,1E10+1,TRUE)", "#NUM!"},
        {"_xlfn.CHISQ.DIST.RT(3,1E10+1)", "#NUM!", "1"}}},
      {"BESSELK",
       {{"BESSELK(1.5,1)", "0.277387803602702"},
        {"BESSELK(1,0)", "0.421024441682191"},
        {"BESSELK(2.5,1)", "0.0738908156502669"},
        {"BESSELK(1.5,-0.5)", "0.21380556576365"},
        {"BESSELK(3,4)", "0.305851210548178"}}},
      // A truth value is no complex number: LibreOffice reads TRUE as 1.
      {"truth values in complex functions",
       {{"IMABS(TRUE)", "#VALUE!", "1"},
        {"IMSUM(\"1+i\",TRUE)", "#VALUE!", "2+i"},
        {"IMABS(F2)", "#VALUE!", "1"}}},
      // Arguments read from cells (B2 1, C2 "n/a", D2 3, E2 the text "3", F2 TRUE, H2 #DIV/0!, K2 a
      // date text, N2 empty). The analysis add-in's functions refuse a truth value, where
      // LibreOffice reads it as 1; a truth value in a cell is a truth value to the text functions
      // too, where LibreOffice has the number 1.
      {"arguments read from cells",
       {{"DAY(EOMONTH(45000,F2))", "#VALUE!", "30"},
        {"DAY(EDATE(45000,E2))", "15"},
        {"MONTH(EDATE(45000,N2))", "3"},
        {"EDATE(H2,F2)", "#DIV/0!"},
        {"DELTA(F2,1)", "#VALUE!", "1"},
        {"DEC2BIN(F2)", "#VALUE!", "1"},
        {"YEARFRAC(45000,45365,F2)", "#VALUE!", "0.997267759562842"},
        {"WEEKDAY(45000,N2)", "#NUM!"},
        {"PMT(0.05,10,1000,0,F2)", "-123.337690443292"},
        {"NPV(0.1,E2,B2)", "0.909090909090909"},
        {"LEN(F2)", "4", "1"},
        {"REPT(\"ab\",F2)", "ab"},
        {"LEFT(C2,F2)", "n"},
        {"TEXT(F2,\"0.00\")", "TRUE", "1.00"},
        {"TYPE(N2)", "1"},
        {"TYPE(H2)", "16"},
        {"TYPE(E2)", "2"},
        {"N(F2)", "1"},
        {"N(E2)", "0"},
        {"ERROR.TYPE(H2)", "2"},
        {"DATEDIF(45000,45300,N2)", "#NUM!"},
        {"FIND(\"n\",C2,N2)", "#VALUE!"},
        {"MID(C2,N2,1)", "#VALUE!", "#NUM!"},
        {"CHAR(65+N2)", "A"},
        {"_xlfn.DAYS(K2,45000)", "366"},
        {"TEXT(NOMINAL(0.1,E2),\"0.0000000\")", "0.0968403"},
        {"COUPNUM(45000,47000,2,N2)", "11"},
        {"BIN2DEC(E2)", "#NUM!"},
        {"DEC2HEX(D2,N2)", "#NUM!"},
        {"COMPLEX(D2,B2,N2)", "3+i", "#NUM!"},
        {"IMSUM(E2,B2)", "4"}}},
      {"dates, formats and long terms",
       {{"NETWORKDAYS(-1,45366)", "#NUM!"},
        {"NETWORKDAYS(45292,-0.5)", "#NUM!"},
        {"TEXT(1.5,)", ""},
        {"TEXT(1.5,\"\")", ""},
        // A text TEXT formats is read as VALUE reads it.
        {"TEXT(\"12:30\",\"0.00\")", "0.52"},
        {"TEXT(\"5-Jan-2024\",\"yyyy-mm-dd\")", "2024-01-05"},
        {"TEXT(\"(5)\",\"0.00\")", "-5.00"},
        {"TEXT(\"1 1/2\",\"0.0\")", "1.5"},
        {"PMT(0.05,20000,1000)", "#NUM!"},
        {"PMT(0.05,14000,1000)", "-50"},
        {"PMT(1E-10,1E12,1000)", "-1.0000000000000001e-7"}}},
      // Fifteen significant digits, read back without loss; LibreOffice writes a small "e".
      {"complex numbers",
       {{"IMSQRT(\"1+2i\")", "1.27201964951407+0.786151377757423i"},
        {"IMLN(\"3+4i\")", "1.6094379124341+0.927295218001612i"},
        {"IMEXP(\"1+i\")", "1.46869393991589+2.28735528717884i"},
        {"IMDIV(\"1\",\"3\")", "0.333333333333333"},
        {"COMPLEX(1.23456789012345,0)", "1.23456789012345"},
        {"COMPLEX(123456789012345,1)", "123456789012345+i"},
        {"IMABS(IMSQRT(\"1+2i\"))", "1.49534878122122"},
        {"IMREAL(IMLN(\"3+4i\"))", "1.6094379124341"},
        {"COMPLEX(1E-20,1)", "1E-20+i", "1e-20+i"},
        {"IMSUM(\"1E-20+i\",\"0\")", "1E-20+i", "1e-20+i"},
        {"IMPOWER(\"i\",2)", "-1+1.22464679914735E-16i", "-1+1.22464679914735e-16i"},
        {"IMSUB(\"1.1+i\",\"1\")", "0.1+i"}}},
      // Fifteen significant digits, the exponent form past them; LibreOffice writes three
      // exponent digits.
      {"numbers read as text",
       {{"1/3&\"\"", "0.333333333333333"},
        {"-2/3&\"\"", "-0.666666666666667"},
        {"LEN(1/3)", "17"},
        {"CONCATENATE(1234567.890123456)", "1234567.89012346"},
        {"\"x\"&123.456789012345678", "x123.456789012346"},
        {"SUBSTITUTE(1/3,3,4)", "0.444444444444444"},
        {"_xlfn.TEXTJOIN(\",\",TRUE,1/3,2)", "0.333333333333333,2"},
        {"0.00001&\"\"", "0.00001"},
        {"123456789012345&\"\"", "123456789012345"},
        {"2^53&\"\"", "9.00719925474099E+15", "9.00719925474099E+015"},
        {"1E+100&\"\"", "1E+100"},
        {"1.5E-300&\"\"", "1.5E-300"}}},
      {"texts read as numbers",
       {{"\"(5)\"*1", "-5"},
        {"VALUE(\"(5)\")", "-5"},
        {"\"1 1/2\"*1", "1.5"},
        {"VALUE(\"1 1/2\")", "1.5"},
        {"\"15-Mar-2024\"*1", "45366"},
        {"VALUE(\"March 15, 2024\")", "45366"},
        {"DATEVALUE(\"Mar 2024\")", "45352"},
        {"VALUE(\"12:30 PM\")", "0.520833333333333"},
        {"TIMEVALUE(\"6 PM\")", "0.75"},
        {"DATEVALUE(\"1/1/00\")", "36526"},
        {"DATEVALUE(\"1/1/29\")", "47119"},
        {"DATEVALUE(\"1/1/30\")", "10959"},
        {"DATEVALUE(\"13/1/2024\")", "#VALUE!", "#NUM!"},
        {"COUNTIF(V2:V7,\"<=April 5, 1900\")", "4"},
        {"COUNTIF(V2:V7,\">=14-Apr-1900\")", "2"},
        {"COUNTIF(V2:V7,\">75 1/2\")", "4"}}},
      // One count of days for the date functions, formats and texts read as dates: serial 1
      // is 1899-12-31, 1900 has no 29 February. L2 is empty.
      {"days before March 1900",
       {{"DATE(1900,1,1)&\"\"", "2"},
        {"TEXT(2,\"yyyy-mm-dd dddd\")", "1900-01-01 Monday"},
        {"TEXT(1,\"yyyy-mm-dd\")", "1899-12-31"},
        {"TEXT(L2,\"yyyy-mm-dd hh:mm\")", "1899-12-30 00:00"},
        {"YEAR(L2)", "1899"},
        {"TEXT(60.5,\"d mmm yyyy h AM/PM\")", "28 Feb 1900 12 PM"},
        {"TEXT(61,\"yyyy-mm-dd\")", "1900-03-01"},
        {"VALUE(\"1900-01-01\")", "2"},
        {"DATEVALUE(\"1900-01-01\")", "2"},
        {"\"1900-01-15\"*1", "16"},
        {"VALUE(\"1900-02-28 6:00\")", "60.25"},
        {"TIMEVALUE(\"1900-01-01 12:00\")", "0.5"},
        {"VALUE(\"1900-02-29\")", "#VALUE!", "#NUM!"},
        {"DAY(1)", "31"},
        {"DAY(\"1900-01-15\")", "15"},
        {"MONTH(60)", "2"},
        {"COUNTIF(B2,\"<1900-01-01\")", "1"}}},
      // Half a second read from a text or added to a date is a tie the binary serial misses.
      {"times of day ending in half a second",
       {{"SECOND(TIMEVALUE(\"0:00:30.5\"))", "31"},
        {"SECOND(45351+30.5/86400)", "31"},
        {"SECOND(TIMEVALUE(\"0:00:59.5\"))", "0"},
        {"SECOND(TIMEVALUE(\"0:00:30.4\"))", "30"}}},
      // The sum range starts at its own top-left cell and takes the criteria range's size.
      // A criterion reading as a number still finds a text written the same way.
      {"number criteria against texts",
       {{"COUNTIF(AG9:AG11,\"12:30\")", "1"},
        {"COUNTIF(AG9:AG11,AG10)", "1"},
        {"COUNTIF(AG9:AG11,\"=1 1/2\")", "1"},
        {"SUMPRODUCT(COUNTIF(AG9:AG11,AG9:AG11))", "3"},
        {"COUNTIFS(AG9:AG11,\"(5)\",AG9:AG11,\"<>x\")", "1"}}},
      // Spaces around a number in a criterion do not count; around a text they are part of it,
      // and before an operator they make it a text.
      {"spaces in criteria",
       {{"COUNTIF(R2:R7,\"Apple \")", "0"},
        {"COUNTIF(R2:R7,\" Apple\")", "0"},
        {"SUMIF(R2:R7,\"=Pear \",V2:V7)", "0"},
        {"COUNTIF(R2:R7,\"<>Pear \")", "6"},
        {"COUNTIF(S2:S7,\"> 10 \")", "4"},
        {"COUNTIF(S2:S7,\" >10\")", "0"},
        {"COUNTIFS(R2:R7,\"Apple\",S2:S7,\" 14\")", "1"}}},
      {"sum range of SUMIF",
       {{"SUMIF(R2:R7,\"Apple\",V2)", "225"},
        {"SUMIF(R2:R7,\"Pear\",V2:V3)", "172.8"},
        {"SUMIF(R2:R7,\"Apple\",V3:V4)", "172.8"},
        {"AVERAGEIF(R2:R7,\"Apple\",V2)", "75"},
        {"SUMIF(R2:R7,\"Apple\",V2:V7)", "225"},
        // The *IFS functions pair their ranges cell by cell: other sizes are refused.
        {"SUMIFS(V2,R2:R7,\"Apple\")", "#VALUE!", "#NUM!"},
        {"SUMIFS(V2:V6,R2:R7,\"Apple\")", "#VALUE!", "#NUM!"},
        {"AVERAGEIFS(V2:V7,R2:R7,\"Apple\",S2:S5,\">0\")", "#VALUE!", "#NUM!"},
        {"_xlfn.MAXIFS(V2:V8,R2:R7,\"Apple\")", "#VALUE!", "#NUM!"},
        {"COUNTIFS(R2:R7,\"Apple\",S2:S6,\">0\")", "#VALUE!", "#NUM!"},
        {"SUMIFS(V2:V7,R2:R7,\"Apple\",S2:S7,\">10\")", "180"}}},
      // Legacy formulas: LOOKUP's lists and AGGREGATE's array form read a computed array whole.
      {"computed arrays in LOOKUP and AGGREGATE",
       {{"LOOKUP(2,1/(S2:S7>12),R2:R7)", "Apple"},
        {"LOOKUP(2,1/(R2:R7=\"Pear\"),V2:V7)", "76.8"},
        {"LOOKUP(2,1/(S2:S7>100),R2:R7)", "#N/A"},
        {"_xlfn.AGGREGATE(14,6,V2:V7/(R2:R7=\"Pear\"),1)", "96"},
        {"_xlfn.AGGREGATE(15,6,V2:V7/(R2:R7=\"Apple\"),2)", "75"}}},
      // Counting passes over an error under every option; COUNTA counts it unless told not to.
      {"AGGREGATE's counts over an error",
       {{"_xlfn.AGGREGATE(2,0,AD1:AD6)", "5"},
        {"_xlfn.AGGREGATE(2,5,AD1:AD6)", "5"},
        {"_xlfn.AGGREGATE(3,4,AD1:AD6)", "6"},
        {"_xlfn.AGGREGATE(3,6,AD1:AD6)", "5"},
        {"_xlfn.AGGREGATE(9,4,AD1:AD6)", "#DIV/0!"}}},
      // ROW and COLUMN number every row and column of a whole one; OFFSET keeps it whole.
      // Arrays of distances or texts build several references, which are no one reference.
      {"whole columns and built references",
       {{"ROWS(ROW(A:A))", "1048576"},
        {"COLUMNS(COLUMN(1:1))", "16384"},
        {"COLUMNS(ROW(A:B))", "1"},
        {"ROWS(ROW(OFFSET(A:A,0,0)))", "1048576"},
        {"ROWS(OFFSET(B:B,0,1))", "1048576"},
        {"ISREF(OFFSET(B2,{0,1},0))", "FALSE"},
        {"ISREF(INDIRECT({\"B2\",\"D2\"}))", "FALSE"},
        {"ISREF(OFFSET(B2,1,0))", "TRUE"},
        {"ROW(OFFSET(B2,{1,2},0))", "#VALUE!"}}},
      // Regression on several variables, as many points as coefficients included.
      {"LINEST, LOGEST and TREND on several variables",
       {{"INDEX(LINEST({1;2},{1,2;4,5},FALSE),1,2)", "-0.333333333333333"},
        {"INDEX(LINEST({1;2},{1,2;4,5},FALSE),1,3)", "0"},
        {"INDEX(LINEST({3;5;8;9;14;15},{1,2;2,1;3,4;4,3;5,7;6,5},TRUE,TRUE),4,2)", "3"},
        {"INDEX(LINEST({3;5;8;9;14;15},{1,2;2,1;3,4;4,3;5,7;6,5},FALSE,TRUE),2,3)", "#N/A"},
        {"INDEX(LOGEST({3,5,8,9,14,15},{1,2,3,4,5,6;2,1,4,3,7,5}),1,1)", "1.04323704744594"},
        {"INDEX(TREND({3;5;8;9;14;15},{1,2;2,1;3,4;4,3;5,7;6,5},{7,8}),1,1)", "18.4212253829322"}}},
      // A range where these date functions want one value is refused even under SUMPRODUCT.
      {"EDATE, EOMONTH, WORKDAY and YEARFRAC given a range",
       {{"SUMPRODUCT(EDATE(AD1:AD2,1))", "#VALUE!"},
        {"SUMPRODUCT(EOMONTH(AD1:AD2,0))", "#VALUE!"},
        {"SUMPRODUCT(WORKDAY(AD1:AD2,1))", "#VALUE!"},
        {"SUMPRODUCT(YEARFRAC(B2,AD1:AD2))", "#VALUE!"},
        {"SUMPRODUCT(DATEDIF(AD1:AD2,100,\"d\"))", "197"}}},
      // Cells in the default style.
      {"CELL's questions about a cell",
       {{"CELL(\"protect\",B2)", "1"},
        {"CELL(\"color\",B2)", "0"},
        {"CELL(\"parentheses\",D2)", "0"},
        {"CELL(\"prefix\",C2)", "'"},
        {"CELL(\"contents\",L2)", "0"},
        {"CELL(\"type\",C2)", "l"},
        {"CELL(\"address\",D2)", "$D$2"}}},
      // Accents aside first, then the unaccented letter first; L2 is empty.
      {"comparisons of letters and empty cells",
       {{"\"\u00e9\">\"f\"", "FALSE"},
        {"\"\u00e9\">\"e\"", "TRUE"},
        {"\"\u00e4\"<\"b\"", "TRUE"},
        {"\"\u00f1\"<\"o\"", "TRUE"},
        {"\"\u00e9cole\"<\"eclair\"", "FALSE"},
        {"MATCH(\"\u00e9z\",{\"a\",\"e\",\"f\",\"g\"})", "2"},
        {"FALSE=L2", "TRUE"},
        {"L2<>FALSE", "FALSE"},
        {"TRUE=L2", "FALSE"}}},
      // INDEX's array is read whole: the way around an array formula. LibreOffice reads it so
      // only under MATCH; SUM over it meets the formula's row there (#VALUE!).
      {"INDEX over a computed array",
       {{"MATCH(TRUE,INDEX(S2:S7<10,0),0)", "5"},
        {"INDEX(V2:V7,MATCH(1,INDEX((S2:S7<15)*(R2:R7=\"Apple\"),0),0))", "75"},
        {"MATCH(1,INDEX(1/(R2:R7=\"Cherry\"),0),0)", "3"},
        {"SUM(INDEX(S2:S7*2,0))", "148", "#VALUE!"}}},
      {"CHOOSE over an array of indexes",
       {{"VLOOKUP(105,CHOOSE({1,2},V2:V7,R2:R7),2,FALSE)", "Apple"},
        {"INDEX(CHOOSE({1,2},R2:R7,V2:V7),4,2)", "75"},
        {"SUM(CHOOSE({1,2},S2:S3,T2:T3))", "62"},
        {"ROWS(CHOOSE({1,2},R2:R7,V2:V7))", "6"}}},
      {"TDIST",
       {{"TDIST(1,5,2)", "0.363217467649123"},
        {"TDIST(2.5,10,1)", "0.0157234221183044"},
        {"TDIST(1,5.9,1)", "0.181608733824561"},
        {"TDIST(-1,5,2)", "#NUM!"},
        {"TDIST(1,5,3)", "#NUM!"}}},
      {"combinations from the shorter side",
       {{"COMBIN(2000,1999)", "2000"},
        {"COMBIN(1030,1028)", "529935"},
        {"COMBIN(2000,2000)", "1"},
        {"PERMUT(2000,1999)", "#NUM!"}}},
      {"text and list arguments",
       {{"FIXED(2.5,0)", "3"},
        {"FIXED(-2.5,0)", "-3"},
        {"FIXED(0.125,2)", "0.13"},
        {"FIXED(-4,-1)", "0"},
        {"FIXED(-49,-2,TRUE)", "0"},
        {"FIXED(-0)", "0.00"},
        {"FIXED(CEILING(-0.5,1),0)", "0"},
        {"FIXED(0*-1,3,TRUE)", "0.000"},
        {"DOLLAR(0.125,2)", "$0.13"},
        {"FIND(\"a\",\"abc\",0)", "#VALUE!"},
        {"FIND(\"c\",\"abc\",-1)", "#VALUE!"},
        {"FIND(\"\",\"abc\",5)", "#VALUE!"},
        {"SEARCH(\"c\",\"abc\",\"x\")", "#VALUE!"},
        {"LEN(TRIM(\" a \"&CHAR(9)&\"  b \"))", "5"},
        {"LEN(TRIM(\"a\"&_xlfn.UNICHAR(160)&\" b\"))", "4"},
        {"MATCH(12,R1:W7,0)", "#N/A", "#VALUE!"},
        {"SUMPRODUCT(S2:S3,{1,2})", "#VALUE!"},
        {"_xlfn.NUMBERVALUE(\"1,2,3\",\",\",\".\")", "#VALUE!"},
        {"_xlfn.NUMBERVALUE(\"1.5,3\",\".\",\",\")", "#VALUE!"},
        {"_xlfn.NUMBERVALUE(\"1,5\",\",\",\",\")", "#VALUE!", "#NUM!"},
        {"_xlfn.NUMBERVALUE(\"1,5\",\",\")", "1.5"},
        {"_xlfn.NUMBERVALUE(\"-1,5\",\",\")", "-1.5"},
        {"_xlfn.NUMBERVALUE(M2,\",\")", "1.5"},
        {"_xlfn.NUMBERVALUE(\"1.5\",\",\")", "#VALUE!"},
        {"_xlfn.NUMBERVALUE(\"1.5\",\",\",\";\")", "#VALUE!"}}},
      {"amounts of any size",
       // A year apart the flows double: a rate of 1, which LibreOffice misses at these sizes.
       {{"XIRR({-0.00001,0.00002},{39448,39813})", "1", "0.999999999984011"},
        {"XIRR({-1E-9,2E-9},{39448,39813})", "1", "0.996636974921875"},
        {"NPER(0,-1E-13,1E-12)", "10"}}},
      {"any number but 0 as a truth value",
       {{"IF(1E-20,1,0)", "1"},
        {"NOT(1E-300)", "FALSE"},
        {"AND(1E-17)", "TRUE"},
        {"OR(-1E-300)", "TRUE"},
        {"_xlfn.XOR(1E-20)", "TRUE"},
        {"_xlfn.IFS(1E-20,\"a\")", "a"},
        {"_xlfn.NORM.DIST(1,0,1,1E-20)", "0.841344746068543"},
        {"VLOOKUP(2.5,{1,\"a\";2,\"b\";3,\"c\"},2,1E-20)", "b"}}},
      {"empty digit texts",
       {{"BIN2DEC(\"\")", "0"},
        {"HEX2DEC(\"\")", "0"},
        {"OCT2DEC(\"\")", "0"},
        {"BIN2DEC(L2)", "0"},
        {"BIN2HEX(\"\",3)", "000"},
        {"HEX2OCT(\"\")", "0"},
        {"OCT2BIN(\"\")", "0"},
        {"_xlfn.DECIMAL(\"\",16)", "0"},
        {"BIN2DEC(\" \")", "#NUM!"}}},
      {"fractional MATCH types",
       {{"MATCH(2.5,{1,2,3},0.5)", "2"},
        {"MATCH(2.5,{3,2,1},-0.5)", "1"},
        {"MATCH(2.5,{1,2,3},-0.5)", "#N/A"}}},
      // LibreOffice refuses these as it reads them (Err:508) or as it calls them (Err:504).
      {"more arguments than a function takes",
       {{"ABS(-2,5)", "#VALUE!", "Err:508"},
        {"PI(1)", "#VALUE!", "Err:508"},
        {"POWER(2,3,4)", "#VALUE!"},
        {"DATE(2020,1,1,1)", "#VALUE!"},
        {"MID(\"abc\",1,1,1)", "#VALUE!"},
        {"_xlfn.NORM.DIST(1,0,1,TRUE,1)", "#VALUE!"},
        {"LEFT(\"abc\",1,2)", "#VALUE!"},
        {"IF(TRUE,1,2,3)", "#VALUE!"},
        {"ROUND(2.5)", "3"}}},
      {"PERCENTRANK decimals",
       {{"PERCENTRANK({0,1},0.29,2)", "0.29"},
        {"_xlfn.PERCENTRANK.INC({0,1},0.29,2)", "0.29"},
        {"_xlfn.PERCENTRANK.EXC({0,1,2},0.16,2)", "0.29"}}},
      // A space between references keeps the cells they share (where none, the other program
      // answers #NULL!, LibreOffice #REF!); a comma inside parentheses lists several areas.
      {"reference operators",
       {{"SUM(S2:S7 R3:W3)", "12"},
        {"S2:S7 R4:W4", "13"},
        {"SUM(S:S 5:5)", "14"},
        {"ROWS(R1:W7 S2:T3)", "2"},
        {"SUM(S2:S3 U2:U3)", "#NULL!", "#REF!"},
        {"SUM((S2:S4,U2:U4))", "76"},
        {"COUNT((R2:R4,S2:S4))", "3"},
        {"AREAS((S2:S4,U2:U4,W2))", "3"},
        {"INDEX((S2:S4,U2:U4),2,1,2)", "10"},
        {"SUM(INDEX((S2:S4,U2:U4),0,1,2))", "33"},
        {"LARGE((S2:S4,U2:U4),2)", "14"},
        {"RANK(13,(S2:S4,U2:U4))", "3"},
        {"MEDIAN((S2:S4,U2:U4))", "12.5"}}},
      // Empty cells of a whole column past the used rows take part in array arithmetic.
      {"whole columns in arrays",
       {{"SUMPRODUCT((R:R=\"\")*1)", "1048567"},
        {"SUMPRODUCT(--(LEN(R:R)=0))", "1048567"},
        {"SUMPRODUCT(ISBLANK(R:R)*1)", "1048567"},
        {"SUMPRODUCT((R:R=\"\")*(S:S=\"\"))", "1048567"},
        {"SUMPRODUCT(--(S:S<10))", "1048571"},
        {"SUMPRODUCT((R:R=\"Apple\")*(S:S>10))", "2"}}},
      // Arrays where a reference is wanted give one reference for each element; an error of
      // INDEX is a value that IFERROR and ISERROR see.
      {"arrays of references",
       {{"SUM(OFFSET(S2,{0,1,2},0))", "43"},
        {"SUMPRODUCT(N(OFFSET(S1,ROW(1:3),0)))", "43"},
        {"SUM(OFFSET(S2,{0,2},0,2))", "57"},
        {"SUM(INDIRECT({\"S2\",\"T2\"}))", "38"},
        {"SUMPRODUCT(N(INDIRECT(\"S\"&{2,3})))", "30"},
        {"SUM(INDEX(S2:T7,0,{1,2}))", "152"},
        {"SUM(INDEX(S2:T7,{1;3},0))", "65"},
        {"SUMPRODUCT((R:R=\"Cherry\")*ROW(R:R))", "4"},
        {"TYPE(S2:S2)", "1"},
        {"TYPE(R2:R2)", "2"},
        {"IFERROR(INDEX(S2:S7,MATCH(99,S2:S7,0)),\"none\")", "none"},
        {"ISERROR(INDEX(S2:S7,9))", "TRUE"},
        {"COUNT(INDEX(S2:S7,9),1)", "1"}}},
      // A negative fraction is no operand of the bit functions or LCM; a lone cell's text or
      // truth value is no number to SUBTOTAL.
      {"operands and lone cells",
       {{"_xlfn.BITAND(-0.5,1)", "#NUM!"},
        {"_xlfn.BITXOR(5,-0.5)", "#NUM!"},
        {"_xlfn.BITLSHIFT(-0.1,1)", "#NUM!"},
        {"LCM(0,-1)", "#NUM!"},
        {"LCM(0,-0.5)", "#NUM!"},
        {"_xlfn.NUMBERVALUE(\"   \")", "0"},
        {"SUBTOTAL(9,E2,D2)", "3"},
        {"SUBTOTAL(2,E2,I2)", "0"},
        {"SUBTOTAL(3,E2,F2)", "2"},
        // LibreOffice counts a cell's truth value as a number; the other program does not.
        {"SUBTOTAL(9,F2,D2)", "3", "4"}}},
      {"complex parts past the largest number",
       {{"IMSUM(\"1E+308\",\"1E+308\")", "#NUM!"},
        {"IMPRODUCT(\"1E+200\",\"1E+200i\")", "#NUM!"},
        {"IMPOWER(\"1E+200\",2)", "#NUM!"},
        {"IMREAL(\"1+1E+400i\")", "#NUM!"},
        {"IMABS(\"inf\")", "#NUM!"}}},
      {"FIXED and DOLLAR past fifteen digits",
       {{"FIXED(2^60)", "1,152,921,504,606,850,000.00"},
        {"FIXED(2^70,-5)", "1,180,591,620,717,410,000,000"},
        {"FIXED(123456789.123456789,12)", "123,456,789.123457000000"},
        {"DOLLAR(2^60,0)", "$1,152,921,504,606,850,000"}}},
      {"INDEX of an array by area, MATCH of an error",
       {{"INDEX({1,2;3,4},2,2,1)", "4"},
        {"INDEX({1,2;3,4},1,1,2)", "#REF!"},
        {"INDEX({1,2;3,4},1,1,\"x\")", "#VALUE!"},
        {"MATCH(1,NA(),1/0)", "#N/A"}}},
      // A long range is searched among the keys of the lookup value's kind, as a short one is.
      {"sorted numbers among other kinds",
       {{"VLOOKUP(101,X2:Z101,3)", "r100"},
        {"MATCH(101,X2:X101)", "100"},
        {"LOOKUP(1E+9,X2:X101,Z2:Z101)", "r100"},
        {"HLOOKUP(101,TRANSPOSE(X2:Z101),3)", "r100"},
        {"VLOOKUP(50,X2:Z101,3,TRUE)", "r50"}}},
      // Numbers are equal when apart only by a sum's rounding, however small both are.
      {"equal numbers",
       {{"1E-10=2E-10", "FALSE"},
        {"1E-12=0", "FALSE"},
        {"0.1+0.2=0.3", "TRUE"},
        {"COUNTIF(S2:S7,\"<>\"&S2*(1+1E-10))", "6"},
        {"COUNTIF({1E-10,2E-10,3E-10},1E-10)", "1"},
        {"RANK(1E-10,{1E-10,2E-10,3E-10})", "3"},
        {"_xlfn.RANK.AVG(2E-10,{1E-10,2E-10,3E-10})", "2"},
        {"MATCH(2E-10,{1E-10,2E-10,3E-10},0)", "2"},
        {"_xlfn.PERCENTRANK.EXC({1E-13,2E-13,3E-13},2E-13)", "0.5"},
        {"MODE(1E-10,2E-10,2E-10)", "2E-10"},
        {"MODE(1,1.0000000001)", "#N/A", "#VALUE!"},
        {"SUMIF(S2:S7,S2*(1+1E-10))", "0"},
        {"AJ9<=0.3", "TRUE"},
        {"AJ9>0.3", "FALSE"},
        {"AJ10<0.1", "FALSE"},
        {"COUNTIF(AJ9,\"<=0.3\")", "1"},
        {"COUNTIF(AJ9,\">0.3\")", "0"},
        {"COUNTIF(AJ10,\">=0.1\")", "1"},
        {"_xlfn.MAXIFS(AJ9:AJ10,AJ9:AJ10,\"<0.3\")", "0.1"}}},
      // The other program keeps an inner step's residue, as ours does; LibreOffice drops it.
      {"sums that cancel",
       {{"1/AK9", "#DIV/0!"},
        {"1/AK10", "#DIV/0!"},
        {"AK11=0", "FALSE", "TRUE"},
        {"1/(1E-14+1-1)", "100079991719344"}}},
      {"division by tiny numbers",
       {{"1/1E-17", "1E+17"},
        {"2/1E-300&\"\"", "2E+300"},
        {"1E-20/1E-20", "1"},
        {"QUOTIENT(1,1E-17)", "1E+17"},
        {"1/0", "#DIV/0!"}}},
      {"the empty text looked up",
       {{"MATCH(\"\",AK12:AK14,0)", "3"},
        {"MATCH(\"\",AK12:AK13,0)", "#N/A"},
        {"VLOOKUP(\"\",AK12:AK14,1,FALSE)&\"|\"", "|"},
        {"HLOOKUP(\"\",AK12:AK13,1,FALSE)", "#N/A"},
        {"COUNTIF(AK12:AK14,\"\")", "2"}}},
      {"an empty lookup value",
       {{"MATCH(L2,AK12:AK14,0)", "3"},
        {"MATCH(L2,AK12:AK13,0)", "#N/A"},
        {"MATCH(L2,{\"\",1,0},0)", "1"},
        {"VLOOKUP(L2,AK12:AK14,1,FALSE)&\"|\"", "|"},
        // Failing an empty text or 0, an empty lookup value reads as 0, where LibreOffice
        // places it after every number.
        {"MATCH(L2,{-1,0,1})", "2", "3"},
        {"LOOKUP(L2,{-1,0,1},{\"a\",\"b\",\"c\"})", "b", "#N/A"}}},
      {"empty complex arguments",
       {{"IMSUM(\"\")", "#NUM!", "0"},
        {"IMPRODUCT(L2)", "1", "0"},
        {"IMABS(\"\")", "#NUM!"}}},
      {"not equal leaves what equal takes",
       {{"COUNTIF(B2:E2,\"=3\")", "2"},
        {"COUNTIF(B2:E2,\"<>3\")", "2"},
        {"SUMIF(B2:E2,\"<>3\",B2:E2)", "1"}}},
      {"bytes of double-byte texts",
       {{"LENB(\"日本\")", "4"},
        {"LENB(12345)", "5"},
        {"LENB(\"aé한Ａｱ\")", "8"},
        {"LEFTB(\"日本語\",3)&\"|\"", "日 |"},
        {"RIGHTB(\"日本語\",3)", " 語"},
        {"MIDB(\"日本語\",3,2)", "本"},
        {"FINDB(\"語\",\"日本語\",2)", "5"},
        {"SEARCHB(\"B\",\"a日b\")", "4"},
        {"REPLACEB(\"日本語\",2,2,\"x\")", " x 語"},
        {"ASC(\"ａｂｃ１２３\")", "abc123"},
        {"ASC(\"ガパ\")", "ｶﾞﾊﾟ"},
        {"JIS(\"ｱｲｳ\")", "アイウ"},
        {"JIS(\"ｶﾞ\")", "ガ"}}},
      {"number formats named by CELL",
       {{"CELL(\"format\",AK15)", "P2"},
        {"CELL(\"format\",AK16)", ",2"},
        {"CELL(\"format\",AK17)", "F2-"},
        {"CELL(\"color\",AK17)", "1"},
        {"CELL(\"parentheses\",AK17)", "0"}}},
      {"quoted sheet names in reference texts",
       {{"INDIRECT(\"'Bob''s'!B2\")", "8"},
        {"INDIRECT(ADDRESS(1,1,1,TRUE,\"Bob's\"))", "7"},
        {"SUM(INDIRECT(\"'Bob''s'!A1:B2\"))", "15"}}},
      // A reference to one cell is a range of one cell; a whole column reaches the sheet's end.
      // LibreOffice's default column is 7 characters wide, the other program's 8.
      {"one cell, whole columns and column widths",
       {{"VLOOKUP(3,D2,1,FALSE)", "3"},
        {"HLOOKUP(2,B2,1,FALSE)", "#N/A"},
        {"VLOOKUP(5,D2:D2,1)", "3"},
        {"MAX(ROW(X:X))", "1048576"},
        {"MAX(COLUMN(2:2))", "16384"},
        {"SUMPRODUCT((X:X=5)*ROW(X:X))", "6"},
        {"SUMPRODUCT(--(X:X=5),ROW(X:X))", "6"},
        {"MULTINOMIAL(E2,2)", "10"},
        {"CELL(\"width\",AN1)", "12"},
        {"CELL(\"width\",AP1)", "10"},
        {"CELL(\"width\",B2)", "8", "7"},
        // A range where a position, count or function number is wanted meets the formula's row.
        {"CHOOSE(D2:D3,\"a\",\"b\",\"c\")", "#VALUE!"},
        {"INDEX(X2:X101,D2:D3)", "#VALUE!"},
        {"OFFSET(B2,0,D2:D3)", "#VALUE!"},
        {"SUBTOTAL(D2:D3,X2:X9)", "#VALUE!"}}},
      // A name's relative references move with the cell that uses it (formulas are in column
      // B); a definition with operators keeps their order beside the formula's.
      {"names",
       {{"RowB2", "1"},
        {"RelSum", "4"},
        {"INDIRECT(\"Second_Row\")", "1"},
        {"RowOf-ROW()", "0"},
        {"ColOf", "2"},
        {"10/Dbl", "5"},
        {"-Dbl^2", "4"},
        {"Isect", "#VALUE!"},
        {"SUM(Isect)", "3"},
        {"Dup+P!A$2+P!AB$2", "6.5"}}},
      // A range the reference operators build meets the formula's row or column.
      {"reference operators at a formula's top",
       {{"2:2 A:C", "1"},
        {"B2:F2 C1:E9", "#VALUE!"},
        {"A2:INDEX(A2:F2,4)", "1"},
        {"D2:INDEX(D2:F2,3)", "#VALUE!"},
        {"(B2,D2)", "#VALUE!"}}},
      {"fraction denominators with zeros",
       {{"TEXT(1.1,\"# ?/10\")", "1 1/10"},
        {"TEXT(0.25,\"?/100\")", "25/100"},
        {"TEXT(2.35,\"# ??/20\")", "2  7/20"},
        {"TEXT(-1.1,\"# ?/10 \"\"in\"\"\")", "-1 1/10 in"},
        // Zero placeholders pad a denominator in front, as they pad any number.
        {"TEXT(0.5,\"# ?/00\")", " 1/02"},
        {"TEXT(2.5,\"# 00/00\")", "2 01/02"}}},
      // Where LibreOffice and the other program answer apart, ours keeps its own rule (#NUM!
      // below stands for LibreOffice's invalid-argument error). NPV skips a text or truth value
      // inside an array, as the other program does. An argument left out reads as 0 (the other
      // program's add-in functions give #N/A). ISFORMULA of a value is #VALUE!, as in the other
      // program. Z.TEST of a sigma at or below 0 divides by zero, and DEVSQ of no numbers is 0
      // (the other program #NUM!). A negative OFFSET size is #VALUE! (the other program turns
      // the block round). 0^0 is 1 and months, working days and coupon dates run on past
      // 9999-12-31, as in LibreOffice (the other program: #NUM!).
      {"rules where the other two programs differ",
       {{"NPV(0.1,{1,\"x\",3})", "3.38842975206612", "#NUM!"},
        {"NPV(0.1,{1,TRUE,3})", "3.38842975206612", "3.98948159278738"},
        {"SERIESSUM(2,,1,{1,1})", "3", "#NUM!"},
        {"SERIESSUM(2,1,,{1,1})", "4", "#NUM!"},
        {"_xlfn.ISFORMULA(1/0)", "#VALUE!", "FALSE"},
        {"_xlfn.ISFORMULA(B2)", "FALSE"},
        {"_xlfn.ISFORMULA(H2)", "TRUE"},
        {"_xlfn.Z.TEST({1,2,3},2,0)", "#DIV/0!", "#NUM!"},
        {"_xlfn.Z.TEST({1,2,3},2,-1)", "#DIV/0!", "#NUM!"},
        {"DEVSQ(BZ1:BZ3)", "0", "#DIV/0!"},
        {"SUM(OFFSET(D2,0,0,1,-2))", "#VALUE!", "#NUM!"},
        {"0^0", "1"},
        {"POWER(0,0)", "1"},
        {"EDATE(DATE(9999,12,1),1)", "2958466"},
        {"EOMONTH(DATE(9999,12,1),1)", "2958496"},
        {"WORKDAY(DATE(9999,12,31),1)", "2958468"},
        {"WORKDAY.INTL(DATE(9999,12,31),1)-DATE(9999,12,31)", "3"},
        {"COUPNCD(2958400,2958600,1)", "2958600"}}}
  };
  return all;
}

fs::path scratch() {
  const fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts" / "formula-values-interop";
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(FormulaValuesInterop, FamiliesAgreeWithLibreOffice) {
  const std::string missing = interop::missing_peers();
  ASSERT_TRUE(missing.empty()) << missing;

  const fs::path dir = scratch();
  std::vector<std::pair<const char*, const Case*>> cases;
  std::string lines;
  for (const Family& f : families()) {
    for (const Case& c : f.cases) {
      cases.emplace_back(f.name, &c);
      lines += std::string(c.formula) + "\n";
    }
  }
  write_file(dir / "make.py", kFixture);
  write_file(dir / "formulas.txt", lines);
  std::string failure;
  const interop::ColumnB computed = interop::compute_column_b(
      dir, "/usr/bin/python3 " + quote(dir / "make.py") + " " + quote(dir / "cases.xlsx") + " " + quote(dir / "formulas.txt"),
      &failure);
  ASSERT_TRUE(failure.empty()) << failure;

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& [family, c] = cases[i];
    const std::size_t row = 29 + i;
    const std::string lo = row < computed.libreoffice.size() ? computed.libreoffice[row] : std::string();
    const auto found = computed.ours.find(static_cast<std::uint32_t>(row));
    const std::string mine = found == computed.ours.end() ? "<none>" : found->second;
    EXPECT_TRUE(same(mine, c->ours)) << family << ": =" << c->formula << " gives " << mine << ", want " << c->ours;
    const char* lo_want = c->libreoffice ? c->libreoffice : c->ours;
    EXPECT_TRUE(same(lo, lo_want)) << family << ": LibreOffice gives =" << c->formula << " " << lo << ", the table says "
                                   << lo_want;
  }
}

}  // namespace
}  // namespace velmora_ooxml::xlsx
