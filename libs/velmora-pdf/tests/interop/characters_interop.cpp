// Every character of a text survives each export as poppler reads it back; system fonts are
// embedded only where the standard fonts lack a character, and plain Turkish text still gives
// the very bytes it always gave.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "export/slides_fixture.h"
#include "export/writer_fixture.h"
#include "interop/interop_test.h"
#include "velmora/json/base64.h"
#include "velmora/model/common/document_json.h"
#include "velmora/pdf/export/exports.h"

namespace velmora_pdf::exports {
namespace {

namespace fs = std::filesystem;
namespace calc = velmora_model::calc;
using namespace velmora_pdf::testing;

const std::string kMixed = "€ → αβγ Жж 漢字 ğşİ – “x” … ‰ ™ Türkçe↔İngilizce";
const std::string kTurkish = "Ağaç gölgesinde çalışan İşçi Şükrü: ÇÖÜ ığ – 5 € • (Türkçe) — son";

std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> out;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find(at, from), text.size());
    out.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return out;
}
std::vector<std::string> words(const std::string& text) { return split(text, ' '); }

// A word a row, so that no cell's text is cut at its column's edge.
calc::Workbook workbook(const std::string& text) {
  calc::Workbook wb;
  wb.sheets.push_back(calc::Sheet::blank("s1", "Sayfa"));
  std::uint32_t row = 0;
  for (const std::string& word : words(text)) {
    calc::CellEntry e;
    e.row = row++;
    e.raw = word;
    e.value = calc::CellValue::from_text(word);
    wb.sheets[0].cells.push_back(e);
  }
  return wb;
}

sl::Presentation presentation(const std::string& text) { return deck({slide("Özet", {text_box(text, 18)})}); }

w::WriterDocument text_document(const std::string& text) { return doc({heading(1, text), para(text)}); }

class CharactersInterop : public InteropTest {
 protected:
  CharactersInterop() : InteropTest("velmora-characters-") {}

  // pdffonts' lines of embedded CID TrueType subsets with a ToUnicode map.
  std::size_t embedded_subsets(const std::string& path) {
    const std::string fonts = run_tool("pdffonts '" + path + "'", dir_).out;
    std::size_t n = 0;
    for (const std::string& line : split(fonts, '\n')) {
      if (line.find("CID TrueType") != std::string::npos && line.find("Identity-H") != std::string::npos &&
          line.find(" yes yes yes ") != std::string::npos && line.find('+') == 6) {
        ++n;
      }
    }
    return n;
  }

};

TEST_F(CharactersInterop, EveryCharacterReadsBackFromEachExport) {
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"text.pdf", export_writer_to_pdf(text_document(kMixed))},
      {"workbook.pdf", export_calc_to_pdf(workbook(kMixed))},
      {"deck.pdf", export_slides_to_pdf(presentation(kMixed))},
      {"handout.pdf", export_slides_handout_to_pdf(presentation(kMixed))},
  };
  for (const auto& file : files) {
    const std::string path = checked(file.name, file.bytes);
    const std::string text = text_of(path);
    for (const std::string& word : words(kMixed)) {
      EXPECT_NE(text.find(word), std::string::npos) << file.name << " lost " << word << " in\n" << text;
    }
    EXPECT_EQ(text.find('?'), std::string::npos) << file.name << "\n" << text;
    EXPECT_GE(embedded_subsets(path), 1u) << file.name << "\n" << run_tool("pdffonts '" + path + "'", dir_).out;
    EXPECT_NE(run_tool("pdffonts '" + path + "'", dir_).out.find("Helvetica"), std::string::npos) << file.name;
  }
}

// A character no font on the machine has is still that character to a reader.
TEST_F(CharactersInterop, ACharacterNoFontHasReadsBackAsItself) {
  const std::string unknown = "a\U0010FFFD\U000F0001b";
  const std::string path = checked("unknown.pdf", export_writer_to_pdf(text_document(unknown)));
  EXPECT_NE(text_of(path).find(unknown), std::string::npos) << text_of(path);
}

// Text drawn from a system font is laid out by its own widths, and text written without spaces
// breaks between its characters: no word, nor the right-aligned header, runs past the right
// margin (72 points on A4).
TEST_F(CharactersInterop, SystemFontTextStaysInsideTheMargins) {
  std::string greek, han;
  for (int i = 0; i < 6; ++i) greek += "Η έκθεση του προϋπολογισμού για το έτος δείχνει ότι τα έσοδα αυξήθηκαν. ";
  for (int i = 0; i < 6; ++i) han += "漢字仮名交じり文の例として、この段落は文字を含みます。";
  w::WriterDocument d = doc({para(greek), para(han)});
  d.header.right = "Δεξιά επικεφαλίδα με ελληνικά γράμματα";
  const std::string path = checked("margins.pdf", export_writer_to_pdf(d));
  const std::string boxes = run_tool("pdftotext -bbox '" + path + "' -", dir_).out;
  double right = 0;
  std::size_t words = 0;
  for (std::size_t at = boxes.find("xMax=\""); at != std::string::npos; at = boxes.find("xMax=\"", at + 1), ++words) {
    right = std::max(right, std::stod(boxes.substr(at + 6)));
  }
  EXPECT_GT(words, 40u);
  EXPECT_LE(right, 595.28 - 72 + 0.5) << boxes;
}

// The request a command gets for each kind of document.
std::string request(const velmora_model::common::OfficeDocument& document) {
  std::string args = "{\"document\":";
  velmora_model::common::write_document_json(document, args);
  return args + "}";
}

// Plain Turkish text uses only the standard fonts, byte for byte as before system fonts were
// embedded (the workbook's header band has changed since, so it is held to its fonts only). The
// golden files come from velmora-cli before that change; VELMORA_PDF_GOLDEN_CLI names a
// velmora-cli to write them anew.
TEST_F(CharactersInterop, PlainTurkishTextKeepsTheStandardFontsAndItsBytes) {
  const fs::path golden = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-pdf/tests/interop/golden";
  const char* regenerate = std::getenv("VELMORA_PDF_GOLDEN_CLI");
  const std::string current = VELMORA_BINARY_DIR "/tools/velmora-cli/velmora-cli";
  const struct {
    const char* name;
    velmora_model::common::OfficeDocument document;
    bool golden;
  } cases[] = {
      {"turkish_text.pdf", {text_document(kTurkish)}, true},
      {"turkish_workbook.pdf", {workbook(kTurkish)}, false},
      {"turkish_deck.pdf", {presentation(kTurkish)}, true},
  };
  for (const auto& c : cases) {
    const std::string env = "HOME='" + dir_.string() + "' XDG_DATA_HOME='" + (dir_ / "data").string() + "' ";
    auto exported = [&](const std::string& cli) {
      const auto reply = run_tool(env + "'" + cli + "' invoke export_pdf_bytes_cmd", dir_, request(c.document));
      EXPECT_EQ(reply.exit_code, 0) << read_file(dir_ / "tool.err");
      const std::size_t end = reply.out.rfind('"');
      auto bytes = velmora_json::base64_decode(end == std::string::npos ? "" : reply.out.substr(1, end - 1));
      return bytes.ok() ? bytes.value() : std::string();
    };
    if (regenerate && c.golden) write_file(golden / c.name, exported(regenerate));
    const std::string path = checked(c.name, exported(current));
    EXPECT_EQ(run_tool("pdffonts '" + path + "'", dir_).out.find("CID"), std::string::npos) << c.name;
    if (c.golden) EXPECT_EQ(read_file(path), read_file(golden / c.name)) << c.name;
  }
}

}  // namespace
}  // namespace velmora_pdf::exports
