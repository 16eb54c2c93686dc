#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/model/writer/header_fields.h"
#include "velmora/model/writer/writer_json.h"
#include "writer/json_test_support.h"

namespace velmora_model::writer {
namespace {

// "\x1e" n "\x1f" SHOWN "\x1f": what a reader gathers for field n.
std::string marked(std::size_t n, const std::string& shown) { return field_open(n) + shown + std::string(kFieldClose); }

std::vector<std::string> listed(const HeaderFooter& hf) {
  std::vector<std::string> out;
  for (const HeaderField& f : hf.fields) out.push_back(f.part + "@" + std::to_string(f.at) + " " + f.code + "=" + f.shown);
  return out;
}

// Gathered texts, trimmed as readers trim them, then settled: the words and where each field stands.
TEST(HeaderFields, SettledFromWhatReadersGather) {
  const std::vector<std::string> codes = {"PAGE", "NUMPAGES", "DATE \\@ \"yyyy\""};
  struct Case {
    std::string gathered;
    std::string text;
    std::vector<std::string> fields;
  } cases[] = {
      {"Page " + marked(0, "") + " of " + marked(1, "3"), "Page  of 3", {"center@5 PAGE=", "center@9 NUMPAGES=3"}},
      // A page number last is the footer's own trailing number: no field, the space before it trimmed.
      {"  Page " + marked(0, "") + "  ", "Page", {}},
      {marked(0, "") + " / " + marked(1, "7"), " / 7", {"center@0 PAGE=", "center@3 NUMPAGES=7"}},
      {"Ünlü " + marked(2, "2024") + " ", "Ünlü 2024", {"center@5 DATE \\@ \"yyyy\"=2024"}},
      // A field inside another's result is that result's text; a mark without its close is no field.
      {marked(2, "x" + marked(1, "3") + "y"), "x3y", {"center@0 DATE \\@ \"yyyy\"=x3y"}},
      {"a" + field_open(1) + "3", "a3", {}},
      {"a" + field_open(9) + "3" + std::string(kFieldClose), "a3", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HeaderFooter hf;
    hf.center = trim_marked(c.gathered, codes);
    settle_fields(hf, codes);
    EXPECT_EQ(hf.center, c.text);
    EXPECT_EQ(listed(hf), c.fields);
  }
}

// Editing a part's words: fields after the edit move with them, a field whose words changed goes.
TEST(HeaderFields, FollowTheirWordsWhenThePartIsEdited) {
  struct Case {
    std::string before;
    std::vector<HeaderField> fields;
    std::string after;
    std::vector<std::string> kept;
  } cases[] = {
      {"Page  of 3", {{"center", 5, "PAGE", ""}, {"center", 9, "NUMPAGES", "3"}}, "Seite  of 3",
       {"center@6 PAGE=", "center@10 NUMPAGES=3"}},
      {"Page  of 3", {{"center", 5, "PAGE", ""}, {"center", 9, "NUMPAGES", "3"}}, "Page  of 3 pages",
       {"center@5 PAGE=", "center@9 NUMPAGES=3"}},
      {"Page  of 3", {{"center", 5, "PAGE", ""}, {"center", 9, "NUMPAGES", "3"}}, "Page  of 4", {"center@5 PAGE="}},
      {"Şubat 2024", {{"center", 6, "DATE", "2024"}}, "Şub. 2024", {"center@5 DATE=2024"}},
      // Another part's fields stay where they are.
      {"x", {{"left", 0, "TITLE", "T"}}, "xy", {"left@0 TITLE=T"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + " -> " + c.after);
    HeaderFooter hf;
    hf.left = "T";
    hf.center = c.before;
    hf.fields = c.fields;
    set_part_text(hf, "center", c.after);
    EXPECT_EQ(hf.center, c.after);
    EXPECT_EQ(listed(hf), c.kept);
  }
}

// Fields fill in where their words still stand; one whose words are gone leaves the text alone.
TEST(HeaderFields, FilledWhereTheyStand) {
  HeaderFooter hf;
  hf.center = "Sayfa  / 3";
  hf.fields = {{"center", 6, "PAGE", ""}, {"center", 9, "NUMPAGES", "3"}, {"center", 2, "DATE", "zz"}};
  const auto show = [](const HeaderField& f) { return field_kind(f.code) == "PAGE" ? std::string("12") : "[" + f.shown + "]"; };
  EXPECT_EQ(fill_fields(hf, "center", show), "Sayfa 12 / [3]");
  EXPECT_TRUE(has_field(hf, "NUMPAGES"));
  EXPECT_FALSE(has_field(hf, "DATE"));
  hf.fields = {{"center", 40, "PAGE", ""}};
  EXPECT_EQ(fill_fields(hf, "center", show), "Sayfa  / 3");
  EXPECT_FALSE(has_field(hf, "PAGE"));
  EXPECT_EQ(field_kind("  numpages \\* Arabic "), "NUMPAGES");
}

// A header with fields keeps them through the document's JSON; one without writes no key for them.
TEST(HeaderFields, ThroughTheDocumentJson) {
  WriterDocument doc;
  doc.footer.center = "Page  of 3";
  doc.footer.fields = {{"center", 5, "PAGE", ""}, {"center", 9, "NUMPAGES", "3"}};
  std::string text;
  write_writer_document_json(doc, text);
  EXPECT_NE(text.find(R"("fields":[{"part":"center","at":5,"code":"PAGE","shown":""})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("header":{"left":"","center":"","right":"","showPageNumber":false})"), std::string::npos) << text;
  const test::PayloadReaders<WriterDocument> readers{read_writer_document_json, read_writer_document_buffered,
                                                     read_writer_document_value};
  WriterDocument back;
  ASSERT_EQ(test::read_three(readers, text, &back).text, "ok");
  EXPECT_EQ(back.footer, doc.footer);
}

}  // namespace
}  // namespace velmora_model::writer
