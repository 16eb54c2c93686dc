#include "velmora/shell/kept_recalculations.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "deflated_body.h"
#include "velmora/commands/dispatcher.h"
#include "velmora/shell/answer_against_body.h"
#include "velmora/shell/kept_arguments.h"
#include "velmora/shell/opened_workbooks.h"

namespace velmora_lib {
namespace {

using test_bodies::Entry;

std::string number(int row, int col, double v) {
  char value[32];
  std::snprintf(value, sizeof value, "%.17g", v);
  return "{\"row\":" + std::to_string(row) + ",\"col\":" + std::to_string(col) + ",\"raw\":\"" + value +
         "\",\"formula\":null,\"value\":{\"type\":\"number\",\"v\":" + value + "},\"style\":null}";
}

// A formula cell as the page sends it, with the value it last heard (`value`: a JSON value).
std::string formula(int row, int col, const std::string& f, const std::string& value) {
  return "{\"row\":" + std::to_string(row) + ",\"col\":" + std::to_string(col) + ",\"raw\":\"" + f +
         "\",\"formula\":\"" + f + "\",\"value\":" + value + ",\"style\":null}";
}

std::string num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return std::string("{\"type\":\"number\",\"v\":") + text + "}";
}

// A sheet as the page cuts it: each run the text of its entries.
struct Sheet {
  std::string name;
  std::vector<std::string> runs;
};

// The page's side of one sender: a run keeps its id while its text stays the same, and a body
// names the runs the host holds from the last one.
class Page {
 public:
  std::vector<Entry> pieces(const std::vector<Sheet>& sheets, bool whole = false) {
    std::vector<Entry> out;
    std::map<std::string, std::uint64_t> now;
    std::string pending =
        "{\"workbook\":{\"metadata\":{\"title\":\"T\",\"author\":\"\",\"subject\":\"\",\"keywords\":\"\","
        "\"createdAt\":null,\"modifiedAt\":null,\"language\":null},\"activeSheet\":0,\"formulaLocale\":\"en\","
        "\"sheets\":[";
    for (std::size_t s = 0; s < sheets.size(); ++s) {
      pending += std::string(s > 0 ? "," : "") + "{\"id\":\"s" + std::to_string(s) + "\",\"name\":\"" +
                 sheets[s].name + "\",\"cells\":[";
      for (std::size_t k = 0; k < sheets[s].runs.size(); ++k) {
        if (k > 0) pending = ",";
        out.push_back(test_bodies::literal(pending));
        pending.clear();
        const std::string& run = sheets[s].runs[k];
        auto known = last_.find(run);
        const bool held = known != last_.end() && !whole;
        const std::uint64_t id = known != last_.end() ? known->second : next_++;
        now[run] = id;
        out.push_back(held ? test_bodies::referred(id, run) : test_bodies::sent(id, run));
      }
      pending +=
          "],\"colWidths\":{},\"rowHeights\":{},\"merges\":[],\"freezeRows\":0,\"freezeCols\":0,"
          "\"conditionalRules\":[],\"charts\":[],\"comments\":{},\"dataValidations\":[],\"tabColor\":null,"
          "\"protected\":false,\"hiddenRows\":[],\"hiddenCols\":[]}";
    }
    out.push_back(test_bodies::literal(pending + "],\"definedNames\":{},\"passthrough\":[]}}"));
    last_ = std::move(now);
    return out;
  }

  // The runs of a workbook the host opened and holds for this page, numbered from `from` as the
  // host numbers them.
  void opened(const std::vector<Sheet>& sheets, std::uint64_t from) {
    for (const Sheet& s : sheets) {
      for (const std::string& run : s.runs) last_[run] = from++;
    }
    next_ = std::max(next_, from);
  }

 private:
  std::map<std::string, std::uint64_t> last_;
  std::uint64_t next_ = 1;
};

// recalculate_workbook_cmd's answer to `args` written against it as the hosts write it without
// anything kept; "whole:" before a whole answer.
std::string today(const std::string& args) {
  std::promise<commands::CommandReply> done;
  commands::invoke_command("recalculate_workbook_cmd", args, [&](commands::CommandReply r) { done.set_value(r); });
  commands::CommandReply reply = done.get_future().get();
  if (!reply.ok) return "failed: " + reply.text;
  std::string out;
  if (write_answer_against_body(scan_argument_lists(args), args, reply.text, out)) return out;
  return "whole:" + reply.text;
}

std::string without_time(std::string answer) {
  return std::regex_replace(answer, std::regex("\"elapsedMs\":[-0-9.eE+]+"), "\"elapsedMs\":0");
}

struct Host {
  KeptArguments kept;
  KeptRecalculations recalcs;

