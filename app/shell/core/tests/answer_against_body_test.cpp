#include "velmora/shell/answer_against_body.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora_lib {
namespace {

// A cell entry as the page writes it (`value` its value object), or as the back end does.
std::string cell(int row, int col, const std::string& value, const std::string& raw = "null") {
  return "{\"row\":" + std::to_string(row) + ",\"col\":" + std::to_string(col) + ",\"raw\":" + raw +
         ",\"formula\":null,\"value\":" + value + ",\"style\":null}";
}

std::string num(const std::string& v) { return "{\"type\":\"number\",\"v\":" + v + "}"; }
std::string text(const std::string& v) { return "{\"type\":\"text\",\"v\":\"" + v + "\"}"; }

std::string sheet(const std::string& cells) { return "{\"name\":\"S\",\"cells\":[" + cells + "]}"; }

std::string args(const std::string& sheets) { return "{\"workbook\":{\"sheets\":[" + sheets + "]}}"; }
std::string answer(const std::string& sheets) {
  return "{\"workbook\":{\"sheets\":[" + sheets + "]},\"circularRefs\":[]}";
}

std::optional<std::string> encoded(const std::string& body, const std::string& reply, std::size_t threads = 1) {
  ArgumentLists lists = scan_argument_lists(body);
  std::string out = "1";
  if (!write_answer_against_body(lists, body, reply, out, threads)) {
    EXPECT_EQ(out, "1");
    return std::nullopt;
  }
  return out.substr(1);
}

struct Case {
  const char* name;
  std::string body;
  std::string reply;
  // nullopt: not written against the body (the host sends the plain answer).
  std::optional<std::string> want;
};

TEST(AnswerAgainstBody, RunsOfEntriesEqualToTheArgumentsBecomeTheirCount) {
  const std::string a = cell(0, 0, num("630"));
  const std::string a_back = cell(0, 0, num("630.0"));
  const std::string b = cell(0, 1, text("x"), "\"x\"");
  const std::string c = cell(0, 2, num("2"));
  const std::string c_back = cell(0, 2, num("2.0"));
  const std::string c7 = cell(0, 2, num("7.0"));
  const std::string tricky = cell(1, 0, text("a}\\\"{\\\\"), "\"a}\\\"{\\\\\"");
  const std::string spill = cell(5, 5, num("1.0"));
  const std::string three = a + "," + b + "," + c;
  const std::string three_back = a_back + "," + b + "," + c_back;
  const Case cases[] = {
      {"nothing changed, in the back end's spelling", args(sheet(three)), answer(sheet(three_back)),
       answer(sheet("3"))},
      {"a value changed", args(sheet(three)), answer(sheet(a_back + "," + cell(0, 1, text("y"), "\"x\"") + "," + c_back)),
       answer(sheet("1," + cell(0, 1, text("y"), "\"x\"") + ",1"))},
      {"the last entry changed", args(sheet(three)), answer(sheet(a_back + "," + b + "," + c7)),
       answer(sheet("2," + c7))},
      {"fractions and other spellings are not a whole number's",
       args(sheet(cell(0, 0, num("630")) + "," + cell(0, 1, num("63")) + "," + cell(0, 2, num("6")) + "," +
                  cell(0, 3, num("-3")) + "," + cell(0, 4, num("1.5")))),
       answer(sheet(cell(0, 0, num("630.5")) + "," + cell(0, 1, num("630.0")) + "," + cell(0, 2, num("6.0e0")) +
                    "," + cell(0, 3, num("-3.0")) + "," + cell(0, 4, num("1.50")))),
       answer(sheet(cell(0, 0, num("630.5")) + "," + cell(0, 1, num("630.0")) + "," + cell(0, 2, num("6.0e0")) +
                    ",1," + cell(0, 4, num("1.50"))))},
      {"a text holding .0 is a change", args(sheet(cell(0, 0, text("1"), "\"1\""))),
       answer(sheet(cell(0, 0, text("1.0"), "\"1\""))), answer(sheet(cell(0, 0, text("1.0"), "\"1\"")))},
      {"an escaped quote does not end a string", args(sheet(cell(0, 0, text("ab\\\"cdefghijklmn:1")))),
       answer(sheet(cell(0, 0, text("ab\\\"cdefghijklmn:1.0")))),
       answer(sheet(cell(0, 0, text("ab\\\"cdefghijklmn:1.0"))))},
      {"braces, quotes and backslashes inside strings", args(sheet(tricky + "," + a)),
       answer(sheet(tricky + "," + a_back)), answer(sheet("2"))},
      {"results spilled past the sent entries", args(sheet(three)), answer(sheet(three_back + "," + spill)),
       answer(sheet("3," + spill))},
      {"a shorter list is sent as it is", args(sheet(three)), answer(sheet(a_back + "," + b)),
       answer(sheet(a_back + "," + b))},
      {"a list out of line with the sent one is sent as it is", args(sheet(three)),
       answer(sheet(b + "," + a_back + "," + c_back)), answer(sheet(b + "," + a_back + "," + c_back))},
      {"several sheets, the second changed", args(sheet(three) + "," + sheet(a)),
       answer(sheet(three_back) + "," + sheet(cell(0, 0, num("631.0")))),
       answer(sheet("3") + "," + sheet(cell(0, 0, num("631.0"))))},
      {"a sheet sent without cells, and one not sent", args("{\"name\":\"S\"}"),
       answer(sheet(a_back) + "," + sheet(b)), answer(sheet(a_back) + "," + sheet(b))},
      {"empty lists", args(sheet("") + "," + sheet(a)), answer(sheet("") + "," + sheet("")),
       answer(sheet("") + "," + sheet(""))},
      {"space around the reply's entries", args(sheet(three)),
       "{ \"workbook\" : { \"sheets\" : [ { \"name\" : \"S\", \"cells\" : [ " + a_back + " ,\n" + b + " , " + c7 +
           " ] } ] } }",
       "{ \"workbook\" : { \"sheets\" : [ { \"name\" : \"S\", \"cells\" : [2," + c7 + "] } ] } }"},
      {"a cells list elsewhere is left alone", args(sheet(three)),
       "{\"cells\":[" + a + "],\"workbook\":{\"sheets\":[" + sheet(three_back) + "]}}",
       "{\"cells\":[" + a + "],\"workbook\":{\"sheets\":[" + sheet("3") + "]}}"},
      {"the argument cut short", args(sheet(three)).substr(0, 40), answer(sheet(three_back)), std::nullopt},
      {"the argument with an entry that is not an object", args(sheet("1,2")), answer(sheet(three_back)),
       std::nullopt},
      {"the reply cut short", args(sheet(three)), answer(sheet(three_back)).substr(0, 60), std::nullopt},
      {"the reply cut inside a string", args(sheet(three)), "{\"workbook\":{\"sheets\":[{\"name\":\"S", std::nullopt},
      {"the reply followed by more", args(sheet(three)), answer(sheet(three_back)) + "{}", std::nullopt},
      {"the reply's entries not separated by commas", args(sheet(three)), answer(sheet(a_back + " " + b)),
       std::nullopt},
      {"a reply entry that is not an object", args(sheet(three)), answer(sheet("3")), std::nullopt},
      {"a reply list met twice", args(sheet(three)),
       "{\"workbook\":{\"sheets\":[{\"cells\":[" + a + "],\"cells\":[" + a + "]}]}}", std::nullopt},
      {"an empty reply", args(sheet(three)), "", std::nullopt},
      {"a reply without cell lists", args(sheet(three)), "{\"workbook\":{\"sheets\":[{}]}}", std::nullopt},
  };
  // Cut into stretches compared side by side, every list must come out as when compared whole.
  for (const Case& c : cases)
    for (std::size_t threads : {1, 2, 3}) EXPECT_EQ(encoded(c.body, c.reply, threads), c.want) << c.name << ", " << threads;
}

TEST(AnswerAgainstBody, ALongListComparedInStretchesJoinsTheirCounts) {
  // 600 cells, some changed on and beside the places where the list is cut for 2, 3 or 8 threads.
  // The cell before the cut at 300 holds an object that begins as the next cell does, where the
  // stretch after the cut is first looked for.
  auto decoy = [](std::string entry) {
    return entry.replace(entry.rfind("null}"), 5, "{\"row\":150,\"col\":0,\"x\":1}}");
  };
  std::string sent;
  std::string back;
  std::string want;
  std::size_t run = 0;
  for (int i = 0; i < 600; ++i) {
    const bool changed = i == 0 || i == 199 || i == 200 || i == 201 || i == 299 || i == 300 || i == 525 || i == 599;
    std::string mine = cell(i / 2, i % 2, num(std::to_string(i % 97)));
    std::string theirs = cell(i / 2, i % 2, num(changed ? "1000.5" : std::to_string(i % 97) + ".0"));
    if (i == 299) {
      mine = decoy(mine);
      theirs = decoy(theirs);
    }
    sent += (i ? "," : "") + mine;
    back += (i ? "," : "") + theirs;
    if (changed) {
      if (run) want += std::to_string(run) + ",";
      run = 0;
      want += theirs + ",";
    } else {
      ++run;
    }
  }
  if (run) want += std::to_string(run) + ",";
  want.pop_back();
  for (std::size_t threads : {1, 2, 3, 8})
    EXPECT_EQ(encoded(args(sheet(sent)), answer(sheet(back)), threads), answer(sheet(want))) << threads;
  // A list the answer cut short in one stretch, and one out of line in another: as it is.
  const std::string shorter = back.substr(0, back.rfind(",{"));
  const std::string swapped = cell(0, 1, num("1.0")) + "," + cell(0, 0, num("0.0")) + back.substr(back.find(",{", back.find(",{") + 1));
  for (std::size_t threads : {1, 3}) {
    EXPECT_EQ(encoded(args(sheet(sent)), answer(sheet(shorter)), threads), answer(sheet(shorter))) << threads;
    EXPECT_EQ(encoded(args(sheet(sent)), answer(sheet(swapped)), threads), answer(sheet(swapped))) << threads;
  }
}

TEST(AnswerAgainstBody, ReadsTheFormsTheRequestAsksFor) {
  EXPECT_TRUE(answer_form_asked("against-body", "against-body"));
  EXPECT_TRUE(answer_form_asked("deflate, against-body", "against-body"));
  EXPECT_TRUE(answer_form_asked("against-body,deflate", "deflate"));
  EXPECT_FALSE(answer_form_asked("deflate", "against-body"));
  EXPECT_FALSE(answer_form_asked("against-bodyx", "against-body"));
  EXPECT_FALSE(answer_form_asked("", "deflate"));
}

}  // namespace
}  // namespace velmora_lib
