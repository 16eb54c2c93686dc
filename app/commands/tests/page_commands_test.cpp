// rebuild_pdf_pages_cmd through the dispatcher: argument messages, the reply, and the library's
// messages passed through.
#include <gtest/gtest.h>

#include "command_fixture.h"
#include "velmora/json/base64.h"
#include "velmora/json/tree.h"

namespace velmora_lib::commands {
namespace {

using testing::CommandTest;

// Two pages, each with "Page {n}" in its content.
std::string two_pages() {
  std::string out = "%PDF-1.7\n";
  std::vector<std::size_t> offsets;
  auto object = [&](const std::string& body) {
    offsets.push_back(out.size());
    out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 300 200] >>");
  object("<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>");
  object("<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>");
  object("<< /Length 6 >>\nstream\nPage 1\nendstream");
  object("<< /Length 6 >>\nstream\nPage 2\nendstream");
  const std::size_t xref = out.size();
  out += "xref\n0 7\n0000000000 65535 f \n";
  for (std::size_t o : offsets) {
    std::string d = std::to_string(o);
    out += std::string(10 - d.size(), '0') + d + " 00000 n \n";
  }
  return out + "trailer\n<< /Size 7 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

class PageCommandsTest : public CommandTest {};

TEST_F(PageCommandsTest, ReordersAndReplies) {
  const std::string source = velmora_json::base64_encode(two_pages());
  const std::string reply = ok("rebuild_pdf_pages_cmd",
                               "{\"sources\":[\" " + source + "\\n\"],\"pages\":[{\"source\":0,\"page\":2,\"rotation\":90},"
                               "{\"source\":0,\"page\":1},{\"blank\":true,\"widthPt\":100,\"heightPt\":50}],"
                               "\"metadata\":{\"title\":\"Düzen\",\"author\":null,\"subject\":\"x\"}}");
  auto tree = velmora_json::parse_value(reply);
  ASSERT_TRUE(tree.ok() && tree.value().is_string()) << reply.substr(0, 200);
  auto bytes = velmora_json::base64_decode(tree.value().as_string());
  ASSERT_TRUE(bytes.ok());
  const std::string& pdf = bytes.value();
  EXPECT_EQ(pdf.rfind("%PDF-1.7", 0), 0u);
  EXPECT_LT(pdf.find("Page 2"), pdf.find("Page 1"));
  EXPECT_NE(pdf.find("/Rotate 90"), std::string::npos);
  EXPECT_NE(pdf.find("/Title (D\xFC" "zen)"), std::string::npos);  // PDFDocEncoding
}

TEST_F(PageCommandsTest, ArgumentAndDocumentMessages) {
  const std::string source = velmora_json::base64_encode(two_pages());
  const std::string prefix = "invalid args `pages` for command `rebuild_pdf_pages_cmd`: ";
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"{\"pages\":[]}", "invalid args `sources` for command `rebuild_pdf_pages_cmd`: command rebuild_pdf_pages_cmd missing required key sources"},
      {"{\"sources\":[7],\"pages\":[]}", "invalid args `sources` for command `rebuild_pdf_pages_cmd`: invalid type: integer `7`, expected a string"},
      {"{\"sources\":[],\"pages\":{}}", prefix + "invalid type: map, expected a sequence"},
      {"{\"sources\":[],\"pages\":[{\"page\":1}]}", prefix + "page 1: missing field `source`"},
      {"{\"sources\":[],\"pages\":[{\"source\":0,\"page\":\"1\"}]}", prefix + "page 1: invalid type: string \"1\", expected i32"},
      {"{\"sources\":[],\"pages\":[{\"blank\":true,\"widthPt\":100}]}", prefix + "page 1: missing field `heightPt`"},
      {"{\"sources\":[],\"pages\":[7]}", prefix + "page 1: invalid type: integer `7`, expected struct RebuildPage"},
      {"{\"sources\":[\"JVBE\\nRi0=\"],\"pages\":[]}", "Invalid PDF payload: file 1: Invalid symbol 10, offset 4."},
      {"{\"sources\":[\"" + source + "\"],\"pages\":[]}", "Invalid PDF document: no pages to write"},
      {"{\"sources\":[\"" + source + "\"],\"pages\":[{\"source\":0,\"page\":3}]}", "Invalid PDF document: page 1: file 1 has no page 3 (it has 2)"},
      {"{\"sources\":[\"aGVsbG8=\"],\"pages\":[{\"source\":0,\"page\":1}]}", "Invalid PDF document: file 1: File does not begin with %PDF- header"},
  };
  for (const Case& c : cases) EXPECT_EQ(fails("rebuild_pdf_pages_cmd", c.args), c.message) << c.args;
}

}  // namespace
}  // namespace velmora_lib::commands
