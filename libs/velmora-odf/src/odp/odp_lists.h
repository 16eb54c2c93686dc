// Bulleted and numbered paragraphs of a presentation: ODF list styles and lists as the
// presentation model's paragraph list looks, and back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/slides/presentation.h"

namespace velmora_odf::odp::lists {

using velmora_model::slides::SlideParagraph;

// A numbering scheme ("arabicPeriod", "romanUcParenBoth", ...) of an ODF number format with its
// prefix and suffix; and the format, prefix and suffix of a scheme (unknown: "1" and ".").
std::string numbering_scheme(std::string_view format, std::string_view prefix, std::string_view suffix);
struct NumberFormat {
  std::string format, prefix, suffix;
};
NumberFormat number_format(std::string_view scheme);

// The list style named `name` holding, per level, the look of the first listed line at that
// level, each level `step_pt` further in with its label hanging that far before the text (at
// least 0.9 cm); empty when no line is listed.
std::string list_style_xml(std::string_view name, const std::vector<SlideParagraph>& paragraphs, double step_pt = 25.5);

// One text:p per line of `text` in the paragraph style `pstyle` (none when empty); listed lines
// inside nested text:list elements. Each run of listed lines whose outermost labels look alike is
// one list, of the list style `list_style` gives for the run's lines (empty: the lines go plain).
// Marked stretches (`marks`) go in spans of the text style `span_style` gives their look (empty:
// none), those that link inside links.
void write_paragraphs(std::string& out, std::string_view text, const std::vector<SlideParagraph>* paragraphs,
                      std::string_view pstyle,
                      const std::function<std::string(const std::vector<SlideParagraph>&)>& list_style,
                      const std::vector<velmora_model::slides::SlideTextMark>* marks = nullptr,
                      const std::function<std::string(const velmora_model::slides::SlideTextMark&)>& span_style = {});

}  // namespace velmora_odf::odp::lists
