// The CSV save against LibreOffice: a workbook made by python3-openpyxl, saved as CSV by us and
// by LibreOffice, gives the same text, numbers under a format written as they are shown. (General
// numbers are written plainly: LibreOffice writes 15 significant digits, the other spreadsheet what
// the column's width shows, so the fixture's General numbers are short.)
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "test_needs.h"
#include "velmora/core/document_service.h"

namespace velmora_core::service {
namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buf;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
  *status = pclose(pipe);
  return out;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr const char* kMakeWorkbook = R"(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
rows = [
    ("Invoice", "Date", "Amount", "Share", "Due", "Ratio"),
    ("A-1", datetime.date(2024, 1, 10), 1234.5, 0.25, datetime.date(2024, 2, 9), 0.5),
    ("B-2", datetime.date(2023, 12, 31), -87.125, 0.075, datetime.date(2024, 1, 30), 12),
]
for row in rows:
    ws.append(row)
for r in (2, 3):
    ws.cell(r, 2).number_format = "yyyy-mm-dd"
    ws.cell(r, 3).number_format = "#,##0.00"
    ws.cell(r, 4).number_format = "0.0%"
    ws.cell(r, 5).number_format = "mm/dd/yyyy"
ws["G2"] = "=C2*2"
ws["G2"].number_format = "#,##0.00"
wb.save(sys.argv[1])
)";

TEST(CsvInterop, FormattedNumbersAreSavedAsLibreOfficeSavesThem) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts" / "csv-interop";
  fs::remove_all(dir);
  fs::create_directories(dir / "lo");
  const fs::path book = dir / "invoices.xlsx";
  {
    std::ofstream(dir / "make.py") << kMakeWorkbook;
  }
  int status = -1;
  std::string log = run(std::string(velmora_test::kPython) + " '" + (dir / "make.py").string() + "' '" +
                            book.string() + "'",
                        &status);
  ASSERT_EQ(status, 0) << log;

  auto opened = open_document(book.string());
  ASSERT_TRUE(opened.ok()) << opened.error().message();
  auto ours = serialize_document(velmora_model::common::FileFormat::csv, opened.value().document);
  ASSERT_TRUE(ours.ok());

  // A fresh profile; the file's formula is recalculated on load as we recalculate it.
  fs::create_directories(dir / "profile" / "user");
  std::ofstream(dir / "profile" / "user" / "registrymodifications.xcu")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
         "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
         "oor:op=\"fuse\"><value>0</value></prop></item></oor:items>";
  log = run("soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                " --headless --convert-to csv:'Text - txt - csv (StarCalc)':44,34,76 --outdir '" +
                (dir / "lo").string() + "' '" + book.string() + "'",
            &status);
  ASSERT_EQ(status, 0) << log;
  std::string theirs = read_file(dir / "lo" / "invoices.csv");
  ASSERT_FALSE(theirs.empty()) << log;
  // LibreOffice writes an empty cell of a row as nothing, and ends the text with a line feed as we do.
  EXPECT_EQ(ours.value(), theirs);
}

}  // namespace
}  // namespace velmora_core::service
