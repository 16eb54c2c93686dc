// Pictures placed on sheets through our xlsx and ods saves: openpyxl's drawing reader finds each
// again with its anchor, place, size, name, alternative text and bytes, and LibreOffice prints it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interop_util.h"
#include "sheet_saves.h"
#include "test_needs.h"

namespace {

using namespace velmora_odf::interop;
using velmora_model::calc::Workbook;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop";

// One line a picture (and a shape) of the xlsx, as sheet_pictures_dump.py prints them.
std::string pictures(const fs::path& xlsx) {
  return run(std::string(velmora_test::kPython) + " " + (kHere / "sheet_pictures_dump.py").string() + " '" +
             xlsx.string() + "' 2>&1");
}

// The pictures LibreOffice prints of the file: "page WxH" for each, by the first page that shows
// it (a picture past a page's last column goes on over the next).
std::string printed(const fs::path& dir, const std::string& file) {
  if (!convert(dir, "pdf", {file})) return "soffice failed";
  const fs::path pdf = dir / "out" / (fs::path(file).stem().string() + ".pdf");
  const std::string list = run("pdfimages -list '" + pdf.string() + "'");
  std::vector<std::string> lines;
  std::size_t at = list.find('\n', list.find('\n') + 1);  // past the two heading lines
  while (at != std::string::npos && at + 1 < list.size()) {
    const std::size_t end = std::min(list.find('\n', at + 1), list.size());
    std::vector<std::string> words;
    for (std::size_t w = at + 1; w < end;) {
      const std::size_t start = list.find_first_not_of(' ', w);
      if (start >= end) break;
      const std::size_t stop = std::min(list.find(' ', start), end);
      words.push_back(list.substr(start, stop - start));
      w = stop;
    }
    // page, number, type, width, height, ...; a soft mask belongs to the picture before it.
    if (words.size() > 4 && words[2] == "image") lines.push_back(words[0] + " " + words[3] + "x" + words[4]);
    at = end < list.size() ? end : std::string::npos;
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  std::vector<std::string> seen;
  for (const auto& l : lines) {
    const std::string size = l.substr(l.find(' '));
    if (std::find(seen.begin(), seen.end(), size) != seen.end()) continue;
    seen.push_back(size);
    out += l + "\n";
  }
  return out;
}


// openpyxl's pictures, one of each anchor kind; LibreOffice's xlsx and ods of a flat file holding
// a picture standing in a cell, one sizing with its cells, one fixed on the sheet and a shape.
TEST(SheetPicturesInterop, PicturesKeepTheirAnchorsThroughXlsxAndOdsSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdfimages"}, {"openpyxl"}));
  const fs::path dir = scratch("sheet-pictures");
  run(std::string(velmora_test::kPython) + " " + (kHere / "sheet_pictures_make.py").string() + " '" +
      (dir / "made.xlsx").string() + "'");
  ASSERT_FALSE(libreoffice_made(dir, kHere / "sheet_pictures.fods", "lo", "xlsx").empty());
  ASSERT_FALSE(libreoffice_made(dir, kHere / "sheet_pictures.fods", "lo", "ods").empty());

  const std::string made =
      "picture Data two oneCell F2+0,2 H7+10,4 'Stamp' 'Green stamp & seal' crc c0acd5fa typed\n"
      "picture Data one C3+5,3 40x30 'Logo' 'Company logo' crc 6ef06401 typed\n"
      "picture Data abs 100,300 32x32 'Badge' 'Blue badge' crc 0f8b8f94 typed\n";
  ASSERT_EQ(pictures(dir / "made.xlsx"), made);
  const std::string lo = pictures(dir / "lo.xlsx");
  ASSERT_NE(lo.find("'Sizing'"), std::string::npos) << lo;
  ASSERT_NE(lo.find("shape Data TwoCellAnchor 'Box'"), std::string::npos) << lo;

  const struct {
    const char* from;
    std::vector<const char*> saves;
    std::string expected;  // openpyxl's reading of the last save, an xlsx
  } cases[] = {
      {"made.xlsx", {"a.xlsx"}, made},
      // A two-cell picture that does not size with its cells stands in its cell in an ods, its
      // size what its cells gave it.
      {"made.xlsx",
       {"b.ods", "b.xlsx"},
       "picture Data one F2+0,2 180.7x87.4 'Stamp' 'Green stamp & seal' crc c0acd5fa typed\n"
       "picture Data one C3+5,3 40x30 'Logo' 'Company logo' crc 6ef06401 typed\n"
       "picture Data abs 100,300 32x32 'Badge' 'Blue badge' crc 0f8b8f94 typed\n"},
      // The shape goes through as the file had it.
      {"lo.xlsx", {"c.xlsx"}, lo},
      // The ods shape goes into the xlsx as a drawing shape.
      {"lo.ods",
       {"d.ods", "d.xlsx"},
       "picture Data two twoCell D3+0,0 F7+0,3.8 'Sizing' 'Green band over D3:F7' crc 7b5fd67a typed\n"
       "shape Data TwoCellAnchor 'Box'\n"
       "picture Data one B2+3.8,1.9 22.7x17 'Moving' 'Red mark in B2' crc 3bb768df typed\n"
       "picture Data abs 189,151.2 15.1x15.1 'Fixed' 'Blue corner mark' crc a6f003ff typed\n"},
  };
  for (const auto& c : cases) {
    fs::path file = dir / c.from;
    std::string way = c.from;
    for (const char* save : c.saves) {
      const Workbook wb = read_either(file);
      file = dir / save;
      save_as(wb, file);
      way += std::string(" -> ") + save;
    }
    EXPECT_EQ(pictures(file), c.expected) << way;
  }

  // LibreOffice prints every picture of our saves, each at its own size, on the sheet's page.
  const std::string openpyxl_three = "1 32x32\n1 40x30\n1 64x48\n";
  const std::string flat_three = "1 16x16\n1 24x18\n1 30x20\n";
  const struct {
    const char* file;
    std::string expected;
  } prints[] = {{"a.xlsx", openpyxl_three}, {"b.ods", openpyxl_three}, {"c.xlsx", flat_three}, {"d.ods", flat_three}};
  for (const auto& p : prints) EXPECT_EQ(printed(dir, p.file), p.expected) << p.file;

  // LibreOffice reads the pictures and the shape of our ods where it had them: its xlsx of our
  // ods and of its own agree.
  ASSERT_TRUE(convert(dir, "xlsx", {"d.ods"}));
  EXPECT_EQ(pictures(dir / "out" / "d.xlsx"), lo);
}

}  // namespace
