// Reads workbooks saved by a real spreadsheet program through the xlsx reader, keeps the
// values that program cached, recalculates, and compares every formula cell whose functions we
// serve (and whose precedents' functions we serve) with the cached value, and every such
// dynamic array's block with the block our result spills over. Deliberate
// differences are listed, each with its reason and the value ours gave, in
// xlsx_crosscheck_differences.txt beside this file: a listed cell whose value drifts, or that
// matches now, fails the check until the list says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "velmora/formula/defined_names.h"
#include "velmora/formula/engine.h"
#include "velmora/formula/function_table.h"
#include "velmora/formula/parser.h"
#include "velmora/model/workbook/cell_ref.h"
#include "test_needs.h"
#include "xlsx/xlsx_read_package.h"

namespace velmora_ooxml::xlsx {
namespace {

namespace fs = std::filesystem;
namespace functions = velmora_formula::functions;
namespace parser = velmora_formula::parser;
using parser::Expr;
using parser::SpecialForm;
using velmora_model::calc::CellValue;

const fs::path kCorpus = velmora_test::corpus_dir() / "excel-cached";
const fs::path kDifferences =
    fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-ooxml/tests/xlsx/xlsx_crosscheck_differences.txt";
// Mismatches not yet triaged: each is to be fixed or moved, with its reason, to
// the list of deliberate differences. A cell that matches is not looked up here,
// so fixed cells may stay listed until the list is pruned.
const fs::path kPending =
    fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-ooxml/tests/xlsx/xlsx_crosscheck_pending.txt";

std::string show(const CellValue& v) {
  switch (v.kind()) {
    case CellValue::Kind::Empty: return "<empty>";
    case CellValue::Kind::Text: return "\"" + v.text() + "\"";
    default: return v.as_display_string();
  }
}

bool served_form(SpecialForm f) {
  switch (f) {
    case SpecialForm::If: case SpecialForm::Let: case SpecialForm::Lambda:
    case SpecialForm::IsOmitted: case SpecialForm::Map: case SpecialForm::Reduce:
    case SpecialForm::Scan: case SpecialForm::ByRow: case SpecialForm::ByCol:
    case SpecialForm::MakeArray: case SpecialForm::ModeMult: case SpecialForm::Row:
    case SpecialForm::Column: case SpecialForm::Rows: case SpecialForm::Columns:
    case SpecialForm::Areas: case SpecialForm::Sheet: case SpecialForm::Sheets:
    case SpecialForm::IsRef: case SpecialForm::IsFormula: case SpecialForm::FormulaText:
    case SpecialForm::Indirect: case SpecialForm::Subtotal: case SpecialForm::Aggregate: case SpecialForm::Offset:
    case SpecialForm::Cell: case SpecialForm::Info: case SpecialForm::GroupBy:
    case SpecialForm::PivotBy:
      return true;
    default:
      return false;
  }
}

struct Rect {
  std::string sheet;  // empty: the cell's own sheet
  std::uint32_t r1, c1, r2, c2;
};

struct FormulaInfo {
  bool parsed = true;
  bool own_served = true;
  std::vector<Rect> refs;
  std::set<std::string> unserved;  // the names that keep the formula out
};

FormulaInfo inspect(const std::string& formula) {
  FormulaInfo info;
  auto parsed = parser::parse_formula(formula);
  if (!parsed) {
    info.parsed = info.own_served = false;
    info.unserved.insert("(formula our parser refuses)");
    return info;
  }
  parser::for_each_node(parsed.value(), [&](const Expr& e) {
    if (const auto* call = e.as<Expr::Call>()) {
      if (call->form == SpecialForm::None
              ? functions::find_function(call->name) == functions::kNoFunction && call->name != "SINGLE"
              : !served_form(call->form)) {
        info.own_served = false;
        info.unserved.insert(call->name);
      }
    } else if (const auto* c = e.as<Expr::CellRef>()) {
      info.refs.push_back({c->sheet.value_or(""), c->row, c->col, c->row, c->col});
    } else if (const auto* r = e.as<Expr::Range>()) {
      info.refs.push_back({r->sheet.value_or(""), r->start_row, r->start_col, r->end_row, r->end_col});
    } else if (e.as<Expr::Range3D>() || e.as<Expr::SpillRef>()) {
      info.own_served = false;  // kept out of the comparison: precedents not traced here
      info.unserved.insert(e.as<Expr::SpillRef>() ? "(spill reference)" : "(range over sheets)");
    }
  });
  return info;
}

bool matches(const CellValue& cached, const CellValue& ours) {
  using velmora_model::calc::CellError;
  if (cached.is_error()) {
    // Codes the model lacks (#BLOCKED!, #CONNECT!, ...) all read as one other code.
    if (cached.error() == CellError::Parse) {
      return ours.is_error() && (ours.error() == CellError::Spill || ours.error() == CellError::Parse);
    }
    return ours.is_error() && ours.error() == cached.error();
  }
  if (cached.is_bool()) return ours.is_bool() && ours.boolean() == cached.boolean();
  if (cached.is_text()) return (ours.is_text() && ours.text() == cached.text()) || (ours.is_empty() && cached.text().empty());
  if (!cached.is_number() || !ours.is_number()) return false;
  const double want = cached.number();
  return std::fabs(ours.number() - want) <= 1e-9 * std::max(1.0, std::fabs(want));
}

std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string infos_formula(const Workbook& wb, std::size_t s, std::pair<std::uint32_t, std::uint32_t> at) {
  for (const auto& c : wb.sheets[s].cells) {
    if (c.row == at.first && c.col == at.second) return c.formula.value_or("");
  }
  return "";
}

// Our value as a listed entry records it: numbers to 15 significant digits.
std::string listed_value(const CellValue& v) {
  if (!v.is_number()) return show(v);
  std::ostringstream s;
  s.precision(15);
  s << v.number();
  return s.str();
}

// Two recorded values agree: the same text, or numbers within rounding of each other.
bool same_listed_value(const std::string& a, const std::string& b) {
  if (a == b) return true;
  char* end_a = nullptr;
  char* end_b = nullptr;
  const double x = std::strtod(a.c_str(), &end_a), y = std::strtod(b.c_str(), &end_b);
  if (a.empty() || b.empty() || *end_a != '\0' || *end_b != '\0') return false;
  return std::fabs(x - y) <= 1e-12 * std::max(1.0, std::fabs(y));
}

// The entries of a list (file!sheet!cell, a tab, the reason, and for the list of differences
// a tab and the value ours gave when the cell was listed), keyed by cell.
std::map<std::string, std::string> listed_cells(const fs::path& list) {
  std::map<std::string, std::string> entries;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    const std::size_t value_tab = tab == std::string::npos ? tab : line.find('\t', tab + 1);
    entries[line.substr(0, tab)] = value_tab == std::string::npos ? "" : line.substr(value_tab + 1);
  }
  return entries;
}

// Writes `list` again to `out` with only the entries of `still_differ`, each with the value
// ours gives now; a reason line ("#   tag: why") stays while some entry still gives that tag.
void write_pruned(const fs::path& list, const fs::path& out, const std::map<std::string, std::string>& still_differ) {
  std::vector<std::string> lines;
  std::set<std::string> tags;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos) {
      lines.push_back(line);
    } else if (auto it = still_differ.find(line.substr(0, tab)); it != still_differ.end()) {
      const std::string tag = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
      tags.insert(tag);
      lines.push_back(it->first + "\t" + tag + "\t" + it->second);
    }
  }
  std::ofstream o(out, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) {
    const std::size_t colon = line.find(':');
    const bool reason = line.rfind("#   ", 0) == 0 && colon != std::string::npos &&
                        line.find(' ', 4) > colon;
    if (reason && !tags.count(line.substr(4, colon - 4))) continue;
    o << line << '\n';
  }
}

