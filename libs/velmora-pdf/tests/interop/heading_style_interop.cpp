// A heading prints as the file's own style sheet draws it: a docx made by python-docx (Heading 1
// bold, blue 365F91, 14 pt) and the odt LibreOffice makes of it, opened and exported to PDF
// through velmora-cli, the content read back by qpdf.
#include <gtest/gtest.h>

#include <filesystem>

#include "interop/interop_test.h"

namespace velmora_pdf::exports {
namespace {

namespace fs = std::filesystem;
using namespace velmora_pdf::testing;

class HeadingStyleInterop : public InteropTest {
 protected:
  HeadingStyleInterop() : InteropTest("velmora-heading-style-") {}


  // The file opened and exported, its content streams uncompressed by qpdf.
  std::string exported_content(const fs::path& file) {
    write_file(dir_ / "out.pdf", exported_pdf(file));
    return run_tool("qpdf --qdf --object-streams=disable '" + (dir_ / "out.pdf").string() + "' -", dir_).out;
  }

};

TEST_F(HeadingStyleInterop, HeadingsTakeTheFilesOwnStyle) {
  const fs::path docx = dir_ / "headings.docx";
  const auto made = run_tool("/usr/bin/python3 -c \"import docx; d = docx.Document(); d.add_heading('Giriş', 1); "
                             "d.add_paragraph('Metin.'); d.save('" + docx.string() + "')\"",
                             dir_);
  ASSERT_EQ(made.exit_code, 0) << "python3-docx: " << read_file(dir_ / "tool.err");
  const auto converted = run_tool("soffice -env:UserInstallation=file://" + (dir_ / "lo").string() +
                                      " --headless --convert-to odt --outdir '" + dir_.string() + "' '" + docx.string() + "'",
                                  dir_);
  ASSERT_EQ(converted.exit_code, 0) << "soffice: " << read_file(dir_ / "tool.err");
  for (const fs::path& file : {docx, dir_ / "headings.odt"}) {
    const std::string content = exported_content(file);
    // Blue 365F91 (54, 95, 145), bold, 14 points; the body text keeps its own look.
    const std::size_t heading = content.find("(Giri");
    ASSERT_NE(heading, std::string::npos) << file << "\n" << content.substr(0, 3000);
    const std::size_t shown = content.rfind("BT /F2 14.0 Tf", heading);
    EXPECT_NE(shown, std::string::npos) << file << "\n" << content.substr(0, 3000);
    const std::size_t colour = content.rfind(" rg", heading);
    ASSERT_NE(colour, std::string::npos);
    EXPECT_EQ(content.substr(colour - 17, 17), "0.212 0.373 0.569") << file;
    EXPECT_NE(content.find("BT /F1 11.0 Tf", heading), std::string::npos) << file;
  }
}

}  // namespace
}  // namespace velmora_pdf::exports
