// A Word-like document (python-docx) numbering its lists with definitions of its own: dash and
// square bullets at their own indents, "(a)" labels from 3 that go on counting past a body
// paragraph, the same numbering restarted, and "Step 1:" labels hanging far out. Our docx and odt
// saves print each label and each item's text where LibreOffice prints them in the original, and
// python-docx finds the same labels and indents in our docx. Needs /usr/bin/python3 with
// python3-docx, soffice, pdftotext and pdffonts (label interop).
#include <gtest/gtest.h>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/ooxml/docx_writer.h"

namespace {

using namespace velmora_odf::interop;

const fs::path kScript = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop/docx_lists_make.py";

TEST(DocxListsInterop, OwnBulletsNumbersAndIndentsAsTheOriginal) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext", "/usr/bin/python3"}));
  const fs::path dir = scratch("docx-lists");
  run("/usr/bin/python3 '" + kScript.string() + "' '" + dir.string() + "'");
  ASSERT_TRUE(fs::exists(dir / "lists.docx")) << "python-docx did not write the fixture";
  auto doc = velmora_ooxml::docx::read_docx(slurp(dir / "lists.docx"));
  ASSERT_TRUE(doc.ok());
  auto docx = velmora_ooxml::docx::write_docx(doc.value());
  auto odt = velmora_odf::odt::write_odt(doc.value());
  ASSERT_TRUE(docx.ok() && odt.ok());
  spit(dir / "saved.docx", docx.value());
  spit(dir / "saved-odt.odt", odt.value());
  ASSERT_TRUE(convert(dir, "pdf", {"lists.docx", "saved.docx", "saved-odt.odt"}));

  const auto want = words(dir / "out/lists.pdf");
  const std::vector<std::string> labels = {"– dashone",     "(c) letterthree", "(d) letterfour",  "(e) letterfive",
                                           "(a) againone",   "(b) againtwo",    "Step 1: stepone", "Step 2: steptwo",
                                           "Closing words"};
  const char* across[] = {"–", "dashone", "\xEF\x82\xA7", "squareone", "(c)", "letterthree", "letterfive", "againone", "Step", "stepone"};
  for (const char* saved : {"out/saved.pdf", "out/saved-odt.pdf"}) {
    const auto text = pages(dir / saved);
    ASSERT_FALSE(text.empty()) << saved;
    EXPECT_EQ(missing_in_order(text.front(), labels), std::vector<std::string>{}) << saved << ": " << text.front();
    const auto got = words(dir / saved);
    for (const char* w : across) {
      ASSERT_TRUE(want.contains(w)) << w;
      ASSERT_TRUE(got.contains(w)) << saved << ": no " << w;
      EXPECT_NEAR(got.at(w).x, want.at(w).x, 1.5) << saved << ": " << w;
    }
  }
  // Word's bullets are symbol-font characters (U+F0A7): LibreOffice draws them from its symbol
  // font only when the face is declared as one, else they print blank.
  const auto symbol_fonts = [&](const char* pdf) { return run("pdffonts '" + (dir / pdf).string() + "' | grep -c OpenSymbol"); };
  ASSERT_EQ(symbol_fonts("out/lists.pdf"), "1\n");
  for (const char* saved : {"out/saved.pdf", "out/saved-odt.pdf"}) EXPECT_EQ(symbol_fonts(saved), "1\n") << saved;
  // Label texts and indents as Word reads them, item by item.
  const auto dump = [&](const fs::path& f) { return run("/usr/bin/python3 '" + kScript.string() + "' dump '" + f.string() + "'"); };
  EXPECT_EQ(dump(dir / "saved.docx"), dump(dir / "lists.docx"));
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

}  // namespace
