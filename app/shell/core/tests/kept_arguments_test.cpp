#include "velmora/shell/kept_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deflated_body.h"

namespace velmora_lib {
namespace {

using test_bodies::body;
using test_bodies::Entry;
using test_bodies::literal;
using test_bodies::part;
using test_bodies::referred;
using test_bodies::sent;
using test_bodies::text;

const std::string kRun1 = "{\"row\":0,\"col\":0,\"value\":{\"type\":\"number\",\"v\":1}}";
const std::string kRun2 = "{\"row\":1,\"col\":0,\"value\":{\"type\":\"text\",\"v\":\"\xc4\x9f\"}}";
const std::string kRun3 = "{\"row\":1,\"col\":0,\"value\":{\"type\":\"number\",\"v\":3}}";
const std::vector<Entry> kFirst = {literal("{\"cells\":["), sent(1, kRun1), literal(","), sent(2, kRun2),
                                   literal("]}")};

// A request of a scenario and what must come of it: the text it stands for, or a resend, or an error.
struct Step {
  std::string sender;
  std::vector<Entry> entries;
  enum Outcome { kText, kResend, kBadIndex } outcome = kText;
  std::string raw = {};  // sent as it is instead of `entries`
};

TEST(KeptArguments, PutsABodyTogetherFromWhatItsSenderSentLast) {
  // A held run of three entries (a string with a comma and a bracket inside, a missing entry), cut up
  // the way an edit cuts the run it changed: its other entries are named anew, not sent again.
  const std::string kE0 = "{\"row\":0,\"col\":0,\"value\":{\"type\":\"text\",\"v\":\"a,]\\\"}\"}}";
  const std::string kE2 = "{\"row\":2,\"col\":0,\"formula\":\"=[1]\"}";
  const std::string kLong = kE0 + ",null," + kE2;
  const std::vector<Entry> kLongFirst = {literal("{\"cells\":["), sent(1, kLong), literal("]}")};
  const std::vector<Entry> second = {literal("{\"cells\":["), referred(1, kRun1), literal(","), sent(3, kRun3),
                                     literal("]}")};
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"kept and new runs", {{"a", kFirst}, {"a", second}}},
      {"every run kept, in another order", {{"a", kFirst}, {"a", {referred(2, kRun2), referred(1, kRun1)}}}},
      {"a run sent twice, kept twice",
       {{"a", {sent(2, kRun2), literal(","), sent(2, kRun2)}}, {"a", {referred(2, kRun2), referred(2, kRun2)}}}},
      {"runs kept over several requests",
       {{"a", kFirst}, {"a", second}, {"a", {referred(3, kRun3), referred(1, kRun1)}}}},
      {"a run never sent", {{"a", kFirst}, {"a", {referred(9, "")}, Step::kResend}}},
      {"a run sent by another sender", {{"a", kFirst}, {"b", {referred(1, kRun1)}, Step::kResend}}},
      {"no sender", {{"", kFirst}, {"", {referred(1, kRun1)}, Step::kResend}}},
      {"a run of the request before last",
       {{"a", kFirst}, {"a", second}, {"a", {referred(2, kRun2)}, Step::kResend}}},
      {"more of a run than was held",
       {{"a", {sent(1, kRun1)}}, {"a", {referred(1, kRun1), referred(1, kRun1)}, Step::kResend}}},
      {"a resend leaves what was held",
       {{"a", kFirst}, {"a", {referred(7, "")}, Step::kResend}, {"a", {referred(1, kRun1)}}}},
      {"a bad body leaves what was held",
       {{"a", kFirst}, {"a", {}, Step::kBadIndex, "=1 =\n"}, {"a", {referred(2, kRun2)}}}},
      {"a bad index is told before a missing run",
       {{"a", kFirst}, {"a", {}, Step::kBadIndex, "=9 12\n"}}},
      {"entries of a held run named anew",
       {{"a", kLongFirst},
        {"a", {literal("{\"cells\":["), part(5, 1, 0, 1, kE0), literal(","), sent(6, kRun3), literal(","),
               part(7, 1, 2, 1, kE2), literal("]}")}},
        {"a", {referred(5, kE0), referred(7, kE2), part(8, 6, 0, 1, kRun3)}}}},
      {"every entry of a held run at once", {{"a", kLongFirst}, {"a", {part(5, 1, 0, 3, kLong)}}}},
      {"entries with a missing one among them",
       {{"a", kLongFirst}, {"a", {part(5, 1, 0, 1, kE0), literal(","), part(6, 1, 1, 2, "null," + kE2)}}}},
      {"more of a held run's entries than were held",
       {{"a", kLongFirst}, {"a", {part(5, 1, 0, 3, kLong), part(6, 1, 0, 1, kE0)}, Step::kResend}}},
      {"entries past a held run's end", {{"a", kLongFirst}, {"a", {part(5, 1, 2, 2, "")}, Step::kResend}}},
      {"no entries of a held run", {{"a", kLongFirst}, {"a", {part(5, 1, 0, 0, "")}, Step::kResend}}},
      {"entries of a run not held", {{"a", kLongFirst}, {"a", {part(5, 4, 0, 1, "")}, Step::kResend}}},
      {"entries of a run of another sender", {{"a", kLongFirst}, {"b", {part(5, 1, 0, 1, "")}, Step::kResend}}},
      {"entries of a held run that does not read as entries",
       {{"a", {sent(1, "{\"row\":1}x")}}, {"a", {part(5, 1, 0, 1, "")}, Step::kResend}}},
      {"entries of a held run written with spaces",
       {{"a", {sent(1, " 1 ,\n[2, 3] ")}}, {"a", {part(5, 1, 1, 1, "[2, 3]"), part(6, 1, 0, 1, "1")}}}},
      {"entries of a held run with an empty entry",
       {{"a", {sent(1, "1,,2")}}, {"a", {part(5, 1, 0, 1, "")}, Step::kResend}}},
      {"entries named without their figures", {{"a", kLongFirst}, {"a", {}, Step::kBadIndex, "~5 1 0\n"}}},
  };
  for (const auto& c : cases) {
    // Put off, the runs kept are read where they lie until the text is completed: by the caller after
    // every other request, else by the sender's next request.
    for (auto [threads, put_off] : {std::pair<std::size_t, bool>{1, false}, {3, false}, {1, true}, {3, true}}) {
      KeptArguments kept;
      for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        auto out = kept.take(step.sender, step.raw.empty() ? body(step.entries) : step.raw, threads, put_off);
        const std::string where = std::string(c.name) + ", request " + std::to_string(i + 1) + (put_off ? ", put off" : "");
        EXPECT_EQ(out->resend, step.outcome == Step::kResend) << where;
        if (step.outcome == Step::kText) {
          EXPECT_EQ(out->error, "") << where;
          std::size_t at = 0;
          for (const Entry& e : step.entries) {
            for (const NamedPlace& place : out->named) {
              if (place.at != at || e.kind == Entry::kLiteral) continue;
              std::shared_ptr<const void> pin;
              EXPECT_EQ(out->stream_text(place, pin), e.text) << where << ", run " << e.id;
            }
            at += e.text.size();
          }
          if (i % 2 == 1) kept.complete(step.sender, out);
          else kept.take(step.sender, "");
          EXPECT_EQ(out->text(), text(step.entries)) << where;
        } else if (step.outcome == Step::kResend) {
          EXPECT_EQ(out->error, kResendMessage) << where;
        } else {
          EXPECT_EQ(out->error, "the request body does not inflate: its index of streams does not read") << where;
        }
      }
    }
  }
}

