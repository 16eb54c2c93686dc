// A report and letter made by LibreOffice look the same after our odt and docx saves: its bold
// subject line (bold on the paragraph's automatic style), its 26 pt bold centred title (a named
// style) and its serif body. LibreOffice lays out the original and each save into PDF; the fonts
// pdffonts lists and the text pdftotext lays out are the same. Needs soffice, pdffonts and
// pdftotext; recording changes kept needs soffice and python3-docx (label interop).
#include <gtest/gtest.h>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/ooxml/docx_writer.h"

namespace {

using namespace velmora_odf::interop;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop";

// pdffonts' font names, without the subset prefix, sorted.
std::string fonts(const fs::path& pdf) {
  return run("pdffonts '" + pdf.string() + "' | tail -n +3 | awk '{print $1}' | sed 's/^[A-Z]*+//' | sort -u");
}

// The page laid out as text, without blank lines and the page number our saves add at the foot.
std::string layout(const fs::path& pdf) {
  return run("pdftotext -layout '" + pdf.string() + "' - | grep -v '^[[:space:][:digit:]]*$'");
}

TEST(OdtLookInterop, ALibreOfficeReportLooksTheSameAfterOurSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdffonts", "pdftotext"}));
  const fs::path dir = scratch("odt-look");
  const fs::path original = libreoffice_odt(dir, kHere / "look_report.fodt", "report");
  ASSERT_FALSE(original.empty());

  auto doc = velmora_odf::odt::read_odt(slurp(original));
  ASSERT_TRUE(doc.ok());
  auto odt = velmora_odf::odt::write_odt(doc.value());
  auto docx = velmora_ooxml::docx::write_docx(*doc);
  ASSERT_TRUE(odt.ok() && docx.ok());
  spit(dir / "saved_odt.odt", odt.value());
  spit(dir / "saved_docx.docx", docx.value());
  ASSERT_TRUE(convert(dir, "pdf", {"report.odt", "saved_odt.odt", "saved_docx.docx"}));

  const std::string original_fonts = fonts(dir / "out" / "report.pdf");
  const std::string original_text = layout(dir / "out" / "report.pdf");
  // The fixture shows a serif body, a bold subject in it and a bold sans title.
  ASSERT_NE(original_fonts.find("DejaVuSerif\n"), std::string::npos) << original_fonts;
  ASSERT_NE(original_fonts.find("DejaVuSerif-Bold\n"), std::string::npos) << original_fonts;
  ASSERT_NE(original_fonts.find("DejaVuSans-Bold\n"), std::string::npos) << original_fonts;
  for (const std::string name : {"saved_odt", "saved_docx"}) {
    const fs::path pdf = dir / "out" / (name + ".pdf");
    EXPECT_EQ(fonts(pdf), original_fonts) << name;
    EXPECT_EQ(layout(pdf), original_text) << name;
  }
  fs::remove_all(dir);
}

// A document saved recording changes, by python-docx (w:trackRevisions) or by LibreOffice
// (text:track-changes), still records them after our docx and odt saves: python-docx finds the
// setting in our docx and LibreOffice carries it from our odt into its own docx.
TEST(OdtLookInterop, RecordingChangesSurvivesOurSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"docx"}));
  const fs::path dir = scratch("odt-recording");
  const std::string python_docx_records =
      "/usr/bin/python3 -c \"import sys, docx\nfrom docx.oxml.ns import qn\n"
      "print(docx.Document(sys.argv[1]).settings.element.find(qn('w:trackRevisions')) is not None)\" ";
  run("/usr/bin/python3 -c \"import sys, docx\nfrom docx.oxml import OxmlElement\nd = docx.Document()\n"
      "d.add_paragraph('Kept while recording')\nd.settings.element.insert(0, OxmlElement('w:trackRevisions'))\n"
      "d.save(sys.argv[1])\" '" + (dir / "python.docx").string() + "'");
  ASSERT_EQ(run(python_docx_records + "'" + (dir / "python.docx").string() + "'"), "True\n");
  ASSERT_TRUE(convert(dir, "odt", {"python.docx"}));
  fs::rename(dir / "out" / "python.odt", dir / "libreoffice.odt");

  auto from_docx = velmora_ooxml::docx::read_docx(slurp(dir / "python.docx"));
  auto from_odt = velmora_odf::odt::read_odt(slurp(dir / "libreoffice.odt"));
  ASSERT_TRUE(from_docx.ok() && from_odt.ok());
  std::vector<std::string> odts;
  for (const auto& [name, doc] : {std::pair{std::string("docx"), from_docx.value()}, std::pair{std::string("odt"), from_odt.value()}}) {
    auto docx = velmora_ooxml::docx::write_docx(doc);
    auto odt = velmora_odf::odt::write_odt(doc);
    ASSERT_TRUE(docx.ok() && odt.ok()) << name;
    spit(dir / ("ours_from_" + name + ".docx"), docx.value());
    spit(dir / ("ours_from_" + name + ".odt"), odt.value());
    EXPECT_EQ(run(python_docx_records + "'" + (dir / ("ours_from_" + name + ".docx")).string() + "'"), "True\n") << name;
    odts.push_back("ours_from_" + name + ".odt");
  }
  ASSERT_TRUE(convert(dir, "docx", odts));
  for (const std::string& odt : odts) {
    const fs::path lo_docx = dir / "out" / (odt.substr(0, odt.size() - 4) + ".docx");
    EXPECT_EQ(run(python_docx_records + "'" + lo_docx.string() + "'"), "True\n") << odt;
  }
  fs::remove_all(dir);
}

