// A letter whose spacing comes from its named paragraph styles keeps it through an odt save:
// LibreOffice resolves the same spacing for every paragraph of our save as for the original, a
// docx made by python-docx and an odt LibreOffice makes from a flat file alike, and a second save
// gives the same bytes. A paragraph in a named style of the file's own keeps that style.
// Needs soffice and /usr/bin/python3 with python3-docx (label interop).
#include <gtest/gtest.h>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/docx_reader.h"

namespace {

using namespace velmora_odf::interop;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop";

std::string script(const std::string& args) {
  return run(std::string(velmora_test::kPython) + " '" + (fs::path(VELMORA_SOURCE_DIR) / "tests/interop/text/paragraph_spacing.py").string() +
             "' " + args + " 2>&1");
}

TEST(OdtSpacingInterop, NamedStylesSpacingSurvivesAnOdtSave) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"docx"}));
  const fs::path dir = scratch("odt-spacing");
  fs::copy_file(kHere / "spacing_letter.fodt", dir / "from_odt.fodt");
  ASSERT_EQ(script("letter '" + (dir / "from_docx.docx").string() + "'"), "");
  ASSERT_TRUE(convert(dir, "odt", {"from_odt.fodt"}));
  fs::rename(dir / "out" / "from_odt.odt", dir / "from_odt.odt");

  auto odt = velmora_odf::odt::read_odt(slurp(dir / "from_odt.odt"));
  auto docx = velmora_ooxml::docx::read_docx(slurp(dir / "from_docx.docx"));
  ASSERT_TRUE(odt.ok() && docx.ok());
  for (const auto& [name, doc] : {std::pair{"from_odt", &odt.value()}, {"from_docx", &docx.value()}}) {
    auto saved = velmora_odf::odt::write_odt(*doc);
    ASSERT_TRUE(saved.ok()) << name;
    spit(dir / (std::string(name) + "_saved.odt"), saved.value());
    auto reread = velmora_odf::odt::read_odt(saved.value());
    ASSERT_TRUE(reread.ok()) << name;
    auto again = velmora_odf::odt::write_odt(reread.value());
    ASSERT_TRUE(again.ok()) << name;
    EXPECT_TRUE(again.value() == saved.value()) << name << ": a second save differs";
  }

  ASSERT_TRUE(convert(dir, "fodt", {"from_odt.odt", "from_docx.docx", "from_odt_saved.odt", "from_docx_saved.odt"}));
  for (const std::string name : {"from_odt", "from_docx"}) {
    const std::string original = script("spacing '" + (dir / "out" / (name + ".fodt")).string() + "'");
    // The fixture's styles give every paragraph some spacing.
    ASSERT_NE(original.find("Dear reader:margin-top="), std::string::npos) << original;
    EXPECT_EQ(script("spacing '" + (dir / "out" / (name + "_saved.fodt")).string() + "'"), original) << name;
  }
  fs::remove_all(dir);
}

// LibreOffice reads the same paragraph style on every paragraph of our save as of the original:
// a style the file adds, the body text's, one standing on it, and one under an aligned paragraph's
// automatic style.
TEST(OdtSpacingInterop, ParagraphsKeepTheirNamedStyles) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("odt-styles");
  const fs::path letter = libreoffice_odt(dir, kHere / "styled_letter.fodt", "letter");
  ASSERT_FALSE(letter.empty());
  auto doc = velmora_odf::odt::read_odt(slurp(letter));
  ASSERT_TRUE(doc.ok());
  auto saved = velmora_odf::odt::write_odt(doc.value());
  ASSERT_TRUE(saved.ok());
  spit(dir / "saved.odt", saved.value());
  auto again = velmora_odf::odt::write_odt(velmora_odf::odt::read_odt(saved.value()).value());
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again.value() == saved.value()) << "a second save differs";

  ASSERT_TRUE(convert(dir, "fodt", {"letter.odt", "saved.odt"}));
  auto styles = [&](const std::string& name) {
    return run(std::string(velmora_test::kPython) + " '" + (fs::path(VELMORA_SOURCE_DIR) / "tests/interop/text/paragraph_styles.py").string() +
               "' '" + (dir / "out" / name).string() + "' 2>&1");
  };
  const std::string original = styles("letter.fodt");
  for (const std::string expected : {"[\"İzmir, 3 Ocak\", \"Address\"]", "[\"Gövde metni burada.\", \"Text body\"]",
                                     "[\"Bu teklif otuz gün geçerlidir.\", \"Company Note\"]"}) {
    ASSERT_NE(original.find(expected), std::string::npos) << original;
  }
  EXPECT_EQ(styles("saved.fodt"), original);
  fs::remove_all(dir);
}

// A paragraph's and a heading's own spacing (its automatic style's margins and line height) and a
// table's merged cells come through our open and save: LibreOffice reads the same spacing on every
// paragraph and heading and the same spans on every cell of our save as of the original. A docx
// paragraph's or heading's own spacing saved as odt reads in LibreOffice as LibreOffice's own
// conversion of the docx does.
TEST(OdtSpacingInterop, OwnSpacingAndCellSpansSurviveAnOdtSave) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"docx"}));
  const fs::path dir = scratch("odt-own-spacing");
  fs::copy_file(kHere / "own_spacing.fodt", dir / "own_spacing.fodt");
  ASSERT_EQ(script("own '" + (dir / "own.docx").string() + "'"), "");
  ASSERT_TRUE(convert(dir, "odt", {"own_spacing.fodt"}));
  fs::rename(dir / "out" / "own_spacing.odt", dir / "own_spacing.odt");

  auto odt = velmora_odf::odt::read_odt(slurp(dir / "own_spacing.odt"));
  auto docx = velmora_ooxml::docx::read_docx(slurp(dir / "own.docx"));
  ASSERT_TRUE(odt.ok() && docx.ok());
  for (const auto& [name, doc] : {std::pair{"own_spacing", &odt.value()}, {"own", &docx.value()}}) {
    auto saved = velmora_odf::odt::write_odt(*doc);
    ASSERT_TRUE(saved.ok()) << name;
    spit(dir / (std::string(name) + "_saved.odt"), saved.value());
  }

  ASSERT_TRUE(convert(dir, "fodt", {"own_spacing.odt", "own_spacing_saved.odt", "own.docx", "own_saved.odt"}));
  auto read = [&](const std::string& mode, const std::string& name) {
    return script(mode + " '" + (dir / "out" / (name + ".fodt")).string() + "'");
  };
  const std::string spacing = read("spacing", "own_spacing");
  ASSERT_NE(spacing.find("Kendi boşluğ:margin-top=14.1pt margin-bottom=8.5pt line-height=150%"), std::string::npos) << spacing;
  ASSERT_NE(spacing.find("Boşluklu baş:margin-top=28.3pt margin-bottom=0.0pt line-height=120%"), std::string::npos) << spacing;
  EXPECT_EQ(read("spacing", "own_spacing_saved"), spacing);
  const std::string spans = read("spans", "own_spacing");
  ASSERT_NE(spans.find("AB 2x1 | - | C 1x2"), std::string::npos) << spans;
  EXPECT_EQ(read("spans", "own_spacing_saved"), spans);

  const std::string from_docx = read("spacing", "own");
  ASSERT_NE(from_docx.find("Tam on sekiz:"), std::string::npos) << from_docx;
  ASSERT_NE(from_docx.find("Boşluklu baş:margin-top=30.0pt margin-bottom=10.0pt"), std::string::npos) << from_docx;
  EXPECT_EQ(read("spacing", "own_saved"), from_docx);
  fs::remove_all(dir);
}

}  // namespace