  // The kept path's answer ("whole:" before a whole one), or "none". As the hosts take a
  // recalculation: the runs held from the last body are read where they lie, copied in after.
  std::string answer(const std::string& sender, const std::vector<Entry>& pieces) {
    auto args = kept.take(sender, test_bodies::body(pieces), 0, true);
    if (!args->error.empty()) return "refused: " + args->error;
    std::string out;
    const KeptAnswer form = recalcs.answer(sender, *args, out);
    kept.complete(sender, args);
    switch (form) {
      case KeptAnswer::none:
        return "none";
      case KeptAnswer::whole:
        return "whole:" + out;
      case KeptAnswer::against_body:
        return out;
    }
    return out;
  }

  // The body held ahead of an edit, as the hosts take it; "held", "not held" or why it was refused.
  std::string hold(const std::string& sender, const std::vector<Entry>& pieces) {
    auto args = kept.take(sender, test_bodies::body(pieces), 0, true);
    if (!args->error.empty()) return "refused: " + args->error;
    const bool held = recalcs.hold(sender, *args);
    kept.complete(sender, args);
    return held ? "held" : "not held";
  }
};

std::string row_run(int row, double a, double b, const std::string& sum_value) {
  const std::string r = std::to_string(row + 1);
  return formula(row, 0, "=SUM(B" + r + ":C" + r + ")", sum_value) + "," + number(row, 1, a) + "," +
         number(row, 2, b);
}

const std::string kEmpty1 = "{\"row\":1,\"col\":0,\"raw\":\"\",\"formula\":null,\"value\":{\"type\":\"empty\"},\"style\":null}";
const std::string kEmpty2 = "{\"row\":2,\"col\":0,\"raw\":\"\",\"formula\":null,\"value\":{\"type\":\"empty\"},\"style\":null}";

const std::string kStyled =
    "{\"row\":0,\"col\":3,\"raw\":\"=A1\",\"formula\":\"=A1\",\"value\":{\"type\":\"number\",\"v\":3},"
    "\"style\":{\"italic\":true,\"bold\":true}}";
const std::string kPlain = "{\"row\":1,\"col\":0,\"raw\":\"x\",\"value\":{\"type\":\"text\",\"v\":\"x\"}}";
const std::string kEscaped =
    "{\"row\":1,\"col\":1,\"raw\":\"\u00e9\\n\\\"q\\\"\\u0001\",\"formula\":null,"
    "\"value\":{\"type\":\"text\",\"v\":\"\u00e9\\n\\\"q\\\"\\u0001\"},\"style\":null}";

// Each step the workbook as the page sends it after the edit; every answer must be the one
// today's path gives, byte for byte, whatever the host kept from the steps before, also where each
// step's body was held before it was sent for its answer.
TEST(KeptRecalculations, AnswersAsTheCommandWrittenAgainstItsArgument) {
  const std::vector<std::vector<Sheet>> steps = {
      // First body: all sent; the sums are stale.
      {{"A", {row_run(0, 1, 2, num(0)), row_run(1, 3, 4, num(0)), row_run(2, 5, 6, num(0))}}},
      // The same again, sent before the answer was merged: the sums change again.
      {{"A", {row_run(0, 1, 2, num(0)), row_run(1, 3, 4, num(0)), row_run(2, 5, 6, num(0))}}},
      // Sums merged: nothing changes.
      {{"A", {row_run(0, 1, 2, num(3)), row_run(1, 3, 4, num(7)), row_run(2, 5, 6, num(11))}}},
      // One number edited: its run sent, its sum changes.
      {{"A", {row_run(0, 1, 2, num(3)), row_run(1, 30, 4, num(7)), row_run(2, 5, 6, num(11))}}},
      // The same cells cut into other runs, as the page cuts an edited stretch: a run kept in its
      // place beside two joined.
      {{"A", {row_run(0, 1, 2, num(3)), row_run(1, 30, 4, num(34)) + "," + row_run(2, 5, 6, num(11))}}},
      // A result that is an error and one that is text.
      {{"A", {row_run(0, 1, 2, num(3)), row_run(1, 30, 4, num(34)),
              formula(2, 0, "=1/0", num(11)) + "," + formula(2, 1, "=\\\"a\\\"&\\\"b\\\"", num(5)) + "," +
                  number(2, 2, 6)}}},
      // A second sheet reading the first; a whole number sent as the back end writes it.
      {{"A", {row_run(0, 1, 2, num(3)), row_run(1, 30, 4, num(34))}},
       {"B", {formula(0, 0, "=A!A2*2", num(0)) + "," + formula(1, 0, "=A!B1+0.5", "{\"type\":\"number\",\"v\":1.0}")}}},
      // A negative zero from a zero sent as the page writes it.
      {{"A", {row_run(0, 0, 0, num(0)) + "," + formula(0, 3, "=-A1", num(0))}}},
      // A result spilled over cells sent empty, then no more: the lists come back out of line.
      {{"A", {formula(0, 0, "=SEQUENCE(3)", num(0)), kEmpty1 + "," + kEmpty2, formula(0, 1, "=A2+A3", num(0))}}},
      {{"A", {number(0, 0, 1), kEmpty1 + "," + kEmpty2, formula(0, 1, "=A2+A3", num(0))}}},
      // A list the recalculation lengthens (a spilled result).
      {{"A", {formula(0, 0, "=SEQUENCE(3)", num(0)) + "," + number(0, 1, 1)}}},
      // Cells the back end writes otherwise than the page sent them: a style's members in another
      // order, members left out, a text escaped otherwise; then one of them edited.
      {{"A", {row_run(0, 1, 2, num(3)) + "," + kStyled, kPlain + "," + kEscaped}}},
      {{"A", {row_run(0, 1, 5, num(3)) + "," + kStyled, kPlain + "," + kEscaped}}},
      // A sheet with no cells beside one with runs.
      {{"A", {row_run(0, 2, 2, num(0))}}, {"B", {}}},
      // As many cells as before, a run kept but moved: a row gone before it, one added after it.
      {{"A", {row_run(0, 1, 2, num(3)), row_run(1, 3, 4, num(7)) + "," + row_run(2, 5, 6, num(11)), row_run(3, 7, 8, num(15))}}},
      {{"A", {row_run(0, 1, 2, num(3)) + "," + row_run(1, 3, 4, num(7)), row_run(3, 7, 8, num(15)), row_run(4, 9, 1, num(10))}}},
      // Runs of their own, then a cell edited as the page commits it: taken out of its run and put
      // last, every run after it a cell to the left; then a cell put first, every run a cell to
      // the right; then two kept runs swapped.
      {{"A", {row_run(0, 1, 2, num(3)), row_run(1, 3, 4, num(7)), row_run(2, 5, 6, num(11)), row_run(3, 7, 8, num(15))}}},
      {{"A", {row_run(0, 1, 2, num(3)), formula(1, 0, "=SUM(B2:C2)", num(7)) + "," + number(1, 1, 3),
              row_run(2, 5, 6, num(11)), row_run(3, 7, 8, num(15)), number(1, 2, 40)}}},
      {{"A", {number(1, 2, 41), row_run(0, 1, 2, num(3)), formula(1, 0, "=SUM(B2:C2)", num(44)) + "," + number(1, 1, 3),
              row_run(2, 5, 6, num(11)), row_run(3, 7, 8, num(15))}}},
      {{"A", {number(1, 2, 41), row_run(0, 1, 2, num(3)), formula(1, 0, "=SUM(B2:C2)", num(44)) + "," + number(1, 1, 3),
              row_run(3, 7, 8, num(15)), row_run(2, 5, 6, num(11))}}},
  };
  for (const bool held : {false, true}) {
    Host host;
    Page page;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (held) {
        ASSERT_EQ(host.hold("worker", page.pieces(steps[i])), "held") << "step " << i;
      }
      const auto pieces = page.pieces(steps[i]);
      const std::string expected = without_time(today(test_bodies::text(pieces)));
      EXPECT_EQ(without_time(host.answer("worker", pieces)), expected) << "step " << i << (held ? ", held" : "");
    }
  }
}

