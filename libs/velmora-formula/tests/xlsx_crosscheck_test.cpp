// Recalculates workbooks saved by a real spreadsheet program and compares every
// formula cell whose functions we serve (and whose precedents' functions we
// serve) with the value that program cached. Deliberate differences are listed,
// each with its reason, in xlsx_crosscheck_differences.txt beside this file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "velmora/formula/engine.h"
#include "velmora/formula/function_table.h"
#include "velmora/formula/literal_value.h"
#include "velmora/formula/parser.h"
#include "velmora/model/workbook/cell_ref.h"
#include "workbook_fixture.h"
#include "xlsx_cells.h"

namespace velmora_formula::testing {
namespace {

namespace fs = std::filesystem;
using parser::Expr;
using parser::SpecialForm;

// Feeds each corpus workbook through the engine and sorts every compared cell into match, listed
// difference, pending or failure. The test turns what read_book returns into a Workbook of raw
// cell texts, while inspect notes what each formula calls and refers to. After recalculation,
// is_served follows those references to decide which cells can be compared, and matches judges
// them. The two lists are consulted only for cells that do not match.
const fs::path kCorpus = fs::path(VELMORA_SOURCE_DIR) / ".." / "shared" / "corpus" / "excel-cached";
const fs::path kDifferences =
    fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-formula/tests/xlsx_crosscheck_differences.txt";
// Mismatches not yet triaged: each is to be fixed or moved, with its reason, to
// the list of deliberate differences. A cell that matches is not looked up here,
// so fixed cells may stay listed until the list is pruned.
const fs::path kPending =
    fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-formula/tests/xlsx_crosscheck_pending.txt";

// Newer functions are stored with a prefix, LAMBDA parameters with another.
std::string strip_prefixes(std::string f) {
  for (const char* prefix : {"_xlfn._xlws.", "_xlfn.", "_xlws.", "_xlpm.", "_xlop."}) {
    // Searches again after each removal until none is left: "_xlfn._xlws.SORT(A1:A3)" becomes
    // "SORT(A1:A3)", and "_xlpm.x" becomes "x".
    for (std::size_t p; (p = f.find(prefix)) != std::string::npos;) f.erase(p, std::strlen(prefix));
  }
  return f;
}

// A cell holding a plain error is entered as a formula that produces that error, so that formulas
// reading it meet an error value and not a text.
std::string error_formula(const std::string& e) {
  if (e == "#DIV/0!") return "=1/0";
  if (e == "#N/A") return "=NA()";
  if (e == "#VALUE!") return "=\"a\"+1";
  // The largest double lies just below 2^1024, so the power overflows.
  if (e == "#NUM!") return "=2^1024";
  if (e == "#REF!") return "=NoSuchSheet!A1";
  // Serves "#NAME?" and also whatever error is not named above.
  return "=NOSUCHFUNCTION()";
}

// The engine gets a cell as raw text and works out the type itself, so the raw text must be chosen
// to read back as the type stored in the file.
std::string literal_raw(const xlsx::Cell& c) {
  const std::string v = c.value.value_or("");
  if (c.type == "b") return v == "1" ? "TRUE" : "FALSE";
  if (c.type == "e") return error_formula(v);
  if (c.type == "s" || c.type == "str" || c.type == "inlineStr") {
    // Keep a text a text even where it reads as a number or a formula.
    if (velmora_formula::engine::parse_literal_value(v) == CellValue::from_text(v) &&
        (v.empty() || v[0] != '=')) {
      return v;
    }
    // Wraps the text in a formula that returns it, doubling inner quotes: the value =a"b becomes
    // ="=a""b".
    std::string quoted = "=\"";
    for (char ch : v) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return quoted + "\"";
  }
  return v;
}

// Calls with a special form are judged by this list and not by the function table. The default is
// false, so a form added to the parser stays out of the comparison until it is named here.
bool served_form(SpecialForm f) {
  switch (f) {
    case SpecialForm::If: case SpecialForm::Let: case SpecialForm::Lambda:
    case SpecialForm::IsOmitted: case SpecialForm::Map: case SpecialForm::Reduce:
    case SpecialForm::Scan: case SpecialForm::ByRow: case SpecialForm::ByCol:
    case SpecialForm::MakeArray: case SpecialForm::ModeMult: case SpecialForm::Row:
    case SpecialForm::Column: case SpecialForm::Rows: case SpecialForm::Columns:
    case SpecialForm::Areas: case SpecialForm::Sheet: case SpecialForm::Sheets:
    case SpecialForm::IsRef: case SpecialForm::IsFormula: case SpecialForm::FormulaText:
    case SpecialForm::Indirect: case SpecialForm::Subtotal: case SpecialForm::Offset:
    case SpecialForm::Cell: case SpecialForm::Info: case SpecialForm::GroupBy:
    case SpecialForm::PivotBy:
      return true;
    default:
      return false;
  }
}

struct Rect {
  std::string sheet;  // empty: the cell's own sheet
  // Both corners are inclusive; a single cell has r1 == r2 and c1 == c2.
  std::uint32_t r1, c1, r2, c2;
};

struct FormulaInfo {
  bool parsed = true;
  // Speaks for this formula's own calls alone; is_served adds the verdict on its precedents.
  bool own_served = true;
  std::vector<Rect> refs;
};

FormulaInfo inspect(const std::string& formula) {
  FormulaInfo info;
  auto parsed = parser::parse_formula(formula);
  if (!parsed) {
    // An unparsed formula also counts as not served, which keeps it and the cells that depend on
    // it out of the comparison.
    info.parsed = info.own_served = false;
    return info;
  }
  parser::for_each_node(parsed.value(), [&](const Expr& e) {
    if (const auto* call = e.as<Expr::Call>()) {
      if (call->form == SpecialForm::None ? functions::find_function(call->name) == functions::kNoFunction
                                          : !served_form(call->form)) {
        info.own_served = false;
      }
    } else if (const auto* c = e.as<Expr::CellRef>()) {
      info.refs.push_back({c->sheet.value_or(""), c->row, c->col, c->row, c->col});
    } else if (const auto* r = e.as<Expr::Range>()) {
      info.refs.push_back({r->sheet.value_or(""), r->start_row, r->start_col, r->end_row, r->end_col});
    } else if (e.as<Expr::Range3D>() || e.as<Expr::SpillRef>()) {
      info.own_served = false;  // kept out of the comparison: precedents not traced here
    }
  });
  return info;
}

bool matches(const xlsx::Cell& cached, const CellValue& ours) {
  const std::string v = cached.value.value_or("");
  if (cached.type == "e") return ours.is_error() && ours.as_display_string() == v;
  if (cached.type == "b") return ours.is_bool() && ours.boolean() == (v == "1");
  if (cached.type == "s" || cached.type == "str" || cached.type == "inlineStr") {
    // An empty result is accepted where the program cached an empty text.
    return (ours.is_text() && ours.text() == v) || (ours.is_empty() && v.empty());
  }
  if (!ours.is_number()) return false;
  const double want = std::stod(v);
  // The tolerance is relative above 1 and absolute below it: 2000000 allows 0.002, while 0.5
  // allows 1e-9.
  return std::fabs(ours.number() - want) <= 1e-9 * std::max(1.0, std::fabs(want));
}

// A key is the part of a line before its first tab, or the whole line if it has none. A list that
// cannot be opened yields an empty set.
std::set<std::string> listed_cells(const fs::path& list) {
  std::set<std::string> keys;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    keys.insert(line.substr(0, line.find('\t')));
  }
  return keys;
}

TEST(XlsxCrossCheck, ServedCellsMatchTheCachedValues) {
  if (!fs::exists(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
  const std::set<std::string> listed = listed_cells(kDifferences);
  const std::set<std::string> pending = listed_cells(kPending);
  std::size_t formulas = 0, served = 0, matched = 0, listed_hits = 0, pending_hits = 0, unparsed = 0;
  std::vector<std::string> unexpected;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
    if (entry.path().extension() == ".xlsx") files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting keeps the order of reported failures
  // stable.
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    auto book = xlsx::read_book(path.string());
    // Ends the whole test at the first unreadable workbook, before any totals are printed.
    ASSERT_TRUE(book) << path;
    Workbook wb;
    for (const auto& [name, def] : book->defined_names) wb.defined_names[name] = strip_prefixes(def);
    // Formula cells per sheet, for tracing precedents.
    std::vector<std::map<std::pair<std::uint32_t, std::uint32_t>, FormulaInfo>> infos(book->sheets.size());
    std::map<std::string, std::size_t> sheet_of;
    for (std::size_t s = 0; s < book->sheets.size(); ++s) {
      const xlsx::Sheet& xs = book->sheets[s];
      sheet_of[xs.name] = s;
      velmora_model::calc::Sheet sheet;
      sheet.name = xs.name;
      // True for the cells of an array area except its anchor: for B2:B5 that means B3 to B5.
      auto in_array = [&](const xlsx::Cell& c) {
        for (const auto& [a, b] : xs.arrays) {
          if (c.row >= a.row && c.row <= b.row && c.col >= a.col && c.col <= b.col &&
              !(c.row == a.row && c.col == a.col)) {
            return true;
          }
        }
        return false;
      };
      for (const xlsx::Cell& c : xs.cells) {
        // Entered as literals, spilled values would occupy the places the anchor's array has to
        // fill. A cell with a formula of its own is kept.
        if (!c.formula && in_array(c)) continue;
        velmora_model::calc::CellEntry e;
        e.row = c.row;
        e.col = c.col;
        if (c.formula) {
          e.raw = "=" + strip_prefixes(*c.formula);
          infos[s][{c.row, c.col}] = inspect(e.raw);
        } else {
          e.raw = literal_raw(c);
        }
        sheet.cells.push_back(std::move(e));
      }
      wb.sheets.push_back(std::move(sheet));
    }
    // Runs only once all sheets are in place, since a formula may refer to a later sheet.
    engine::recalculate_workbook(wb);

    std::map<std::tuple<std::size_t, std::uint32_t, std::uint32_t>, int> memo;  // 0 busy, 1 yes, 2 no
    std::function<bool(std::size_t, std::uint32_t, std::uint32_t)> is_served =
        [&](std::size_t s, std::uint32_t r, std::uint32_t c) -> bool {
      auto it = infos[s].find({r, c});
      // Blank cells have no entry either and are treated like literals.
      if (it == infos[s].end()) return true;  // a literal
      // The cell is marked busy before its precedents are visited. A circular reference that comes
      // back here finds 0, which is not 2, and returns true, so the recursion ends.
      auto [m, fresh] = memo.emplace(std::make_tuple(s, r, c), 0);
      if (!fresh) return m->second != 2;
      bool ok = it->second.own_served;
      for (const Rect& ref : it->second.refs) {
        if (!ok) break;
        std::size_t rs = s;
        if (!ref.sheet.empty()) {
          auto found = sheet_of.find(ref.sheet);
          // A reference to a sheet the book does not have leads to no precedents and does not
          // disqualify the cell.
          if (found == sheet_of.end()) continue;
          rs = found->second;
        }
        // Walks the sheet's formula cells and not the cells of the area, so a reference to a whole
        // column costs no more than the number of formulas.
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
    for (std::size_t s = 0; s < book->sheets.size(); ++s) {
      for (const xlsx::Cell& c : book->sheets[s].cells) {
        // Without a cached value there is nothing to compare with.
        if (!c.formula || !c.value) continue;
        ++formulas;
        // Counted before the served check, which drops these cells.
        if (!infos[s][{c.row, c.col}].parsed) ++unparsed;
        if (!is_served(s, c.row, c.col)) continue;
        ++served;
        const auto* ours = find_cell(wb, s, velmora_model::calc::format_cell_ref(c.row, c.col));
        // Must have the exact form used in the list files, such as "book.xlsx!Sheet1!B2", with the
        // path relative to the corpus folder.
        const std::string key = file + "!" + book->sheets[s].name + "!" +
                                velmora_model::calc::format_cell_ref(c.row, c.col);
        // A cell missing from the recalculated workbook counts as a mismatch. The deliberate list
        // is asked before the pending one, so a cell in both counts as listed.
        if (ours && matches(c, ours->value)) {
          ++matched;
        } else if (listed.count(key)) {
          ++listed_hits;
        } else if (pending.count(key)) {
          ++pending_hits;
        } else {
          unexpected.push_back(key + " =" + *c.formula + " cached " + c.value.value_or("") +
                               " ours " + (ours ? show(ours->value) : "<none>"));
        }
      }
    }
  }
  // Printed on success too. The served count is the sum of matches, listed, pending and unexpected
  // cells.
  std::cout << "xlsx cross-check: " << formulas << " formula cells, " << served << " served, "
            << matched << " match, " << listed_hits << " listed differences, " << pending_hits
            << " pending triage, " << unparsed << " formulas our parser refuses\n";
  // Non-fatal failures, collected over all files, so that one run shows every unexpected cell.
  for (const std::string& u : unexpected) ADD_FAILURE() << u;
}

}  // namespace
}  // namespace velmora_formula::testing