// Hidden text (python-docx's font.hidden, LibreOffice's odt of it) stays in our docx and odt saves
// and stays unseen: LibreOffice's PDF of each save shows the words around it only, and python-docx
// still finds the hidden run in our docx.
TEST(OdtLookInterop, HiddenTextStaysHidden) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}, {"docx"}));
  const fs::path dir = scratch("odt-hidden");
  run("/usr/bin/python3 -c \"import sys, docx\nd = docx.Document()\np = d.add_paragraph('Shown ')\n"
      "p.add_run('unseen').font.hidden = True\np.add_run('words')\nd.save(sys.argv[1])\" '" + (dir / "python.docx").string() + "'");
  ASSERT_TRUE(convert(dir, "odt", {"python.docx"}));
  fs::rename(dir / "out" / "python.odt", dir / "libreoffice.odt");
  std::vector<std::string> saves;
  for (const std::string source : {"python.docx", "libreoffice.odt"}) {
    const std::string bytes = slurp(dir / source);
    std::optional<velmora_model::writer::WriterDocument> doc;
    if (source.ends_with(".docx")) {
      if (auto read = velmora_ooxml::docx::read_docx(bytes); read.ok()) doc = std::move(read.value());
    } else if (auto read = velmora_odf::odt::read_odt(bytes); read.ok()) {
      doc = std::move(read.value());
    }
    ASSERT_TRUE(doc) << source;
    const std::string stem = "ours_" + source.substr(0, source.find('.'));
    spit(dir / (stem + ".docx"), velmora_ooxml::docx::write_docx(*doc).value());
    spit(dir / (stem + "_odt.odt"), velmora_odf::odt::write_odt(*doc).value());
    saves.insert(saves.end(), {stem + ".docx", stem + "_odt.odt"});
    EXPECT_EQ(run("/usr/bin/python3 -c \"import sys, docx\nprint([r.text for r in docx.Document(sys.argv[1]).paragraphs[0].runs "
                  "if r.font.hidden])\" '" + (dir / (stem + ".docx")).string() + "'"),
              "['unseen']\n")
        << source;
  }
  ASSERT_TRUE(convert(dir, "pdf", saves));
  for (const std::string& save : saves) {
    const std::string text = run("pdftotext '" + (dir / "out" / (save.substr(0, save.rfind('.')) + ".pdf")).string() + "' -");
    EXPECT_NE(text.find("Shown"), std::string::npos) << save << text;
    EXPECT_EQ(text.find("unseen"), std::string::npos) << save << text;
  }
  fs::remove_all(dir);
}

}  // namespace
