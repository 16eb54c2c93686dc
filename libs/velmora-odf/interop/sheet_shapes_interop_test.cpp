// Drawing shapes LibreOffice puts on a sheet (a preset shape, a rectangle, a line, a text box, and
// shapes standing in cells, one of them empty) through our untouched ods saves: LibreOffice reads
// each again where it was, with its text and colours, and no shape's words land in a cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interop_util.h"
#include "sheet_saves.h"
#include "test_needs.h"

namespace {

using namespace velmora_odf::interop;
using velmora_model::calc::Workbook;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop";

std::string shapes(const fs::path& ods) {
  return run(std::string(velmora_test::kPython) + " " + (kHere / "sheet_shapes_dump.py").string() + " '" + ods.string() +
             "' 2>&1");
}

TEST(SheetShapesInterop, ShapesStayThroughUntouchedOdsSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {}));
  const fs::path dir = scratch("sheet-shapes");
  ASSERT_FALSE(libreoffice_made(dir, kHere / "sheet_shapes.fods", "lo", "ods").empty());

  const std::string expected =
      "Shapes custom-shape 'Star' 'Star text' sheet 0,3 5x1.5 fill #ffcc00 line #003366\n"
      "Shapes rect 'Box' 'Boxed in' sheet 5,3 2x1 fill #ffcc00 line #003366\n"
      "Shapes line 'Rule' '' sheet 1,6-6,7 fill - line #cc0000\n"
      "Shapes text-box 'Note' 'Framed words' sheet 8,3 3x1.5 fill #ffcc00 line #003366\n"
      "Shapes ellipse 'Dot' 'Anchored' B2 0.2,0.1 1x0.4 fill #ffcc00 line #003366\n"
      "Shapes rect 'Tag' 'Empty cell' C3 0.1,0.1 1.5x0.5 fill - line #cc0000\n"
      "Shapes cell A1 'top'\n"
      "Shapes cell B2 'B2'\n";
  ASSERT_EQ(shapes(dir / "lo.ods"), expected);

  const struct {
    std::vector<const char*> saves;
  } cases[] = {{{"a.ods"}}, {{"b.ods", "b2.ods"}}};
  for (const auto& c : cases) {
    fs::path file = dir / "lo.ods";
    std::string way = "lo.ods";
    for (const char* save : c.saves) {
      const Workbook wb = read_either(file);
      file = dir / save;
      save_as(wb, file);
      way += std::string(" -> ") + save;
    }
    // Our file as it is, and as LibreOffice writes it again after reading it.
    EXPECT_EQ(shapes(file), expected) << way;
    fs::create_directories(dir / "again");
    fs::copy_file(file, dir / "again" / file.filename(), fs::copy_options::overwrite_existing);
    ASSERT_TRUE(convert(dir / "again", "ods", {file.filename().string()}));
    EXPECT_EQ(shapes(dir / "again" / "out" / file.filename()), expected) << way << " as LibreOffice reads it";
  }
}

// The shapes LibreOffice reads in our save `saved` (in dir) of the sheet as LibreOffice makes it
// in `made` ("xlsx", "ods"); empty when LibreOffice made nothing.
std::string shapes_of_our_save(const fs::path& dir, const std::string& made, const std::string& saved) {
  const fs::path file = libreoffice_made(dir, kHere / "sheet_shapes.fods", "lo", made);
  if (file.empty()) return {};
  save_as(read_either(file), dir / saved);
  fs::create_directories(dir / "again");
  fs::copy_file(dir / saved, dir / "again" / saved);
  if (!convert(dir / "again", "ods", {saved})) return {};
  return shapes(dir / "again" / "out" / (fs::path(saved).stem().string() + ".ods"));
}

// The same shapes in the xlsx LibreOffice makes of the sheet go into our ods save: LibreOffice
// reads each there where the sheet had it, in its cell or on the sheet, at its size, with its
// words, fill and line (a shape of the xlsx as the custom shape of its kind, as LibreOffice
// itself reads the xlsx; the box without a fill takes the default one the xlsx gave it).
TEST(SheetShapesInterop, XlsxShapesComeThroughAnOdsSave) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {}));
  const fs::path dir = scratch("xlsx-shapes");
  EXPECT_EQ(shapes_of_our_save(dir, "xlsx", "ours.ods"),
            "Shapes custom-shape 'Star' 'Star text' sheet 0,3 5x1.5 fill #ffcc00 line #003366\n"
            "Shapes custom-shape 'Box' 'Boxed in' sheet 5,3 2x1 fill #ffcc00 line #003366\n"
            "Shapes line 'Rule' '' sheet 1,6-6,7 fill - line #cc0000\n"
            "Shapes custom-shape 'Note' 'Framed words' sheet 8,3 3x1.5 fill #ffcc00 line #003366\n"
            "Shapes custom-shape 'Dot' 'Anchored' B2 0.2,0.1 1x0.4 fill #ffcc00 line #003366\n"
            "Shapes custom-shape 'Tag' 'Empty cell' C3 0.1,0.1 1.5x0.5 fill #729fcf line #cc0000\n"
            "Shapes cell A1 'top'\n"
            "Shapes cell B2 'B2'\n");
}

// The other way: the shapes of the ods LibreOffice makes go into our xlsx save, and LibreOffice
// reads each there where the sheet had it, at its size, with its words, fill and line.
TEST(SheetShapesInterop, OdsShapesComeThroughAnXlsxSave) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {}));
  const fs::path dir = scratch("ods-shapes-xlsx");
  EXPECT_EQ(shapes_of_our_save(dir, "ods", "ours.xlsx"),
            "Shapes custom-shape 'Star' 'Star text' sheet 0,3 5x1.5 fill #ffcc00 line #003366\n"
            "Shapes custom-shape 'Box' 'Boxed in' sheet 5,3 2x1 fill #ffcc00 line #003366\n"
            "Shapes line 'Rule' '' sheet 1,6-6,7 fill - line #cc0000\n"
            "Shapes custom-shape 'Note' 'Framed words' sheet 8,3 3x1.5 fill #ffcc00 line #003366\n"
            "Shapes custom-shape 'Dot' 'Anchored' B2 0.2,0.1 1x0.4 fill #ffcc00 line #003366\n"
            "Shapes custom-shape 'Tag' 'Empty cell' C3 0.1,0.1 1.5x0.5 fill - line #cc0000\n"
            "Shapes cell A1 'top'\n"
            "Shapes cell B2 'B2'\n");
  // openpyxl opens the save.
  EXPECT_EQ(run(std::string(velmora_test::kPython) + " -c \"import openpyxl, sys; print(openpyxl.load_workbook(sys.argv[1]).sheetnames)\" '" +
                (dir / "ours.xlsx").string() + "' 2>&1"),
            "['Shapes']\n");
}

}  // namespace
