// Cells print as LibreOffice prints them: a sheet openpyxl writes, one value under its own number
// format per row, opened by velmora-cli and exported to PDF (the commands the editor uses), shows
// in each cell the text LibreOffice's PDF of the same file shows. Needs soffice, pdftotext and
// /usr/bin/python3 with openpyxl (label interop).
//
// Left out where the two everyday programs part ways and ours keeps the other one's reading:
// serials before 1 March 1900 (the other program's 29 February 1900), negative or too large
// dates and times, times rounded to the shown second rather than cut, A/P written in capitals,
// a trailing point of #.##, each % scaling again, a locale tag's separators, General's eleven
// characters and digits past the fifteenth; and the euro sign's own separators, which are ours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "interop_util.h"
#include "test_needs.h"

namespace {

namespace fs = std::filesystem;
using velmora_ooxml::interop::quote;
using velmora_ooxml::interop::run;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-ooxml/interop";
const fs::path kCli = fs::path(VELMORA_BINARY_DIR) / "tools/velmora-cli/velmora-cli";

struct Case {
  const char* code;
  double value;
  const char* text = nullptr;  // a text in the cell instead of the value
};

constexpr Case kCases[] = {
    // Dates and times, every token.
    {"yyyy-mm-dd", 45291.5},
    {"d/m/yy", 36526},
    {"dd.mm.yyyy", 45000.25},
    {"mmm d, yyyy", 45291.5},
    {"mmmm yyyy", 36526},
    {"mmmmm", 45000.25},
    {"ddd", 45291.5},
    {"dddd", 36526},
    {"d-mmm", 45000.25},
    {"m/d/yyyy h:mm", 45000.25},
    {"h:mm AM/PM", 45000.75},
    {"hh:mm:ss.00", 0.123456},
    {"[h]:mm:ss", 1.75},
    {"[mm]:ss", 1.75},
    {"[ss]", 0.0125},
    {"[h]:mm", 36526.5},
    {"mm:ss.0", 0.00123},
    {"yy", 45291.5},
    {"h \"h\" m \"min\"", 0.6},
    {"yyyy-mm-dd hh:mm:ss", 45000.5},
    {"[h] \"hours\"", 2.5},
    {"[$-409]mmmm d, yyyy", 45291.5},
    {"[$-41F]dd mmmm yyyy dddd", 45000.25},
    // Month and day names of the language a locale tag names.
    {"[$-407]mmmm mmm dddd ddd", 45366},
    {"[$-407]mmmm mmm dddd ddd", 45292},
    {"[$-40C]mmmm mmm dddd ddd", 45366},
    {"[$-40C]mmmm mmm dddd ddd", 45505},
    {"[$-410]mmmm mmm dddd ddd", 45366},
    {"[$-413]mmmm mmm dddd ddd", 45366},
    {"[$-416]mmmm mmm dddd ddd", 45366},
    {"[$-416]mmmm mmm dddd ddd", 45627},
    // The system's long date, whatever the code writes after its tag.
    {"[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", 36526},
    {"[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", 45000.25},
    {"[$-F800]yyyy", 45291.5},
    // Numbers, percent, scientific, fractions.
    {"0", -1234.5678},
    {"#,##0.00", 1234567.891},
    {"0.0%", 0.5},
    {"0%", -0.0004},
    {"0.00E+00", 0.00012},
    {"##0.0E+0", 1234567.891},
    {"0.0E-0", -1234.5678},
    {"# ?/?", 1234.5678},
    {"# ??/??", -1234.5678},
    {"?/?", 0.5},
    {"# ?/8", 150.3},
    {"# ??/100", 0.5},
    {"?0.0?", 1234.5678},
    {"000.00", 0.5},
    {"00000", 150},
    // Sections, conditions and colours.
    {"0.00;-0.00;\"zero\"", 0},
    {"0;[Red]-0", -150},
    {"[Blue]0;[Red]-0;[Green]0", 0},
    {"[Color10]0.0", 150},
    {"[>100]\"big\";[<-100]\"neg big\";0", 150},
    {"[>100]\"big\";[<-100]\"neg big\";0", -150},
    {"[>100]\"big\";[<-100]\"neg big\";0", 0.5},
    {"[<=50]0.0;0.00", 150},
    {"0;-0;;@", 0},
    {"0.00;(0.00)", -0.0004},
    {"\"+\"0;\"-\"0;\"=\"0", -150},
    // Thousands scaling, literals, money tags, text sections, hidden.
    {"#,##0,", 1234567.891},
    {"#,##0,,\"M\"", 1234567.891},
    {"0.0,,", 1234567.891},
    {"#,##0.00_);(#,##0.00)", -1234.5678},
    {"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", -1234.5678},
    {"[$€-407] #,##0.00", 1234.5678},
    {"#,##0.00 [$€-407]", -1234.5678},
    {"[$$-409]#,##0.00", 0.5},
    {"[$£-809]#,##0", 1234567.891},
    {"\"Total: \"0", 150},
    {"0 \"units\"", -150},
    {"\\$0.00", 0.5},
    {"0.00\\%", 0.5},
    {"@\" text\"", 150},
    {";;;", 150},
    // A last section holding @ is the text's own.
    {"0;@", -5},
    {"0;-0;@", 0},
    {"0;[Red]-0;\"z\"@", 0},
    {"0.0;\"t\"@", -2.5},
    {"0;\"p\"@", 0, "abc"},
    {"0;-0;\"p\"@", 0, "abc"},
    {"0.0 \"°C\"", -0.0004},
    {"#,##0.00;[Red]\\-#,##0.00", -1234.5678},
    // General.
    {"General", 1234.5},
    {"General", 1e-10},
    {"General", -0.0},
    {"0.00", -0.0},
};

// Each row's tag and the words of its cell, spaces run together.
std::map<std::string, std::string> shown(const fs::path& pdf) {
  std::map<std::string, std::string> out;
  std::istringstream lines(run("pdftotext -layout " + quote(pdf) + " -"));
  const std::regex row(R"(^\s*(r\d{3})(?:\s+(.*?))?\s*$)");
  std::string line;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (!std::regex_match(line, m, row)) continue;
    out[m[1].str()] = std::regex_replace(m[2].str(), std::regex(R"(\s+)"), " ");
  }
  return out;
}

