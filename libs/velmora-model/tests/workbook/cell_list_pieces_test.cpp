// A long cell list read in pieces on several threads against the same list read in one pass:
// the same cells, the same message at the same place, the reader left at the same place, for
// cuts that fall inside texts, inside a cell, past the list's end and into a fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/model/workbook/workbook_codecs.h"

namespace velmora_model::calc {
namespace {

struct Read {
  std::string message;
  std::vector<CellEntry> first, second;
  std::size_t after_first = 0;
};

// Two lists one after the other (as the sheets of a workbook hold theirs), the first read with
// `threads` threads in pieces of `piece_bytes` after `probe` cells, the second in one pass.
Read read_two(const std::string& text, std::size_t threads, std::size_t piece_bytes, std::size_t probe) {
  using Cells = velmora_json::Codec<std::vector<CellEntry>>;
  velmora_json::Reader r(text);
  Read out;
  velmora_json::Status st = Cells::read_in_pieces(r, out.first, threads, piece_bytes, probe);
  out.after_first = r.offset();
  if (st.ok() && r.peek_ws() == ',') {
    r.eat();
    st = Cells::read_in_pieces(r, out.second, 1, piece_bytes, probe);
  }
  if (st.ok()) st = r.finish();
  out.message = st.ok() ? "OK" : st.error().message();
  return out;
}

std::string written(int row, const std::string& raw, const std::string& formula, const std::string& value,
                    const std::string& style = "null") {
  return "{\"row\":" + std::to_string(row) + ",\"col\":0,\"raw\":" + raw + ",\"formula\":" + formula +
         ",\"value\":" + value + ",\"style\":" + style + "}";
}

// Cells in the compact writer's form, with texts that need escapes or look like the cut or a
// list's end, values spelled in every JSON number form, and now and then a cell in another form.
std::vector<std::string> fixture_cells() {
  const std::vector<std::string> raws = {
      R"("plain")", R"("q \" b \\ s \/ \b\f\n\r\t")", R"("\u00e7al \ud83d\ude00 \u0041")",
      R"(",{\"row\":1,\"col\":0}")", R"("},{")", R"("a\\")", R"("}],[{")", R"("")", R"("=A1+1")"};
  const std::vector<std::string> numbers = {"0",    "-0",   "7",      "-12",    "1.5",     "-0.25", "1e3",
                                            "1E3",  "1e+3", "1E-3",   "2.5e-7", "-1.25E+2", "0.1",  "123456789012345678901234",
                                            "1e308", "5e-324"};
  std::vector<std::string> cells;
  for (int i = 0; i < 64; ++i) {
    const std::string& raw = raws[i % raws.size()];
    const std::string value = i % 5 == 0   ? R"({"type":"empty"})"
                              : i % 5 == 1 ? R"({"type":"text","v":)" + raw + "}"
                              : i % 5 == 2 ? R"({"type":"bool","v":true})"
                                           : R"({"type":"number","v":)" + numbers[i % numbers.size()] + "}";
    const std::string formula = i % 7 == 3 ? R"x("=SUM(A1:A3)")x" : "null";
    const std::string style = i % 9 == 4 ? R"({"bold":true,"hAlign":"right"})" : "null";
    cells.push_back(written(i, raw, formula, value, style));
  }
  // Other forms: members in another order, spaced, an unknown member holding the cut itself.
  cells[20] = R"({"col":0,"row":20,"raw":"x","value":{"v":3,"type":"number"}})";
  cells[33] = R"( { "row" : 33 , "col" : 0 , "raw" : "y" } )";
  cells[41] = R"({"row":41,"col":0,"raw":"z","x":[{"row":1},{"row":2},{"row":3}],"formula":null})";
  return cells;
}

std::string list_of(const std::vector<std::string>& cells) {
  std::string out = "[";
  for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + cells[i];
  return out + "]";
}

TEST(CellListPieces, ReadAsInOnePass) {
  const std::vector<std::string> cells = fixture_cells();
  std::vector<std::string> late_fault = cells;
  late_fault[50] = written(50, R"("x")", "null", R"({"type":"number","v":1e999})");
  std::vector<std::string> bad_escape = cells;
  bad_escape[57] = written(57, R"("\x")", "null", R"({"type":"empty"})");
  std::vector<std::string> unended = cells;
  unended[60] = written(60, R"("open)", "null", R"({"type":"empty"})");
  const std::string list = list_of(cells);
  const std::vector<std::string> texts = {
      list + "," + list,
      list + ",[]",
      "[]," + list,
      list + "," + list_of({cells[0]}) + " ",
      list_of(late_fault) + "," + list,
      list_of(bad_escape) + ",[]",
      list_of(unended),
      list.substr(0, list.size() - 1),
      list + ",]",
      list + "x",
  };
  for (const std::string& text : texts) {
    const Read once = read_two(text, 1, 1, 1);
    for (std::size_t threads : {2, 3, 8}) {
      for (std::size_t piece_bytes : {40, 97, 300, 2000}) {
        for (std::size_t probe : {1, 6}) {
          const Read pieces = read_two(text, threads, piece_bytes, probe);
          const std::string where = text.substr(0, 40) + " threads " + std::to_string(threads) + " pieces of " +
                                    std::to_string(piece_bytes) + " after " + std::to_string(probe);
          EXPECT_EQ(pieces.message, once.message) << where;
          EXPECT_EQ(pieces.after_first, once.after_first) << where;
          EXPECT_EQ(pieces.first, once.first) << where;
          EXPECT_EQ(pieces.second, once.second) << where;
        }
      }
    }
  }
  // The fixture reads whole, and every cell of it.
  const Read whole = read_two(list, 3, 97, 1);
  EXPECT_EQ(whole.message, "OK");
  EXPECT_EQ(whole.first.size(), cells.size());
}

}  // namespace
}  // namespace velmora_model::calc
