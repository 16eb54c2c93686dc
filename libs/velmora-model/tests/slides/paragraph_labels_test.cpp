#include "velmora/model/slides/paragraph_labels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora_model::slides {
namespace {

SlideElement listed(const char* text, double size, std::vector<SlideParagraph> paragraphs) {
  SlideElement e;
  e.text = text;
  e.style.font_size_pt = size;
  e.paragraphs = std::move(paragraphs);
  return e;
}

// A line at `level` with the given label.
SlideParagraph line(std::int32_t level, std::optional<std::string> bullet, std::optional<std::string> numbering) {
  SlideParagraph p;
  p.level = level;
  p.bullet = std::move(bullet);
  p.numbering = std::move(numbering);
  return p;
}

// The hang before listed text grows with the widest label at the text's size, so that labels
// never touch large text; ordinary sizes keep the usual 25.5 points.
TEST(ParagraphLabels, ListStepMakesRoomForTheWidestLabel) {
  const SlideParagraph numbered = line(0, std::nullopt, "arabicPeriod");
  const SlideParagraph dotted = line(0, "\xE2\x97\x8F", std::nullopt);
  const SlideParagraph plain{};
  const struct {
    const char* name;
    SlideElement e;
    double step;
  } cases[] = {
      {"no listing", [] { SlideElement e; e.text = "a"; e.style.font_size_pt = 80; return e; }(), 25.5},
      {"plain lines only", listed("a\nb", 80, {plain, plain}), 25.5},
      {"numbers at 20 pt", listed("a\nb", 20, {numbered, numbered}), 25.5},
      // "1." is 1 em wide, with a quarter em after it.
      {"numbers at 40 pt", listed("a\nb", 40, {numbered, numbered}), 50},
      // The tenth line's "10." is the widest.
      {"ten numbers at 40 pt", listed("1\n2\n3\n4\n5\n6\n7\n8\n9\n10", 40, std::vector<SlideParagraph>(10, numbered)), 76},
      {"a bullet at 60 pt", listed("a", 60, {dotted}), 54},
      {"a size that is no number", listed("a", std::nan(""), {dotted}), 25.5},
  };
  for (const auto& c : cases) EXPECT_NEAR(list_step_pt(c.e), c.step, 1e-9) << c.name;
}

// A line the file placed keeps its text and label where the file put them; others step by level.
// Indents that are no numbers, negative or wider than any slide are not taken.
TEST(ParagraphLabels, IndentsOfTheFileOrOneStepPerLevel) {
  const auto with = [](double indent, double hang) {
    SlideParagraph p = line(1, "-", std::nullopt);
    set_paragraph_indent(p, indent, hang);
    return p;
  };
  const struct {
    const char* name;
    SlideParagraph p;
    double text, label;
  } cases[] = {
      {"no indent, labelled", line(1, "-", std::nullopt), 51, 25.5},
      {"no indent, plain", line(2, std::nullopt, std::nullopt), 51, 51},
      {"the file's", with(54, 18), 54, 36},
      {"a hang wider than the indent stops at the edge", with(10, 30), 10, 0},
      {"a negative hang puts the label after the margin", with(10, -20), 10, 30},
      {"rounded to hundredths", with(34.015748, 25.511811), 34.02, 8.51},
      {"no number", with(std::nan(""), 1), 51, 25.5},
      {"negative", with(-5, 1), 51, 25.5},
      {"wider than a slide", with(1e9, 1), 51, 25.5},
  };
  for (const auto& c : cases) {
    const std::vector<SlideParagraph> paragraphs{c.p};
    const auto lines = listed_lines("a", &paragraphs);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(text_indent_pt(lines[0], 25.5), c.text, 1e-9) << c.name;
    EXPECT_NEAR(label_indent_pt(lines[0], 25.5), c.label, 1e-9) << c.name;
  }
}

// A label's share of its text from a file: kept within a quarter and four times, nothing for a
// value that is no share; faces that only draw private-code bullets are known in any case.
TEST(ParagraphLabels, LabelSharesAndSymbolFaces) {
  const struct {
    double share;
    std::optional<double> kept;
  } shares[] = {{0.45, 0.45}, {1, 1}, {0.1, 0.25}, {7, 4}, {0, std::nullopt}, {-0.5, std::nullopt}, {NAN, std::nullopt}, {INFINITY, std::nullopt}};
  for (const auto& c : shares) EXPECT_EQ(label_scale_of(c.share), c.kept) << c.share;
  for (const char* face : {"StarSymbol", "OpenSymbol", "starbats", "Wingdings 2", "Symbol"}) EXPECT_TRUE(symbol_face(face)) << face;
  for (const char* face : {"DejaVu Sans", "Arial", "+mj-lt", ""}) EXPECT_FALSE(symbol_face(face)) << face;
}

// A numbered list counts from the start its first line gives; a later line's start does not
// restart it, a list after a plain line starts afresh, and a start below one counts from one.
TEST(ParagraphLabels, NumbersCountFromTheFilesStart) {
  auto numbered = [](std::int32_t level, std::optional<std::int32_t> start, const char* scheme = "arabicPeriod") {
    SlideParagraph p = line(level, std::nullopt, scheme);
    p.start = start;
    return p;
  };
  const std::vector<SlideParagraph> paragraphs = {
      numbered(0, 5), numbered(0, 5), numbered(1, 3, "alphaLcParenR"), numbered(0, 9), SlideParagraph{},
      numbered(0, 2, "romanUcPeriod"), numbered(0, std::nullopt, "romanUcPeriod"), SlideParagraph{}, numbered(0, -4)};
  std::vector<std::string> labels;
  for (const auto& line : listed_lines("a\nb\nc\nd\ne\nf\ng\nh\ni", &paragraphs)) labels.push_back(line.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"5.", "6.", "c)", "7.", "", "II.", "III.", "", "1."}));
}

}  // namespace
}  // namespace velmora_model::slides