TEST(XlsxCrossCheck, ServedCellsMatchTheCachedValues) {
  VELMORA_SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(fs::is_directory(kCorpus)) << "the corpus has no " << kCorpus;
  const std::map<std::string, std::string> listed = listed_cells(kDifferences);
  const std::map<std::string, std::string> pending = listed_cells(kPending);
  std::size_t formulas = 0, served = 0, matched = 0, listed_hits = 0, pending_hits = 0, unparsed = 0;
  // Cells left out of the comparison: by a name of their own formula, or through a precedent.
  std::map<std::string, std::size_t> unserved_by_name;
  std::size_t unserved_through_precedents = 0;
  std::vector<std::string> unexpected;
  // Dynamic arrays whose result here has another shape than the block the file gives them.
  std::vector<std::string> shapes;
  // Listed cells that still differ, and listed cells that match now.
  std::map<std::string, std::string> listed_differ;
  std::vector<std::string> listed_changed;
  std::size_t listed_match = 0;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
    if (entry.path().extension() == ".xlsx") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    const std::string bytes = read_bytes(path);
    auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes, {});
    ASSERT_TRUE(archive.ok()) << path;
    auto read = detail::read_xlsx_package(*archive);
    ASSERT_TRUE(read.ok()) << path << ": " << read.error().message();
    detail::PackageRead package = std::move(read).value();
    Workbook wb = std::move(package.workbook);
    // The cells under each sheet's dynamic arrays, which the file's program spilled.
    std::vector<std::set<std::pair<std::uint32_t, std::uint32_t>>> spilled(wb.sheets.size());
    for (std::size_t s = 0; s < wb.sheets.size() && s < package.array_cells.size(); ++s) {
      for (const auto& c : package.array_cells[s]) spilled[s].insert({c.row, c.col});
    }
    // The cached values of the formula cells, before the recalculation replaces them.
    std::vector<std::map<std::pair<std::uint32_t, std::uint32_t>, CellValue>> cached(wb.sheets.size());
    // Formula cells per sheet, for tracing precedents.
    std::vector<std::map<std::pair<std::uint32_t, std::uint32_t>, FormulaInfo>> infos(wb.sheets.size());
    std::map<std::string, std::size_t> sheet_of;
    // The workbook's names put in, as the engine puts them in: a LAMBDA's name is called.
    velmora_formula::engine::DefinedNames names;
    for (const auto& [name, definition] : wb.defined_names) {
      std::string key;
      for (const char ch : name) key += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      const std::size_t from = definition.find_first_not_of('=');
      if (from != std::string::npos) names[key] = definition.substr(from);
    }
    for (std::size_t s = 0; s < wb.sheets.size(); ++s) {
      sheet_of[wb.sheets[s].name] = s;
      for (const auto& c : wb.sheets[s].cells) {
        if (!c.formula) continue;
        infos[s][{c.row, c.col}] = inspect(velmora_formula::engine::expand_defined_names(*c.formula, names));
        cached[s][{c.row, c.col}] = c.value;
      }
    }
    const auto report = velmora_formula::engine::recalculate_workbook(wb);
    std::vector<std::map<std::pair<std::uint32_t, std::uint32_t>, const CellValue*>> ours(wb.sheets.size());
    for (std::size_t s = 0; s < wb.sheets.size(); ++s) {
      for (const auto& c : wb.sheets[s].cells) ours[s][{c.row, c.col}] = &c.value;
    }

    std::map<std::tuple<std::size_t, std::uint32_t, std::uint32_t>, int> memo;  // 0 busy, 1 yes, 2 no
    std::function<bool(std::size_t, std::uint32_t, std::uint32_t)> is_served =
        [&](std::size_t s, std::uint32_t r, std::uint32_t c) -> bool {
      auto it = infos[s].find({r, c});
      if (it == infos[s].end()) return true;  // a literal
      auto [m, fresh] = memo.emplace(std::make_tuple(s, r, c), 0);
      if (!fresh) return m->second != 2;
      bool ok = it->second.own_served;
      for (const Rect& ref : it->second.refs) {
        if (!ok) break;
        std::size_t rs = s;
        if (!ref.sheet.empty()) {
          auto found = sheet_of.find(ref.sheet);
          if (found == sheet_of.end()) continue;
          rs = found->second;
        }
        for (const auto& [key, _] : infos[rs]) {
          if (key.first >= ref.r1 && key.first <= ref.r2 && key.second >= ref.c1 && key.second <= ref.c2) {
            if (!is_served(rs, key.first, key.second)) {
              ok = false;
              break;
            }
          }
        }
      }
      memo[std::make_tuple(s, r, c)] = ok ? 1 : 2;
      return ok;
    };

    const std::string file = fs::relative(path, kCorpus).string();
    for (std::size_t s = 0; s < wb.sheets.size(); ++s) {
      for (const auto& [at, value] : cached[s]) {
        if (value.is_empty()) continue;
        ++formulas;
        if (!infos[s][at].parsed) ++unparsed;
        if (!is_served(s, at.first, at.second)) {
          const FormulaInfo& info = infos[s][at];
          if (info.own_served) ++unserved_through_precedents;
          for (const std::string& name : info.unserved) ++unserved_by_name[name];
          continue;
        }
        ++served;
        const auto found = ours[s].find(at);
        const CellValue* mine = found == ours[s].end() ? nullptr : found->second;
        const std::string key =
            file + "!" + wb.sheets[s].name + "!" + velmora_model::calc::format_cell_ref(at.first, at.second);
        const auto entry = listed.find(key);
        if (mine && matches(value, *mine)) {
          ++matched;
          if (entry != listed.end()) {
            ++listed_match;
            listed_changed.push_back(key + " " + infos_formula(wb, s, at) + " is listed with " + entry->second +
                                     " but now gives the cached " + show(value));
          }
        } else if (entry != listed.end()) {
          ++listed_hits;
          const std::string now = mine ? listed_value(*mine) : "<none>";
          listed_differ[key] = now;
          if (!same_listed_value(now, entry->second)) {
            listed_changed.push_back(key + " " + infos_formula(wb, s, at) + " is listed with " + entry->second +
                                     " but now gives " + now + " (cached " + show(value) + ")");
          }
        } else if (pending.count(key)) {
          ++pending_hits;
        } else {
          unexpected.push_back(key + " " + infos_formula(wb, s, at) + " cached " + show(value) + " ours " +
                               (mine ? show(*mine) : "<none>"));
        }
      }
    }
    // The block of a dynamic array: its cell and the spilled cells right of it and below it,
    // against the block our result spilled over (one cell when it spilled none).
    std::map<std::tuple<std::size_t, std::uint32_t, std::uint32_t>, std::pair<std::uint32_t, std::uint32_t>> our_blocks;
    for (const auto& a : report.spills) our_blocks[{a.anchor.sheet, a.anchor.row, a.anchor.col}] = {a.rows, a.cols};
    for (std::size_t s = 0; s < wb.sheets.size(); ++s) {
      for (const auto& c : wb.sheets[s].cells) {
        if (!c.dynamic_array || !is_served(s, c.row, c.col)) continue;
        std::uint32_t rows = 1, cols = 1;
        while (spilled[s].count({c.row + rows, c.col})) ++rows;
        while (spilled[s].count({c.row, c.col + cols})) ++cols;
        const auto found = our_blocks.find({s, c.row, c.col});
        const auto mine = found == our_blocks.end() ? std::pair<std::uint32_t, std::uint32_t>{1, 1} : found->second;
        if (mine != std::pair{rows, cols}) {
          shapes.push_back(file + "!" + wb.sheets[s].name + "!" + velmora_model::calc::format_cell_ref(c.row, c.col) +
                           " " + infos_formula(wb, s, {c.row, c.col}) + " spills " + std::to_string(rows) + " x " +
                           std::to_string(cols) + " in its file, " + std::to_string(mine.first) + " x " +
                           std::to_string(mine.second) + " here");
        }
      }
    }
  }
  for (const std::string& u : shapes) ADD_FAILURE() << u;
  std::cout << "xlsx cross-check: " << formulas << " formula cells, " << served << " served, "
            << matched << " match, " << listed_hits << " listed differences, " << pending_hits
            << " pending triage, " << unparsed << " formulas our parser refuses; " << listed_match
            << " listed cells match now (VELMORA_CROSSCHECK_PRUNE=<file> writes the list without them, with our\n"
            << "values now)\n";
  std::cout << "not served: " << formulas - served << " formula cells (" << unserved_through_precedents
            << " through a precedent); their own formulas name:";
  for (const auto& [name, count] : unserved_by_name) std::cout << " " << name << " " << count;
  std::cout << "\n";
  if (const char* out = std::getenv("VELMORA_CROSSCHECK_PRUNE"); out && *out) {
    write_pruned(kDifferences, out, listed_differ);
  }
  for (const std::string& u : unexpected) ADD_FAILURE() << u;
  for (const std::string& c : listed_changed) ADD_FAILURE() << c;
}

