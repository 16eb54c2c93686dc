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

// The hang before listed text grows with the widest label at the text's size, so that labels
// never touch large text; ordinary sizes keep the usual 25.5 points.
TEST(ParagraphLabels, ListStepMakesRoomForTheWidestLabel) {
  const SlideParagraph numbered{0, std::nullopt, "arabicPeriod"};
  const SlideParagraph dotted{0, "\xE2\x97\x8F", std::nullopt};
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

}  // namespace
}  // namespace velmora_model::slides
