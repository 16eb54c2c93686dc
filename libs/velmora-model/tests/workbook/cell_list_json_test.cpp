// The compact writer and the text reader of a sheet's cell list against the record codecs they
// stand in for, on every kind of member, on styles shared and not, and on a list long enough to
// be written in slices on several threads.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "velmora/model/workbook/workbook_codecs.h"
#include "velmora/model/workbook/workbook_json.h"

namespace velmora_model::calc {
namespace {

std::string generic(const std::vector<CellEntry>& cells) {
  std::string out;
  velmora_json::Writer w(out);
  velmora_json::SequenceCodec<CellEntry>::write(w, cells);
  return out;
}

std::string fast(const std::vector<CellEntry>& cells) {
  std::string out;
  velmora_json::Writer w(out);
  velmora_json::Codec<std::vector<CellEntry>>::write(w, cells);
  return out;
}

std::string sliced(const std::vector<CellEntry>& cells, std::size_t slices) {
  std::string out;
  velmora_json::Writer w(out);
  velmora_json::Codec<std::vector<CellEntry>>::write_in_slices(w, cells, slices);
  return out;
}

// On one thread into `room` the caller took beforehand.
std::string into_room(const std::vector<CellEntry>& cells, std::size_t room) {
  std::string out;
  out.reserve(room);
  velmora_json::Writer w(out);
  velmora_json::Codec<std::vector<CellEntry>>::write_in_slices(w, cells, 1);
  return out;
}

CellEntry cell(std::uint32_t row, std::uint32_t col, std::string raw, CellValue value) {
  CellEntry c;
  c.row = row;
  c.col = col;
  c.raw = std::move(raw);
  c.value = std::move(value);
  return c;
}

std::vector<CellEntry> every_member() {
  CellStyle bold;
  bold.bold = true;
  bold.font_family = "Cal\"ibri";
  bold.font_size_pt = 10.5;
  CellStyle odd;
  odd.font_size_pt = std::numeric_limits<double>::quiet_NaN();
  odd.format_code = "0.00\\%";
  odd.h_align = CellHAlign::Right;
  const BoxedOptional<CellStyle> shared(bold);
  std::vector<CellEntry> cells;
  cells.push_back(cell(0, 0, "", CellValue()));
  cells.push_back(cell(4294967295u, 16383, "1.5", CellValue::from_number(1.5)));
  cells.push_back(cell(1, 0, "x", CellValue::from_number(std::numeric_limits<double>::infinity())));
  cells.push_back(cell(1, 1, "-0", CellValue::from_number(-0.0)));
  cells.push_back(cell(1, 2, "1e300", CellValue::from_number(1e300)));
  cells.push_back(cell(1, 3, "tab\there \"q\" \\ \x01 İ", CellValue::from_text("line\nnext \x1f")));
  // Whole numbers on either side of the largest a double holds exactly, and texts of every
  // length around a machine word.
  const double whole[] = {-7, 1e15, 1e16, 9007199254740991.0, -9007199254740991.0, 9007199254740992.0, 123456789012.0};
  for (std::size_t i = 0; i < std::size(whole); ++i) {
    cells.push_back(cell(6, static_cast<std::uint32_t>(i), std::string(i + 1, 'w'), CellValue::from_number(whole[i])));
  }
  for (std::uint32_t n = 0; n <= 18; ++n) {
    cells.push_back(cell(7, n, std::string(n, 'a'), CellValue::from_text(std::string(n, 'b'))));
    cells.back().formula = "=" + std::string(n, 'c');
  }
  cells.push_back(cell(1, 4, "TRUE", CellValue::from_bool(true)));
  cells.push_back(cell(1, 5, "FALSE", CellValue::from_bool(false)));
  for (std::size_t e = 0; e < kCellErrorNames.size(); ++e) {
    cells.push_back(cell(2, static_cast<std::uint32_t>(e), "#", CellValue::from_error(static_cast<CellError>(e))));
  }
  cells.back().formula = "=1/0";
  cells.push_back(cell(3, 0, "=\"a\"", CellValue::from_text("a")));
  cells.back().formula = "=\"a\"";
  cells.push_back(cell(3, 1, "=A1:A3", CellValue::from_number(2)));
  cells.back().formula = "=A1:A3";
  cells.back().intersects = true;
  // A file's dynamic-array formula keeps its mark through the list.
  cells.push_back(cell(3, 2, "=IF(A1:A3,1,2)", CellValue::from_number(1)));
  cells.back().formula = "=IF(A1:A3,1,2)";
  cells.back().dynamic_array = true;
  for (std::uint32_t i = 0; i < 20; ++i) {
    cells.push_back(cell(4, i, "s", CellValue::from_text("s")));
    // Cells sharing one style, cells with equal styles of their own, and more distinct
    // styles than the writer keeps texts for.
    if (i % 3 == 0) cells.back().style = shared;
    if (i % 3 == 1) cells.back().style = bold;
    if (i % 3 == 2) {
      CellStyle own = odd;
      own.font_size_pt = i;
      cells.back().style = own;
    }
  }
  cells.push_back(cell(5, 0, "", CellValue()));
  cells.back().style = odd;
  return cells;
}

TEST(CellListJson, CompactTextIsTheRecordCodecs) {
  const std::vector<CellEntry> cells = every_member();
  EXPECT_EQ(fast(cells), generic(cells));
  EXPECT_EQ(fast({}), "[]");
  EXPECT_EQ(fast({cells[1]}), generic({cells[1]}));
}

TEST(CellListJson, LongListsWrittenInSlicesKeepTheirOrder) {
  const std::vector<CellEntry> pattern = every_member();
  std::vector<CellEntry> cells;
  // A length that does not divide evenly into slices.
  while (cells.size() < 300'007) {
    CellEntry c = pattern[cells.size() % pattern.size()];
    c.row = static_cast<std::uint32_t>(cells.size());
    cells.push_back(std::move(c));
  }
  cells.resize(300'007);
  const std::string expected = generic(cells);
  EXPECT_EQ(fast(cells), expected);
  for (std::size_t slices : {1u, 2u, 3u, 8u}) EXPECT_EQ(sliced(cells, slices), expected) << slices;
  // Room for the whole text, and room that runs out part way (the rest is counted as without it).
  const std::size_t short_room = 64 * cells.size();
  ASSERT_GT(expected.size(), short_room);
  for (std::size_t room : {expected.size() + 1, short_room}) EXPECT_EQ(into_room(cells, room), expected) << room;
  // More slices than a short list fills evenly.
  cells.resize(9);
  for (std::size_t slices : {4u, 9u, 20u}) EXPECT_EQ(sliced(cells, slices), generic(cells)) << slices;
}

// A workbook given up is written as the same bytes, whichever way its long list is sliced, and
// its long lists (only those) are left empty; cells with heap texts and shared styles are freed
// once (a sanitizer build catches a second or a missed release).
TEST(CellListJson, GivenUpWorkbookWritesTheSameTextAndLetsItsLongListsGo) {
  const std::vector<CellEntry> pattern = every_member();
  Workbook original;
  original.sheets.push_back(Sheet::blank("sheet-1", "Long"));
  original.sheets.push_back(Sheet::blank("sheet-2", "Short"));
  std::vector<CellEntry>& cells = original.sheets[0].cells;
  while (cells.size() < 300'007) {
    CellEntry c = pattern[cells.size() % pattern.size()];
    c.row = static_cast<std::uint32_t>(cells.size());
    if (cells.size() % 5 == 0) c.raw.assign(40, 'x');
    cells.push_back(std::move(c));
  }
  original.sheets[1].cells = pattern;
  std::string expected;
  write_workbook_json(original, expected);

  {
    Workbook given = original;
    std::string text;
    std::string other;
    {
      const CellListsGivenUp guard(given);
      write_workbook_json(given, text);
      // Another workbook written meanwhile keeps its cells.
      write_workbook_json(original, other);
    }
    EXPECT_EQ(text, expected);
    EXPECT_EQ(other, expected);
    EXPECT_TRUE(given.sheets[0].cells.empty());
    EXPECT_EQ(given.sheets[1].cells, pattern);
    EXPECT_EQ(original.sheets[0].cells.size(), 300'007u);
  }
  for (std::size_t slices : {1u, 3u, 8u}) {
    Workbook given = original;
    const CellListsGivenUp guard(given);
    EXPECT_EQ(sliced(given.sheets[0].cells, slices), generic(original.sheets[0].cells)) << slices;
    EXPECT_TRUE(given.sheets[0].cells.empty()) << slices;
  }
  for (std::size_t room : {expected.size(), 64 * original.sheets[0].cells.size()}) {
    Workbook given = original;
    const CellListsGivenUp guard(given);
    EXPECT_EQ(into_room(given.sheets[0].cells, room), generic(original.sheets[0].cells)) << room;
    EXPECT_TRUE(given.sheets[0].cells.empty()) << room;
  }
}

// Collects what a writer passes on, piece by piece.
struct Collected final : velmora_json::TextSink {
  std::string text;
  std::size_t pieces = 0;
  std::size_t fail_at = SIZE_MAX;
  void take(std::string_view piece) override {
    if (pieces == fail_at) throw std::runtime_error("output refused");
    ++pieces;
    text += piece;
  }
};

// A workbook written to a sink is the same bytes (what the sink took, then the buffer), its long
// list passed on in many pieces whichever way it is split, given up or not; a sink that refuses
// ends the writing with its exception and the cells are still freed once.
TEST(CellListJson, LongListsPassedOnToASinkGiveTheSameText) {
  const std::vector<CellEntry> pattern = every_member();
  Workbook original;
  original.sheets.push_back(Sheet::blank("sheet-1", "Short"));
  original.sheets.push_back(Sheet::blank("sheet-2", "Long"));
  original.sheets[0].cells = pattern;
  std::vector<CellEntry>& cells = original.sheets[1].cells;
  while (cells.size() < 100'003) {
    CellEntry c = pattern[cells.size() % pattern.size()];
    c.row = static_cast<std::uint32_t>(cells.size());
    if (cells.size() % 5 == 0) c.raw.assign(300, 'x');
    cells.push_back(std::move(c));
  }
  std::string expected;
  write_workbook_json(original, expected);
  for (const bool given_up : {false, true}) {
    for (const std::size_t slices : {0u, 1u, 3u}) {
      Workbook book = original;
      std::optional<CellListsGivenUp> guard;
      if (given_up) guard.emplace(book);
      Collected sink;
      std::string rest;
      velmora_json::Writer w(rest);
      w.set_sink(&sink);
      w.begin_array();
      velmora_json::Codec<std::vector<CellEntry>>::write(w, book.sheets[0].cells);
      velmora_json::Codec<std::vector<CellEntry>>::write_in_slices(w, book.sheets[1].cells, slices);
      w.end_array();
      EXPECT_GT(sink.pieces, 10u) << slices;
      EXPECT_EQ(sink.text + rest,
                "[" + fast(original.sheets[0].cells) + "," + generic(original.sheets[1].cells) + "]")
          << given_up << "/" << slices;
      EXPECT_EQ(book.sheets[1].cells.empty(), given_up);
    }
  }
  {
    Workbook book = original;
    const CellListsGivenUp guard(book);
    Collected sink;
    std::string text;
    velmora_json::Writer w(text);
    w.set_sink(&sink);
    velmora_json::write_json(w, book);
    EXPECT_EQ(sink.text + text, expected);
  }
  for (const std::size_t slices : {1u, 3u}) {
    Workbook book = original;
    const CellListsGivenUp guard(book);
    Collected sink;
    sink.fail_at = 5;
    std::string text;
    velmora_json::Writer w(text);
    w.set_sink(&sink);
    EXPECT_THROW(velmora_json::Codec<std::vector<CellEntry>>::write_in_slices(w, book.sheets[1].cells, slices),
                 std::runtime_error);
    EXPECT_EQ(sink.pieces, 5u);
  }
}

TEST(CellListJson, InsideASheetAndPrettyForm) {
  Sheet sheet = Sheet::blank("sheet-1", "S");
  sheet.cells = every_member();
  sheet.col_widths[2] = 80;
  std::string compact;
  velmora_json::Writer w(compact);
  velmora_json::write_json(w, sheet);
  auto back = velmora_json::parse_json<Sheet>(compact);
  ASSERT_TRUE(back.ok()) << back.error().message();
  // Non-finite numbers are stored as #NUM! and a non-finite size is left out.
  EXPECT_EQ(back.value().cells.size(), sheet.cells.size());
  EXPECT_EQ(back.value().cells[5], sheet.cells[5]);
  EXPECT_EQ(back.value().col_widths, sheet.col_widths);

  std::string pretty;
  velmora_json::Writer p(pretty, true);
  velmora_json::Codec<std::vector<CellEntry>>::write(p, sheet.cells);
  std::string reference;
  velmora_json::Writer r(reference, true);
  velmora_json::SequenceCodec<CellEntry>::write(r, sheet.cells);
  EXPECT_EQ(pretty, reference);
}

// A list read from text by its own codec and by the generic sequence of records: "OK" or the
// message (with its position), and the cells.
struct ListRead {
  std::string message;
  std::vector<CellEntry> cells;
};

template <class Read>
ListRead read_list(std::string_view json, Read&& read) {
  velmora_json::Reader r(json);
  ListRead out;
  velmora_json::Status st = read(r, out.cells);
  if (st.ok()) st = r.finish();
  out.message = st.ok() ? "OK" : st.error().message();
  return out;
}

TEST(CellListJson, ReadFromTextAsTheRecordsAre) {
  const std::string style = R"({"bold":true,"hAlign":"right"})";
  const std::string longer = R"({"bold":true,"hAlign":"right","italic":true})";
  const std::string nested = R"({"bold":true,"hAlign":{"right":null}})";
  auto at = [](int col, const std::string& rest) {
    return "{\"row\":0,\"col\":" + std::to_string(col) + ",\"raw\":\"x\"" + rest + "}";
  };
  // The compact writer's member order, with the value spelled otherwise.
  auto written = [](const std::string& value) {
    return R"({"row":1,"col":2,"raw":"5","formula":null,"value":)" + value + R"(,"style":null})";
  };
  const std::vector<std::string> lists = {
      fast(every_member()),
      "[]",
      // Values as the writer gives most cells, and near them.
      "[" + written(R"({"type":"empty"})") + "," + written(R"({"type":"empty" })") + "," +
          written(R"({"type":"number","v":5})") + "," + written(R"({"type":"number","v":-0.0})") + "," +
          written(R"({"type":"number","v":1.5e-7})") + "," + written(R"({"type":"number","v": 5})") + "," +
          written(R"({"type":"number","v":5 })") + "," + written(R"({"type":"number","v":5,"w":0})") + "," +
          written(R"({"type": "number","v":5})") + "]",
      "[" + written(R"({"type":"number","v":5})") + "," + written(R"({"type":"number","v":"1"})") + "]",
      "[" + written(R"({"type":"number","v":5})") + "," + written(R"({"type":"number","v":1,"v":2})") + "]",
      "[" + written(R"({"type":"number","v":5})") + "," + written(R"({"type":"number","v":1e999})") + "]",
      "[" + written(R"({"type":"number","v":5})") + "," + written(R"({"type":"empty"}})") + "]",
      // Styles spelled alike, one text inside another's, nested, spaced; other shapes of a cell.
      "[" + at(0, ",\"style\":" + style) + "," + at(1, ",\"style\":" + longer) + "," + at(2, ",\"style\":" + style) +
          "," + at(3, ",\"style\":" + nested) + "," + at(4, ",\"style\":" + nested) + "," +
          at(5, ",\"style\": {\"bold\" : true}") + "," + at(6, ",\"style\":{\"bold\":true}") +
          R"(,[1,2,"=A1","=A1",["number",3],{"italic":true}])"
          R"(,{"style":null,"value":{"v":"t","type":"text"},"formula":null,"raw":"t","col":3,"row":1,"x":[{}]})"
          R"(,{"row":1,"col":4,"raw":"e","value":{"type":"error","code":{"ref":null}}})"
          R"(,{"row":1,"col":5,"raw":"5","value":{"type":"number","v":5,"w":0}})"
          R"j(,{"row":1,"col":6,"raw":"b","value":{"type":"bool","v":false},"formula":"=FALSE()"})j"
          R"(,{"row":2,"col":0,"raw":"=A1:A3","formula":"=A1:A3","value":{"type":"empty"},"style":null,"intersects":false})"
          R"(,{"intersects":true,"row":2,"col":1,"raw":"=A1:A3","formula":"=A1:A3"})"
          R"(,{"dynamicArray":true,"row":2,"col":2,"raw":"=A1:A3","formula":"=A1:A3"})"
          R"(,{"row":2,"col":3,"raw":"=A1","formula":"=A1","value":{"type":"empty"},"style":null,"dynamicArray":false} ])",
      // Faults, each in a later cell, where the record codecs find them.
      "[" + at(0, ",\"style\":" + style) + "," + at(1, ",\"style\":" + style + "x") + "]",
      "[" + at(0, ",\"style\":" + style) + "," + at(1, ",\"style\":" + style.substr(0, 20)),
      "[" + at(0, "") + "," + at(1, ",\"style\":{\"bold\":1}") + "]",
      "[" + at(0, "") + "," + at(1, ",\"col\":2") + "]",
      "[" + at(0, "") + ",{\"row\":0,\"raw\":\"x\"}]",
      "[" + at(0, "") + "," + at(1, ",\"value\":{\"type\":\"number\",\"v\":\"1\"}") + "]",
      "[" + at(0, "") + "," + at(1, ",\"value\":{\"type\":\"number\",\"v\":1,\"v\":2}") + "]",
      "[" + at(0, "") + "," + at(1, ",\"value\":{\"type\":\"numbr\",\"v\":1}") + "]",
      "[" + at(0, "") + ",{\"row\":-1,\"col\":0,\"raw\":\"x\"}]",
      "[" + at(0, "") + ",]",
      "[" + at(0, "") + " " + at(1, "") + "]",
      "{\"row\":0}",
      // Rows and columns: the largest, too large, leading zeros, fractions, spaced, last.
      R"([{"row":4294967295,"col":0,"raw":"x"},{"row":0,"col":0,"raw":"x"}])",
      R"([{"row":0,"col":0,"raw":"x"},{"row":4294967296,"col":0,"raw":"x"}])",
      R"([{"row":0,"col":0,"raw":"x"},{"row":12345678901,"col":0,"raw":"x"}])",
      R"([{"row":0,"col":0,"raw":"x"},{"row":01,"col":0,"raw":"x"}])",
      R"([{"row":0,"col":0,"raw":"x"},{"row":1.0,"col":0,"raw":"x"}])",
      R"([{"row":0,"col":0,"raw":"x"},{"row":1e2,"col":0,"raw":"x"}])",
      R"([{"row":0,"col":0,"raw":"x"},{"row":-0,"col":0,"raw":"x"}])",
      R"([{"row":7 ,"col":0,"raw":"x"},{"raw":"x","row":0,"col":12}])",
      // Keys spelled otherwise, out of place, or without their separator.
      R"([{"row":3,"col":0,"raw":"x"}])",
      R"([{"row":0,"col":0,"raw":"x"},{,"row":0,"col":0,"raw":"x"}])",
      R"([{"row":0,"col":0,"raw":"x"},{"row":0"col":0,"raw":"x"}])",
      R"([{"row":0,"col":0,"raw":"x"},{"row":0,"col":0,"raw":"x",}])",
      R"([{"row":0,"col":0,"raw":"x"},{"row":0,"col":0,"raw":"x","row":1}])",
      // Every member in the writer's order, then a fault or a member more.
      R"([{"row":0,"col":0,"raw":"x","formula":"=A1","value":{"type":"empty"},"style":null,"x":[0]},)"
          R"({"row":0,"col":1,"raw":"y","formula":null,"value":{"type":"number","v":2},"style":null}])",
      R"([{"row":0,"col":0,"raw":"x","formula":null,"value":{"type":"empty"},"style":null,"row":1}])",
      R"([{"row":0,"col":0,"raw":"x","formula":nul,"value":{"type":"empty"},"style":null}])",
      R"([{"row":0,"col":0,"raw":"x","formula":null,"value":{"type":"empty"},"style":nullx}])",
      R"([{"row":0,"col":0,"raw":"x","formula":null,"value":{"type":"empty"},"style":null])",
      R"([{"row":0,"col":0,"raw":"x","formula":null,"value":{"type":"text"},"style":null}])",
      // Values almost as the writer spells them.
      R"([{"row":0,"col":0,"raw":"x","value":{"type":"empty","v":1}}])",
      R"([{"row":0,"col":0,"raw":"x","value":{"type":"number","v":-0}}])",
      R"([{"row":0,"col":0,"raw":"x","value":{"type":"number","v":123456789012345678901234}}])",
      R"([{"row":0,"col":0,"raw":"x","value":{"type":"text","v":"a" }}])",
      R"([{"row":0,"col":0,"raw":"x"},{"row":0,"col":0,"raw":"x","value":{"type":"bool","v":tru}}])",
      R"([{"row":0,"col":0,"raw":"x"},{"row":0,"col":0,"raw":"x","value":{"type":"number","v":1e999}}])",
      R"([{"row":0,"col":0,"raw":"x"},{"row":0,"col":0,"raw":"x","value":{"type":"text","v":"a","v":"b"}}])",
      R"([{"row":0,"col":0,"raw":"x"},{"row":0,"col":0,"raw":"x","value":{"type":"error","code":"nope"}}])",
  };
  for (const std::string& json : lists) {
    const ListRead own = read_list(json, [](velmora_json::Reader& r, std::vector<CellEntry>& cells) {
      return velmora_json::Codec<std::vector<CellEntry>>::read(r, cells);
    });
    const ListRead records = read_list(json, [](velmora_json::Reader& r, std::vector<CellEntry>& cells) {
      return velmora_json::SequenceCodec<CellEntry>::read(r, cells);
    });
    EXPECT_EQ(own.message, records.message) << json;
    if (own.message != "OK") continue;
    EXPECT_EQ(own.cells, records.cells) << json;
    auto tree = velmora_json::parse_value(json);
    ASSERT_TRUE(tree.ok()) << json;
    std::vector<CellEntry> from_tree;
    ASSERT_TRUE(velmora_json::from_value(tree.value(), from_tree).ok()) << json;
    EXPECT_EQ(own.cells, from_tree) << json;
  }
}

// A list long enough to take room ahead, followed by more text than it (as other sheets
// follow a sheet's cells): read whole, and no room far beyond its cells kept.
TEST(CellListJson, LongListReadBeforeOtherText) {
  std::vector<CellEntry> cells;
  for (std::uint32_t i = 0; i < 20000; ++i) {
    cells.push_back(cell(i / 20, i % 20, std::to_string(i), CellValue::from_number(i)));
  }
  const std::string json = fast(cells) + std::string(std::size_t{4} << 20, ' ');
  velmora_json::Reader r(json);
  std::vector<CellEntry> read;
  ASSERT_TRUE(velmora_json::Codec<std::vector<CellEntry>>::read(r, read).ok());
  ASSERT_TRUE(r.finish().ok());
  EXPECT_EQ(read, cells);
  EXPECT_LE(read.capacity(), read.size() + read.size() / 4);
}

TEST(BoxedOptionalStyle, CopiesShareUntilOneChanges) {
  CellStyle bold;
  bold.bold = true;
  BoxedOptional<CellStyle> a(bold);
  BoxedOptional<CellStyle> b = a;
  EXPECT_EQ(a.get(), b.get());
  b->italic = true;
  EXPECT_NE(a.get(), b.get());
  EXPECT_FALSE(a->italic);
  EXPECT_TRUE(b->italic && b->bold);
  // A value no other copy holds is changed in place.
  const CellStyle* own = b.get();
  b->underline = true;
  EXPECT_EQ(b.get(), own);
  BoxedOptional<CellStyle> c = a;
  *c = CellStyle{};
  EXPECT_TRUE(a->bold);
  EXPECT_FALSE(c->bold);
  EXPECT_TRUE(BoxedOptional<CellStyle>(bold) == a);
  EXPECT_FALSE(BoxedOptional<CellStyle>() == a);
}

}  // namespace
}  // namespace velmora_model::calc