TEST(KeptRecalculations, ReadsOnlyTheRunsNotHeldBefore) {
  const std::vector<std::string> first = {row_run(0, 1, 2, num(3)), row_run(1, 3, 4, num(7)),
                                          row_run(2, 5, 6, num(11))};
  std::vector<std::string> edited = first;
  edited[1] = row_run(1, 30, 4, num(7));
  // The first body answered, or only held ahead of the edit (its runs read, the engine not run).
  for (const bool held : {false, true}) {
    Host host;
    Page page;
    if (held) {
      ASSERT_EQ(host.hold("worker", page.pieces({{"A", first}})), "held");
    } else {
      ASSERT_NE(host.answer("worker", page.pieces({{"A", first}})), "none");
    }
    EXPECT_EQ(host.recalcs.runs_read(), 3U);
    EXPECT_GT(host.recalcs.held_bytes(), 0U);

    auto pieces = page.pieces({{"A", edited}});
    EXPECT_EQ(without_time(host.answer("worker", pieces)), without_time(today(test_bodies::text(pieces))));
    EXPECT_EQ(host.recalcs.runs_read(), 4U) << "only the edited run is read" << (held ? ", held first" : "");

    // Held unchanged after the edit's answer: nothing is read, and what was kept answers alike.
    EXPECT_EQ(host.hold("worker", page.pieces({{"A", edited}})), "held");
    pieces = page.pieces({{"A", edited}});
    EXPECT_EQ(without_time(host.answer("worker", pieces)), without_time(today(test_bodies::text(pieces))));
    EXPECT_EQ(host.recalcs.runs_read(), 4U);

    // Sent whole again (the host asked for it): every run is read anew.
    pieces = page.pieces({{"A", edited}}, true);
    EXPECT_EQ(without_time(host.answer("worker", pieces)), without_time(today(test_bodies::text(pieces))));
    EXPECT_EQ(host.recalcs.runs_read(), 7U);

    // Another sender's runs are its own.
    Page other;
    EXPECT_NE(host.answer("other", other.pieces({{"A", first}})), "none");
    EXPECT_EQ(host.recalcs.runs_read(), 10U);

    // Let go of: its next body, sent whole, is read whole.
    host.recalcs.forget("worker");
    host.kept.forget("worker");
    pieces = page.pieces({{"A", first}}, true);
    EXPECT_EQ(without_time(host.answer("worker", pieces)), without_time(today(test_bodies::text(pieces))));
    EXPECT_EQ(host.recalcs.runs_read(), 13U);
  }
}