// Cells whose labels, notes, inputs and neighbouring formulas the workbooks keep while the
// formula cell itself is left out, put back as their neighbours' pattern has them. Expected: the
// value a note or a neighbouring cached cell states, else LibreOffice's where the other
// program's documentation agrees (COT, CSC and COTH of 0 are #DIV/0! there, LibreOffice's #NUM!).
TEST(XlsxCrossCheck, FormulasPutBackBesideTheirLabelsGiveTheStatedValues) {
  VELMORA_SKIP_WITHOUT_CORPUS();
  using velmora_model::calc::CellError;
  const auto num = CellValue::from_number;
  const auto err = CellValue::from_error;
  const auto text = [](const char* t) { return CellValue::from_text(t); };
  struct PutBack {
    const char* file;
    const char* sheet;
    const char* cell;
    const char* formula;
    CellValue expected;
  };
  const std::vector<PutBack> cases = {
      // The ISFORMULA column has its header and every row's value, but no formulas.
      {"INFORMATION/IS_INFORMATION.xlsx", "Sheet1", "I4", "=ISFORMULA(A4)", CellValue::from_bool(true)},
      {"INFORMATION/IS_INFORMATION.xlsx", "Sheet1", "I6", "=ISFORMULA(A6)", CellValue::from_bool(false)},
      {"INFORMATION/IS_INFORMATION.xlsx", "Sheet1", "I12", "=ISFORMULA(A12)", CellValue::from_bool(true)},
      {"INFORMATION/IS_INFORMATION.xlsx", "Sheet1", "I14", "=ISFORMULA(A14)", CellValue::from_bool(false)},
      // An empty lookup value, as the rows with another empty one give.
      {"LOOKUP_AND_REFERENCE/HVLOOKUP.xlsx", "HLOOKUP", "N7", "=HLOOKUP(M7,$C$1:$G$6, 1)", err(CellError::Na)},
      {"LOOKUP_AND_REFERENCE/HVLOOKUP.xlsx", "VLOOKUP", "O11", "=VLOOKUP(M11,$C$1:$G$6, 3)", err(CellError::Na)},
      // "Range field": DMIN, DMAX and DAVERAGE of the row give #VALUE!.
      {"DATABASE/DMIN_DMAX_DAVERAGE_DSUM.xlsx", "DMIN_DMAX_DAVERAGE_DSUM", "E64",
       "=DSUM($A$1:$G$11,$E$1:$F$1,$A$14:$A$15)", err(CellError::Value)},
      // "if not found": the row's lookup without it, with "-" for its #N/A.
      {"LOOKUP_AND_REFERENCE/XLOOKUP.xlsx", "ReturnSmaller", "F25", "=XLOOKUP(D25,$A$19:$A$23,$B$19:$B$23,\"-\",-1,2)", text("-")},
      {"LOOKUP_AND_REFERENCE/XLOOKUP.xlsx", "ReturnSmaller", "J38", "=XLOOKUP(H38,$B$34:$B$38,$A$34:$A$38,\"-\",-1,-2)", num(5)},
      {"LOOKUP_AND_REFERENCE/XLOOKUP.xlsx", "ReturnLarger", "F21", "=XLOOKUP(D21,$A$19:$A$23,$B$19:$B$23,\"-\",1,2)", text("d")},
      {"LOOKUP_AND_REFERENCE/XLOOKUP.xlsx", "ReturnLarger", "J26", "=XLOOKUP(H26,$B$19:$B$23,$A$19:$A$23,\"-\",1,2)", text("-")},
      // The rows hold the inputs of every ACCRINT column and the file is named for ACCRINTM too.
      {"FINANCIAL/ACCRINT_ACCRINTM.xlsx", "Sheet1", "I11", "=ACCRINT(A11,B11,C11,D11,E11,F11)", num(247.5)},
      {"FINANCIAL/ACCRINT_ACCRINTM.xlsx", "Sheet1", "J4", "=ACCRINT(A4,B4,C4,D4,E4,F4,G4)", num(16.666666666666664)},
      {"FINANCIAL/ACCRINT_ACCRINTM.xlsx", "Sheet1", "L2", "=ACCRINTM(A2,C2,D2,E2)", num(16.666666666666664)},
      {"FINANCIAL/ACCRINT_ACCRINTM.xlsx", "Sheet1", "M9", "=ACCRINTM(A9,C9,D9,E9,G9)", num(247.5)},
      // An empty guess: the root the row's IRR without one finds.
      {"FINANCIAL/IRR.xlsx", "General", "N11", "=IRR(A11:F11,I11)", num(0.28649290249767567)},
      // The arguments swapped, as the two rows that have these columns do.
      {"ENGINEERING/GESTEP_DELTA.xlsx", "Sheet1", "G8", "=GESTEP(B8,A8)", num(0)},
      {"ENGINEERING/GESTEP_DELTA.xlsx", "Sheet1", "H15", "=DELTA(B15,A15)", num(1)},
      {"STATISTICAL/LOGNORM.xlsx", "LOGNORM.DIST LOGNORM.INV", "F63", "=LOGNORM.INV(E63,B63,C63)", num(2.6464679427558417)},
      {"STATISTICAL/GAMMA.xlsx", "GAMMA.DIST GAMMA.INV", "E65", "=GAMMA.DIST(A65,B65,C65,H:H)", num(2.9380709195219134e-08)},
      {"MATH_AND_TRIGONOMETRY/SUMX2MY2_SUMX2PY2_SUMXMY2.xlsx", "Sheet1", "D4", "=SUMX2MY2(A4:A8,B4:B8)", num(28)},
      {"MATH_AND_TRIGONOMETRY/ARABIC_ROMAN.xlsx", "ROMAN", "J36", "=ROMAN($A36,J$1)", text("IV")},
      // Formulas the files hold as text where a note states the other program's value.
      {"INFORMATION/SHEET_SHEETS.xlsx", "SHEET_SHEETS", "E8", "=SHEET(Sheet1!A2:Sheet1!A2)", num(2)},
      // "size very large": the t quantile of 1E10 degrees is the normal's, as CONFIDENCE.NORM's
      // cached 1.9599639845400536E-05 beside it, to its 1/k term.
      {"STATISTICAL/CONFIDENCE.xlsx", "CONFIDENCE.NORM CONFIDENCE.T", "G27", "=CONFIDENCE.T(A27,B27,C27)", num(1.9599639847772812e-05)},
      {"LOOKUP_AND_REFERENCE/XLOOKUP.xlsx", "ExactMatch", "J4", "=SUM(XLOOKUP(E4,B4:B8,A4:A8):XLOOKUP(F7,B4:B8,A4:A8))", num(16)},
      {"LOOKUP_AND_REFERENCE/XLOOKUP.xlsx", "ExactMatch", "J17", "=SUM(XLOOKUP(E17,B17:B21,A17:A21):XLOOKUP(F20,B17:B21,A17:A21))", num(14)},
      {"LOOKUP_AND_REFERENCE/XLOOKUP.xlsx", "ReturnSmaller", "M4", "=SUM(XLOOKUP(E4,B4:B8,A4:A8,,-1):XLOOKUP(\"d\",B4:B8,A4:A8,,1))", num(16)},
      // The file is named for every circular function; COT and SEC have no column.
      {"MATH_AND_TRIGONOMETRY/trigonometric_functions.xlsx", "Sheet1", "S19", "=COT(A19)", err(CellError::Div0)},
      {"MATH_AND_TRIGONOMETRY/trigonometric_functions.xlsx", "Sheet1", "W19", "=CSC(A19)", err(CellError::Div0)},
      {"MATH_AND_TRIGONOMETRY/trigonometric_functions.xlsx", "Sheet1", "U19", "=COTH(A19)", err(CellError::Div0)},
      {"MATH_AND_TRIGONOMETRY/trigonometric_functions.xlsx", "Sheet1", "S9", "=COT(A9)", num(0.6420926159343306)},
      {"MATH_AND_TRIGONOMETRY/trigonometric_functions.xlsx", "Sheet1", "T13", "=SEC(A13)", num(1.633123935319537e16)},
      {"MATH_AND_TRIGONOMETRY/trigonometric_functions.xlsx", "LargeValues", "C2", "=COT(A2)", err(CellError::Num)},
  };
  for (const PutBack& c : cases) {
    SCOPED_TRACE(std::string(c.file) + "!" + c.sheet + "!" + c.cell + " " + c.formula);
    const std::string bytes = read_bytes(kCorpus / c.file);
    auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes, {});
    ASSERT_TRUE(archive.ok());
    auto read = detail::read_xlsx_package(*archive);
    ASSERT_TRUE(read.ok()) << read.error().message();
    Workbook wb = std::move(read).value().workbook;
    const auto at = velmora_model::calc::parse_cell_ref(c.cell);
    ASSERT_TRUE(at.has_value());
    auto sheet = std::find_if(wb.sheets.begin(), wb.sheets.end(), [&](const auto& s) { return s.name == c.sheet; });
    ASSERT_NE(sheet, wb.sheets.end());
    // The cell may be there with a style of its own, but holds nothing.
    auto entry = std::find_if(sheet->cells.begin(), sheet->cells.end(),
                              [&](const auto& e) { return e.row == at->row && e.col == at->col; });
    if (entry == sheet->cells.end()) {
      sheet->cells.emplace_back();
      entry = std::prev(sheet->cells.end());
      entry->row = at->row;
      entry->col = at->col;
    }
    ASSERT_TRUE(!entry->formula && entry->value.is_empty()) << "the file fills the cell now";
    entry->raw = c.formula;
    entry->formula = c.formula;
    entry->intersects = true;  // as the file's own formulas of that program are read
    velmora_formula::engine::recalculate_workbook(wb);
    const CellValue* ours = nullptr;
    for (const auto& e : sheet->cells) {
      if (e.row == at->row && e.col == at->col) ours = &e.value;
    }
    ASSERT_NE(ours, nullptr);
    EXPECT_TRUE(matches(c.expected, *ours)) << "expected " << show(c.expected) << ", ours " << show(*ours);
  }
}

}  // namespace
}  // namespace velmora_ooxml::xlsx