TEST(CellsShown, EachFormatPrintsAsLibreOfficePrintsIt) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}, {"openpyxl"}));
  ASSERT_TRUE(fs::exists(kCli)) << kCli;
  const fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts" / "cells-shown-interop";
  fs::remove_all(dir);
  fs::create_directories(dir / "home");
  {
    std::ofstream cases(dir / "cases.json");
    cases.precision(17);
    cases << "[";
    for (const Case& c : kCases) {
      std::string code;
      for (const char ch : std::string(c.code)) {
        if (ch == '"' || ch == '\\') code += '\\';
        code += ch;
      }
      cases << (&c == kCases ? "" : ",") << "[\"" << code << "\",";
      if (c.text) cases << "\"" << c.text << "\"]";
      else cases << c.value << "]";
    }
    cases << "]";
  }
  const fs::path xlsx = dir / "shown.xlsx";
  int status = -1;
  std::string log = run(std::string(velmora_test::kPython) + " " + quote(kHere / "cells_shown_make.py") + " " +
                            quote(dir / "cases.json") + " " + quote(xlsx),
                        &status);
  ASSERT_EQ(status, 0) << log;

  log = run("soffice -env:UserInstallation=file://" + (dir / "profile").string() + " --headless --convert-to pdf --outdir " +
                quote(dir / "lo") + " " + quote(xlsx),
            &status);
  ASSERT_EQ(status, 0) << log;

  // Opened and exported as the editor does it, in a throw-away application-data folder.
  const std::string env = "HOME=" + quote(dir / "home") + " XDG_DATA_HOME=" + quote(dir / "home" / "data") + " ";
  const std::string py = velmora_test::kPython;
  log = run(env + quote(kCli) + " invoke open_document_cmd " + quote("{\"path\":\"" + xlsx.string() + "\"}") + " | " + py +
                " -c 'import json,sys; print(json.dumps({\"document\": json.load(sys.stdin)[\"document\"]}))' | " + env +
                quote(kCli) + " invoke export_pdf_bytes_cmd | " + py +
                " -c 'import json,sys,base64; sys.stdout.buffer.write(base64.b64decode(json.loads(sys.stdin.read())))' > " +
                quote(dir / "ours.pdf"),
            &status);
  ASSERT_EQ(status, 0) << log;

  const auto ours = shown(dir / "ours.pdf");
  const auto theirs = shown(dir / "lo" / "shown.pdf");
  ASSERT_FALSE(theirs.empty());
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "r%03zu", i + 1);
    const auto a = ours.find(tag), b = theirs.find(tag);
    ASSERT_NE(b, theirs.end()) << tag;
    ASSERT_NE(a, ours.end()) << tag;
    EXPECT_EQ(a->second, b->second) << kCases[i].code << " on " << (kCases[i].text ? kCases[i].text : std::to_string(kCases[i].value));
  }
}

}  // namespace