TEST(KeptRecalculations, LeavesToTheCommandWhatItCannotTake) {
  const std::vector<std::string> good = {row_run(0, 1, 2, num(3)), row_run(1, 3, 4, num(7))};
  struct Case {
    const char* name;
    std::vector<std::string> runs;
  };
  const std::vector<Case> cases = {
      {"a run that does not read", {good[0], "{\"row\":1,\"col\":0,\"raw\":5}"}},
      {"a run that is not entries", {good[0], "1,2"}},
  };
  for (const Case& c : cases) {
    Host host;
    Page page;
    ASSERT_NE(host.answer("worker", page.pieces({{"A", good}})), "none") << c.name;
    EXPECT_EQ(host.hold("worker", page.pieces({{"A", c.runs}})), "not held") << c.name;
    EXPECT_EQ(host.answer("worker", page.pieces({{"A", c.runs}})), "none") << c.name;
    // What was kept stays: of the good runs only the one the host's last argument lacks is read.
    EXPECT_NE(host.answer("worker", page.pieces({{"A", good}})), "none") << c.name;
    EXPECT_EQ(host.recalcs.runs_read(), 5U) << c.name;
  }

  Host host;
  Page page;
  const auto pieces = page.pieces({{"A", good}});
  EXPECT_EQ(host.answer("", pieces), "none") << "a body without a sender";
  EXPECT_EQ(host.hold("", pieces), "not held") << "a body without a sender";
  // A named run outside any cell list.
  std::vector<Entry> elsewhere = pieces;
  elsewhere.back() = test_bodies::literal("],\"definedNames\":{},\"passthrough\":[],\"x\":[");
  elsewhere.push_back(test_bodies::sent(99, "1"));
  elsewhere.push_back(test_bodies::literal("]}}"));
  EXPECT_EQ(host.answer("worker", elsewhere), "none");
}

// A workbook the host opened, cut as the host cuts it: runs of kOpenedRunSize entries; `rows` rows
// of a stale SUM and two numbers, a blank cell (which the engine drops) every 100th row.
std::vector<Sheet> opened_book(int rows, int edited_row = -1) {
  std::vector<std::string> entries;
  for (int r = 0; r < rows; ++r) {
    const std::string ref = std::to_string(r + 1);
    entries.push_back(formula(r, 0, "=SUM(B" + ref + ":C" + ref + ")", num(0)));
    entries.push_back(number(r, 1, r == edited_row ? 1000 : r));
    entries.push_back(number(r, 2, 1));
    if (r % 100 == 0) {
      entries.push_back("{\"row\":" + ref + ",\"col\":9,\"raw\":\"\",\"formula\":null,\"value\":{\"type\":\"empty\"},\"style\":null}");
    }
  }
  Sheet sheet{"A", {}};
  for (std::size_t k = 0; k < entries.size(); k += kOpenedRunSize) {
    std::string run;
    for (std::size_t e = k; e < std::min(entries.size(), k + kOpenedRunSize); ++e) run += (e > k ? "," : "") + entries[e];
    sheet.runs.push_back(std::move(run));
  }
  return {sheet};
}

