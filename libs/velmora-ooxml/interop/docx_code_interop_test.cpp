// Code through docx and odt: a text document LibreOffice saves as docx, with words in its "Source
// Text" style, in Courier New and in a "Preformatted Text" paragraph, reads as code where it is
// code; and a code block saved as odt is set by LibreOffice in a fixed-width face. Needs soffice
// and pdffonts (label interop).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/model/writer/comment_anchors.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/docx_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora_ooxml::interop;
using velmora_model::writer::InlineNode;
using velmora_model::writer::WriterBlock;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-ooxml/interop";

fs::path scratch(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("velmora-docx-code-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string convert(const fs::path& dir, const std::string& to, const std::string& file) {
  return run("cd " + quote(dir) + " && timeout 300 soffice --headless -env:UserInstallation=file://" + (dir / "profile").string() +
             " --convert-to '" + to + "' --outdir out " + quote(file));
}

TEST(DocxCodeInterop, LibreOfficesCodeReadsAsCode) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {}));
  const fs::path dir = scratch("read");
  fs::copy_file(kHere / "lo_code.fodt", dir / "code.fodt");
  convert(dir, "docx:MS Word 2007 XML", "code.fodt");
  auto doc = velmora_ooxml::docx::read_docx(read_file(dir / "out/code.docx"));
  ASSERT_TRUE(doc.ok());
  std::string got;
  velmora_model::writer::for_each_text_block(doc.value().blocks, [&](const std::vector<InlineNode>& runs) {
    for (const InlineNode& run : runs) {
      if (const auto* t = std::get_if<InlineNode::Text>(&run.value)) got += (t->marks.code ? "[" + t->text + "]" : t->text);
    }
    got += "|";
  });
  EXPECT_EQ(got, "Plain [srcstyle] and [courierface] end|[preformatted line]|");
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

TEST(DocxCodeInterop, ACodeBlockInOdtIsSetInAFixedWidthFace) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdffonts"}, {}));
  const fs::path dir = scratch("odt");
  velmora_model::writer::WriterDocument doc;
  doc.blocks.push_back(WriterBlock{WriterBlock::CodeBlock{std::nullopt, "int main() { return 0; }"}});
  auto odt = velmora_odf::odt::write_odt(doc);
  ASSERT_TRUE(odt.ok());
  write_file(dir / "code.odt", odt.value());
  convert(dir, "pdf", "code.odt");
  const std::string fonts = run("pdffonts " + quote(dir / "out/code.pdf"));
  ASSERT_NE(fonts.find("-------"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("Mono"), std::string::npos) << fonts;
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

}  // namespace
