// Calls of every served function, each argument in turn omitted, written as another kind (a
// text, a truth value, a number beside the edge) or read from a cell holding it, computed by
// LibreOffice and by us: a report to run by hand, not a check, since many of the cases are ones
// LibreOffice and the other widely used program answer apart. formula_sweep.py writes the cases
// from the literal calls of formula_sweep_calls.txt. VELMORA_SWEEP_LIST=<file> lists where
// LibreOffice answers otherwise, with both values (kept to their first 40 characters);
// VELMORA_SWEEP_KNOWN=<file>, an earlier such list, makes every difference it does not hold fail.
// VELMORA_SWEEP_CALLS=<file> sweeps the calls listed there (one a line) instead.
// A function LibreOffice does not have (#NAME?) is counted, not listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formula_values_util.h"
#include "interop_util.h"

namespace velmora_ooxml::xlsx {
namespace {

namespace fs = std::filesystem;
using interop::quote;
using interop::read_file;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-ooxml/interop";

// The first 40 bytes of a value, never ending inside a character.
std::string cut(const std::string& v) {
  std::size_t n = std::min<std::size_t>(v.size(), 40);
  while (n > 0 && n < v.size() && (static_cast<unsigned char>(v[n]) & 0xC0) == 0x80) --n;
  return v.substr(0, n);
}

// One case: its kind of change and its formula (a tab between), as formula_sweep.py lists it.
struct Difference {
  std::string ours, libreoffice;
};

std::map<std::string, Difference> listed(const fs::path& list) {
  std::map<std::string, Difference> out;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // kind, formula, ours, LibreOffice's
    std::vector<std::string> f;
    for (std::size_t start = 0;;) {
      const std::size_t tab = line.find('\t', start);
      f.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (f.size() == 4) out[f[0] + "\t" + f[1]] = {f[2], f[3]};
  }
  return out;
}

// Writes the cases with `script` from `calls` (or VELMORA_SWEEP_CALLS), has both sides compute
// them and lists or checks where they differ.
void sweep(const std::string& script, const std::string& calls_file, const std::string& name) {
  const std::string missing = interop::missing_peers();
  ASSERT_TRUE(missing.empty()) << missing;
  const fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path calls = kHere / calls_file;
  if (const char* picked = std::getenv("VELMORA_SWEEP_CALLS"); picked && *picked) calls = picked;
  std::string failure;
  const interop::ColumnB computed =
      interop::compute_column_b(dir,
                                "/usr/bin/python3 " + quote(kHere / script) + " " +
                                    quote(calls) + " " + quote(dir / "cases.xlsx") +
                                    " " + quote(dir / "cases.txt"),
                                &failure);
  ASSERT_TRUE(failure.empty()) << failure;
  const std::vector<std::string>& lo = computed.libreoffice;

  const char* known_path = std::getenv("VELMORA_SWEEP_KNOWN");
  const bool compare = known_path != nullptr && *known_path != 0;
  const std::map<std::string, Difference> known = compare ? listed(known_path) : std::map<std::string, Difference>{};
  std::vector<std::string> cases;
  {
    std::istringstream in(read_file(dir / "cases.txt"));
    for (std::string line; std::getline(in, line);) cases.push_back(line);
  }
  std::size_t differ = 0, lacking = 0;
  std::vector<std::string> unexpected;
  std::ofstream out;
  if (const char* path = std::getenv("VELMORA_SWEEP_LIST"); path && *path) {
    out.open(path, std::ios::binary | std::ios::trunc);
    out << "# kind of change\tformula\tours\tLibreOffice's (see formula_sweep_interop_test.cpp)\n";
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto found = computed.ours.find(static_cast<std::uint32_t>(i));
    const std::string mine = cut(found == computed.ours.end() ? "<none>" : found->second);
    const std::string theirs = cut(i < lo.size() ? lo[i] : std::string());
    if (theirs == "#NAME?" && mine != "#NAME?") {
      ++lacking;
      continue;
    }
    const auto entry = known.find(cases[i]);
    if (interop::same(mine, theirs)) {
      if (entry != known.end()) unexpected.push_back(cases[i] + " is listed but now agrees: " + mine);
      continue;
    }
    ++differ;
    if (out.is_open()) out << cases[i] << '\t' << mine << '\t' << theirs << '\n';
    if (entry == known.end()) {
      unexpected.push_back(cases[i] + " gives " + mine + ", LibreOffice " + theirs);
    } else if (!interop::same(mine, entry->second.ours) || !interop::same(theirs, entry->second.libreoffice)) {
      unexpected.push_back(cases[i] + " is listed with " + entry->second.ours + " / " + entry->second.libreoffice +
                           " but gives " + mine + " / " + theirs);
    }
  }
  std::cout << name << ": " << cases.size() << " cases, " << differ << " differ from LibreOffice, " << lacking
            << " call a function LibreOffice does not have\n";
  std::string shown_failures;
  for (std::size_t i = 0; i < unexpected.size() && i < 60; ++i) shown_failures += unexpected[i] + "\n";
  if (compare) EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " cases are not as listed:\n" << shown_failures;
}

TEST(FormulaSweepInterop, EveryArgumentKindAgreesWithLibreOfficeOrIsListed) {
  sweep("formula_sweep.py", "formula_sweep_calls.txt", "formula-sweep-interop");
}

// The same calls with their arguments read from cells and ranges of every kind of content.
TEST(FormulaSweepInterop, ArgumentsFromCellsAgreeWithLibreOfficeOrAreListed) {
  sweep("formula_cell_args.py", "formula_cell_args_calls.txt", "formula-cell-args-interop");
}

}  // namespace
}  // namespace velmora_ooxml::xlsx