TEST(KeptArguments, CopiesKeptRunsOnSeveralThreadsIntoTheirPlaces) {
  std::vector<Entry> first;
  std::vector<Entry> second;
  for (std::uint64_t i = 0; i < 24; ++i) {
    std::string run(700'000 + i, static_cast<char>('a' + i));
    first.push_back(sent(i, run));
    // The seventh run changed to a longer one, so every later run lies elsewhere than last time.
    second.push_back(i == 6 ? sent(100, run + "changed") : referred(i, run));
    if (i % 5 == 0) second.push_back(literal(","));
  }
  for (std::size_t threads : {0, 5}) {
    KeptArguments kept;
    EXPECT_EQ(kept.take("a", body(first), threads)->error, "");
    auto out = kept.take("a", body(second), threads);
    EXPECT_EQ(out->error, "");
    EXPECT_TRUE(out->text() == text(second)) << "on " << threads << " threads";
  }
}

TEST(KeptArguments, ANextTextTakesTheMemoryOfOneNothingReadsAnyMore) {
  const std::vector<Entry> second = {referred(1, kRun1), sent(3, kRun3)};
  const std::vector<Entry> third = {referred(3, kRun3), referred(1, kRun1)};
  for (bool still_read : {false, true}) {
    KeptArguments kept;
    auto first = kept.take("a", body(kFirst));
    const char* first_bytes = first->bytes.get();
    if (!still_read) first.reset();
    EXPECT_EQ(kept.take("a", body(second))->text(), text(second));
    auto out = kept.take("a", body(third));
    EXPECT_EQ(out->text(), text(third));
    // A text a command still reads is never written over.
    EXPECT_EQ(out->bytes.get() == first_bytes, !still_read) << still_read;
    if (still_read) EXPECT_EQ(first->text(), text(kFirst));
  }
}

TEST(KeptArguments, ReadiesRoomForASendersNextTextWithinTheBound) {
  const std::vector<Entry> first = {sent(1, std::string(1000, 'x'))};
  const std::vector<Entry> second = {referred(1, std::string(1000, 'x')), sent(2, "y")};
  struct Case {
    std::size_t bound;
    bool readied;
  };
  for (const Case& c : {Case{KeptArguments::kMostHeld, true}, Case{1500, false}}) {
    KeptArguments kept(c.bound);
    // Still read, so its memory cannot be lent.
    auto held = kept.take("a", body(first));
    EXPECT_FALSE(kept.ready_room("b")) << "a sender that sent nothing";
    EXPECT_EQ(kept.ready_room("a"), c.readied) << c.bound;
    EXPECT_EQ(kept.held_bytes(), c.readied ? 2000U : 1000U) << c.bound;
    EXPECT_FALSE(kept.ready_room("a")) << "room already kept";
    auto next = kept.take("a", body(second));
    EXPECT_EQ(next->text(), text(second));
    EXPECT_EQ(held->text(), text(first));
  }
}

TEST(KeptArguments, LetsGoOfTheSendersHeardFromLongestAgoAndOnGoodbye) {
  const std::vector<Entry> run = {sent(1, std::string(1000, 'x'))};
  const std::vector<Entry> again = {referred(1, std::string(1000, 'x'))};
  KeptArguments kept(2500);
  for (const char* sender : {"a", "b", "a", "c"}) kept.take(sender, body(run));
  // c came past the bound: b was heard from longest ago.
  EXPECT_EQ(kept.held_bytes(), 2000U);
  EXPECT_TRUE(kept.take("b", body(again))->resend);
  EXPECT_FALSE(kept.take("a", body(again))->resend);
  kept.forget("a");
  EXPECT_TRUE(kept.take("a", body(again))->resend);
  EXPECT_EQ(kept.held_bytes(), 1000U);
  // A body larger than the bound is not held at all.
  KeptArguments small(500);
  EXPECT_EQ(small.take("a", body(run))->error, "");
  EXPECT_EQ(small.held_bytes(), 0U);
}

}  // namespace
}  // namespace velmora_lib
