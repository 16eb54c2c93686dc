// Words of a slide element's text in a look of their own (size, colour, weight, slant, face,
// underline, link), as the presentation and handout exports draw them, and pictures cut as their crop says.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/slides/presentation.h"
#include "velmora/pdf/canvas/page.h"

namespace velmora_pdf::exports::detail {

namespace slides = velmora_model::slides;

// The standard font of a weight, slant and face: a typewriter face is Courier, a serif one Times
// ("Sans Serif" is none), the rest Helvetica.
const char* standard_font(bool bold, bool italic, const std::optional<std::string>& family);

// Where a link jumping to a slide lands: the page showing each slide of the deck, none for a
// slide the export leaves out.
struct SlidePages {
  const slides::Presentation* deck = nullptr;
  std::vector<std::optional<std::size_t>> page_of_slide;
};

// The pages of an export showing `per_page` visible slides on each page.
SlidePages slide_pages(const slides::Presentation& deck, std::size_t per_page);

// How the words of one stretch are drawn.
struct RunLook {
  const char* font = "F1";
  double size = 0;
  std::string colour;
  // The safe address the words link to; empty for none.
  std::string link;
  // The page the words jump to, for a link to a slide the export shows.
  std::optional<std::size_t> page = std::nullopt;
  // Where jumps land; null: nowhere.
  const SlidePages* pages = nullptr;
  // Lines under the words: none, one or two.
  int underlines = 0;
};

// The element's look for its words, overridden by a mark's where it says otherwise; `scale`
// turns a size in points into the size drawn, clamped to lo..hi.
RunLook run_look(const slides::SlideElement& e, const slides::SlideTextMark* mark, const RunLook& base, double scale,
                 double lo, double hi);

// One stretch of a line in its look.
struct RunPiece {
  std::string_view text;
  std::string_view highlight;
  RunLook look;
  double width = 0;
};

// A line of a paragraph: its bytes [begin, end) and its pieces.
struct RunLine {
  std::size_t begin = 0, end = 0;
  std::vector<RunPiece> pieces;
  double width = 0;
  // The largest size drawn on the line (the element's for an empty line).
  double size = 0;
};

// The paragraph `text`, whose first character is the element text's code point `first`, broken
// into lines at most `room` wide as its pieces measure, a word wider than a line standing alone.
// Never empty.
std::vector<RunLine> wrap_runs(std::string_view text, std::int32_t first, const slides::SlideElement& e,
                               const RunLook& base, double scale, double lo, double hi, double room);

// Draws the line's pieces from x on the baseline, each in its look, highlights behind them,
// underlines under them and links over the linked ones; the fill colour, `base`'s when it
// starts, is left at `base`'s.
void draw_run_line(const RunLine& line, double x, double baseline, const RunLook& base, canvas::PdfPage& page);

// Draws a picture (already registered as `name`) in the box: what its crop leaves of it stretched
// over the box, the rest cut away. False, drawing nothing, when the crop
// leaves all of it or nothing.
bool draw_cropped_picture(const slides::SlideElement& e, std::string_view name, double x, double y, double w, double h,
                          canvas::PdfPage& page);

}  // namespace velmora_pdf::exports::detail