// The first edit after an open, sent once the host has held the workbook, or at once while the
// host still reads it or warms the engine over it (it waits for the reading and ends the warming
// run): answered as the command answers it either way, and so are the edits after it.
TEST(KeptRecalculations, AnEditWhileTheOpenedWorkbookIsHeldIsAnsweredAsTheCommandAnswersIt) {
  constexpr std::uint64_t kFrom = 5;
  const std::vector<Sheet> book = opened_book(1200);
  const std::vector<std::vector<Sheet>> edits = {opened_book(1200, 3), opened_book(1200, 1100), opened_book(1200, 1100)};
  for (const bool at_once : {false, true}) {
    Host host;
    Page page;
    const std::string whole = test_bodies::text(page.pieces(book));
    page = Page();
    page.opened(book, kFrom);
    const KeepOpened keep{"worker", kFrom};
    host.kept.expect(keep.sender);
    bool held = false;
    std::thread open([&] {
      hold_opened(host.kept, keep,
                  opened_argument_text(R"({"document":{"kind":"calc","payload":)" +
                                       whole.substr(12, whole.size() - 13) + "}}"),
                  [&](const InflatedText& args, std::function<void()> started) {
                    held = host.recalcs.hold(keep.sender, args, std::move(started));
                  });
    });
    if (!at_once) open.join();
    for (std::size_t i = 0; i < edits.size(); ++i) {
      const auto pieces = page.pieces(edits[i]);
      EXPECT_EQ(without_time(host.answer("worker", pieces)), without_time(today(test_bodies::text(pieces))))
          << "edit " << i << (at_once ? ", the first at once" : "");
      if (i == 0) EXPECT_EQ(host.recalcs.runs_read(), book[0].runs.size() + 1) << "the edit read only its own run";
    }
    if (open.joinable()) open.join();
    EXPECT_TRUE(held);
  }
}

// Each sender's work runs on a thread of the sender's own, of which only a few are kept: many
// senders at once, more than that, each holding a body and then editing, are each answered as the
// command answers, from their own runs, also where a sender's thread was let go meanwhile.
TEST(KeptRecalculations, ManySendersAtOnceAreEachAnsweredFromTheirOwnRuns) {
  const std::vector<std::string> first = {row_run(0, 1, 2, num(3)), row_run(1, 3, 4, num(7)),
                                          row_run(2, 5, 6, num(11))};
  Host host;
  constexpr int kSenders = 20;
  std::vector<std::string> failures(kSenders);
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s) {
    senders.emplace_back([&, s] {
      const std::string name = "worker" + std::to_string(s);
      Page page;
      std::vector<std::string> runs = first;
      if (host.hold(name, page.pieces({{"A", runs}})) != "held") failures[s] += "not held; ";
      for (int edit = 0; edit < 3; ++edit) {
        runs[1] = row_run(1, 10 * s + edit, 4, num(7));
        const auto pieces = page.pieces({{"A", runs}});
        if (without_time(host.answer(name, pieces)) != without_time(today(test_bodies::text(pieces)))) {
          failures[s] += "edit " + std::to_string(edit) + " answered otherwise; ";
        }
        // A sender that went away without a word, its thread let go of, then back.
        if (s % 5 == 0 && edit == 1) {
          host.recalcs.forget(name);
          host.kept.forget(name);
          page = Page();
        }
      }
    });
  }
  for (std::thread& t : senders) t.join();
  for (int s = 0; s < kSenders; ++s) EXPECT_EQ(failures[s], "") << "sender " << s;
}

TEST(KeptRecalculations, KeepsNoMoreThanItsBudget) {
  KeptArguments kept;
  KeptRecalculations recalcs(1);
  Page page;
  const std::vector<Sheet> sheets = {{"A", {row_run(0, 1, 2, num(3)), row_run(1, 3, 4, num(7))}}};
  for (int i = 0; i < 2; ++i) {
    auto args = kept.take("worker", test_bodies::body(page.pieces(sheets)));
    std::string out;
    EXPECT_EQ(recalcs.answer("worker", *args, out), KeptAnswer::against_body);
    EXPECT_EQ(recalcs.held_bytes(), 0U);
  }
  EXPECT_EQ(recalcs.runs_read(), 4U) << "nothing kept, every run read each time";
}

}  // namespace
}  // namespace velmora_lib
