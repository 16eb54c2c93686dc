// Paragraph and heading text: runs become styled words, words become lines by estimated
// width, lines are drawn with their highlights, links and decorations. Within a line each word
// starts where the viewer's glyphs of the previous one end, so words neither collide nor drift.
#include <algorithm>
#include <cmath>
#include <optional>

#include "canvas/code_points.h"
#include "export/writer_layout.h"
#include "velmora/json/whitespace.h"
#include "velmora/pdf/canvas/image.h"
#include "velmora/pdf/canvas/text.h"

namespace velmora_pdf::exports::detail {

namespace {

// The drawn width of a line without the spaces that end it, so centred and right-aligned lines
// sit on their glyphs and a right-aligned line ends at the margin.
double inked_width(const RunLine& line) {
  double w = 0;
  for (const auto& t : line.tokens) w += t.advance;
  if (!line.tokens.empty()) {
    const StyledToken& last = line.tokens.back();
    const std::size_t end = last.text.find_last_not_of(' ') + 1;  // npos + 1 == 0
    if (end < last.text.size()) {
      w -= canvas::text_advance_width(std::string_view(last.text).substr(end), last.font, last.size) +
           last.spacing * static_cast<double>(last.text.size() - end);
    }
  }
  return w;
}

StyledToken line_break_token() {
  StyledToken t;
  t.line_break = true;
  return t;
}

void tokenize_text(const std::string& text, const writer::TextMarks& marks, bool is_link,
                   const std::string& href, const HeadingFace* heading, std::string_view base_color,
                   double base_size, std::vector<StyledToken>& out) {
  StyledToken style;
  double s = std::clamp(marks.font_size_pt.value_or(base_size), 7.0, 48.0);
  if (!(s == s)) s = 7;  // a size that is not a number
  if (marks.code || (heading && heading->monospace)) {
    style.font = "F4";
  } else {
    const bool bold = (heading && heading->bold) || marks.bold;
    const bool italic = (heading && heading->italic) || marks.italic;
    style.font = bold && italic ? "F5" : bold ? "F2" : italic ? "F3" : "F1";
  }
  if (marks.superscript) {
    style.size = 0.72 * s;
    style.rise = -0.28 * s;
  } else if (marks.subscript) {
    style.size = 0.72 * s;
    style.rise = 0.18 * s;
  } else {
    style.size = s;
  }
  const bool ins = marks.revision == "ins";
  const bool del = marks.revision == "del";
  if (ins) {
    style.color = canvas::parse_hex_rgb("#0B6E60");
  } else if (del) {
    style.color = canvas::parse_hex_rgb("#B91C1C");
  } else if (marks.color) {
    style.color = canvas::parse_hex_rgb(*marks.color);
  } else {
    style.color = canvas::parse_hex_rgb(is_link ? "#0E6785" : base_color);
  }
  if (marks.highlight && !marks.highlight->empty()) {
    style.highlight = canvas::parse_hex_rgb(*marks.highlight);
  } else if (ins) {
    style.highlight = canvas::parse_hex_rgb("#D1FAE5");
  } else if (del) {
    style.highlight = canvas::parse_hex_rgb("#FEE2E2");
  }
  // Room between the letters, never so much closer that they run backwards.
  if (marks.letter_spacing_pt && std::isfinite(*marks.letter_spacing_pt)) {
    style.spacing = std::clamp(*marks.letter_spacing_pt, -0.4 * style.size, 2.0 * style.size);
  }
  style.underline = marks.underline || is_link || ins;
  style.strike = marks.strike || del;
  if (is_link) style.link = &href;

  auto emit = [&](std::string piece) {
    StyledToken t = style;
    const double letters = static_cast<double>(
        std::count_if(piece.begin(), piece.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    t.advance = canvas::text_advance_width(piece, t.font, t.size) + t.spacing * letters;
    t.width = canvas::layout_text_width(piece, t.font, t.size) + t.spacing * letters;
    t.text = std::move(piece);
    out.push_back(std::move(t));
  };
  std::string gathered;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') {
      gathered.push_back(c);
      emit(std::move(gathered));
      gathered.clear();
    } else if (c == '\n') {
      if (!gathered.empty()) emit(std::move(gathered));
      gathered.clear();
      out.push_back(line_break_token());
    } else if (static_cast<unsigned char>(c) >= 0xE2) {
      // Text without spaces between its words (these characters take three or four bytes) may
      // break after any of its characters.
      std::uint32_t cp = 0;
      const std::size_t len = std::max<std::size_t>(velmora_json::utf8::decode(text, i, cp), 1);
      gathered.append(text, i, len);
      i += len - 1;
      if (canvas::detail::breaks_anywhere(cp)) {
        emit(std::move(gathered));
        gathered.clear();
      }
    } else {
      gathered.push_back(c);
    }
  }
  if (!gathered.empty()) emit(std::move(gathered));
}

// A picture's size in the line: its own size (or, without one, its pixels as points), scaled
// down to the line's width and to the page's height.
StyledToken picture_token(const writer::InlineImageNode& node, double line_width, double page_height,
                          std::vector<std::optional<canvas::PdfImage>>& pictures) {
  auto positive = [](std::optional<double> v) { return v && std::isfinite(*v) && *v > 0 ? v : std::nullopt; };
  std::optional<canvas::PdfImage> image = canvas::decode_data_url_image(node.data_url);
  const double ratio = image ? std::max<double>(image->width, 1) / std::max<double>(image->height, 1) : 1.5;
  const auto wanted_w = positive(node.width_pt);
  const auto wanted_h = positive(node.height_pt);
  double w = wanted_w ? *wanted_w : wanted_h ? *wanted_h * ratio : image ? std::max<double>(image->width, 1) : 60;
  double h = wanted_h ? *wanted_h : w / ratio;
  const double room_w = std::max(line_width, 12.0);
  const double room_h = std::max(page_height, 12.0);
  if (w > room_w) {
    h *= room_w / w;
    w = room_w;
  }
  if (h > room_h) {
    w *= room_h / h;
    h = room_h;
  }
  StyledToken t;
  t.width = t.advance = w;
  t.picture_height = h;
  pictures.push_back(std::move(image));
  t.picture = pictures.size();
  return t;
}

// A single line of the sans faces the text is set in (Helvetica's, as Nimbus Sans and Liberation
// Sans draw it): their ascent and descent together.
constexpr double kSingleLine = 1.2;

bool own_line_rule(const writer::ParagraphSpacing* s) {
  return s && (s->line_spacing || s->line_height_pt || s->min_line_height_pt);
}

double positive_or(std::optional<double> v, double fallback) {
  return v && std::isfinite(*v) && *v > 0 ? std::min(*v, 1584.0) : fallback;
}

}  // namespace

double LinePitch::height(const RunLine& line) const {
  const double rise = line.ascent - line.size;  // a picture standing taller than the letters
  if (!own_line_rule(spacing)) return (heading ? 1.42 : 1.48) * line.size + rise;
  const double single = kSingleLine * line.size + rise;
  if (spacing->line_height_pt) return positive_or(spacing->line_height_pt, single);
  if (spacing->min_line_height_pt) return std::max(single, positive_or(spacing->min_line_height_pt, single));
  return std::clamp(positive_or(spacing->line_spacing, 1.0), 0.25, 10.0) * single;
}

double LinePitch::drop(const RunLine& line) const {
  if (!own_line_rule(spacing) || spacing->line_spacing) return 0;
  return height(line) - (kSingleLine * line.size + line.ascent - line.size);
}

std::string heading_outline_text(const std::vector<writer::InlineNode>& runs) {
  std::string text;
  for (const auto& run : runs) {
    if (const auto* t = std::get_if<writer::TextRun>(&run.value)) text += t->text;
    else if (const auto* l = std::get_if<writer::LinkRun>(&run.value)) text += l->text;
    else if (std::holds_alternative<writer::LineBreakNode>(run.value)) text += ' ';
  }
  return std::string(velmora_json::trim_unicode_whitespace(text));
}

LaidRuns lay_runs(const std::vector<writer::InlineNode>& runs, const HeadingFace* heading,
                  std::string_view base_color, double base_size, double width, double page_room, int page_number,
                  bool cut_words, std::size_t narrow_lines, double narrow_by) {
  LaidRuns laid;
  std::vector<StyledToken> tokens;
  for (const auto& run : runs) {
    if (const auto* t = std::get_if<writer::TextRun>(&run.value)) {
      // Hidden text is not printed.
      if (!t->marks.hidden) tokenize_text(t->text, t->marks, false, {}, heading, base_color, base_size, tokens);
    } else if (const auto* l = std::get_if<writer::LinkRun>(&run.value)) {
      if (l->marks.hidden) continue;
      tokenize_text(l->text, l->marks, true, l->href, heading, base_color, base_size, tokens);
    } else if (const auto* brk = std::get_if<writer::LineBreakNode>(&run.value)) {
      tokens.push_back(line_break_token());
      tokens.back().column_break = brk->column;
    } else if (const auto* picture = std::get_if<writer::InlineImageNode>(&run.value)) {
      // Kept clear of the page's edges by a line's room of text.
      tokens.push_back(picture_token(*picture, width, page_room - 2 * base_size, laid.pictures));
    } else {
      StyledToken t;
      t.text = std::to_string(page_number);
      t.font = "F1";
      t.size = base_size;
      t.color = canvas::parse_hex_rgb(base_color);
      t.width = canvas::estimate_text_width(t.text, t.font, t.size);
      t.advance = canvas::text_advance_width(t.text, t.font, t.size);
      tokens.push_back(std::move(t));
    }
  }
  laid.lines = wrap_tokens(std::move(tokens), base_size, width, cut_words, narrow_lines, narrow_by);
  return laid;
}

std::vector<RunLine> wrap_tokens(std::vector<StyledToken> tokens, double base_size, double width, bool cut_words,
                                 std::size_t narrow_lines, double narrow_by) {
  std::vector<RunLine> lines;
  lines.emplace_back();
  auto place = [&](StyledToken token) {
    RunLine* line = &lines.back();
    const double room = lines.size() <= narrow_lines ? width - narrow_by : width;
    if (!line->tokens.empty() && line->width + token.width > room) {
      lines.emplace_back();
      line = &lines.back();
    }
    line->width += token.width;
    line->tokens.push_back(std::move(token));
  };
  for (auto& token : tokens) {
    if (token.line_break) {
      lines.back().column_break = token.column_break;
      lines.back().forced = true;
      lines.emplace_back();
      continue;
    }
    // In a narrow column a word wider than the line goes on on the lines after, cut where it
    // stops fitting.
    while (cut_words && !token.picture && token.width > width && token.text.size() > 1) {
      double w = 0;
      std::size_t k = 0;
      while (k < token.text.size()) {
        std::size_t next = k + 1;
        while (next < token.text.size() && (static_cast<unsigned char>(token.text[next]) & 0xC0) == 0x80) ++next;
        w += canvas::text_advance_width(std::string_view(token.text).substr(k, next - k), token.font, token.size) +
             token.spacing;
        if (w > width && k > 0) break;
        k = next;
        if (w > width) break;
      }
      if (k >= token.text.size()) break;
      StyledToken head = token;
      head.text = token.text.substr(0, k);
      token.text.erase(0, k);
      for (StyledToken* part : {&head, &token}) {
        const double letters = static_cast<double>(std::count_if(
            part->text.begin(), part->text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
        part->advance = canvas::text_advance_width(part->text, part->font, part->size) + part->spacing * letters;
        part->width = canvas::layout_text_width(part->text, part->font, part->size) + part->spacing * letters;
      }
      if (!lines.back().tokens.empty()) lines.emplace_back();
      place(std::move(head));
      lines.emplace_back();
    }
    place(std::move(token));
  }
  for (RunLine& line : lines) {
    line.size = base_size;
    double tallest = 0;
    for (const auto& t : line.tokens) {
      if (t.picture) {
        tallest = std::max(tallest, t.picture_height);
      } else {
        line.size = std::max(line.size, t.size);
      }
    }
    // A picture stands on the baseline: the line grows by what it rises above the text.
    line.ascent = std::max(line.size, tallest);
  }
  return lines;
}

namespace {

// Which way a piece of a line reads: right to left (Hebrew, Arabic and their kin), left to right
// (other letters), a number, or neither (spaces, punctuation, pictures).
enum class Flow : std::uint8_t { rtl, ltr, number, neutral };

bool right_to_left_letter(std::uint32_t cp) {
  return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF) ||
         (cp >= 0x10800 && cp <= 0x10FFF) || (cp >= 0x1E800 && cp <= 0x1EFFF);
}
bool left_to_right_letter(std::uint32_t cp) {
  if (cp < 0x80) return (cp | 0x20) >= 'a' && (cp | 0x20) <= 'z';
  return cp >= 0xC0 && cp != 0xD7 && cp != 0xF7 && !right_to_left_letter(cp) && !(cp >= 0x2000 && cp <= 0x2BFF) &&
         !(cp >= 0x3000 && cp <= 0x303F) && !(cp >= 0xFE30 && cp <= 0xFE4F) && !(cp >= 0xFF00 && cp <= 0xFF20);
}

// The way a word reads: its first letter's, else a number's where it holds a digit.
Flow flow_of(std::string_view text) {
  bool digit = false;
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = 0;
    i += std::max<std::size_t>(velmora_json::utf8::decode(text, i, cp), 1);
    if (right_to_left_letter(cp)) return Flow::rtl;
    if (left_to_right_letter(cp)) return Flow::ltr;
    digit = digit || (cp >= '0' && cp <= '9');
  }
  return digit ? Flow::number : Flow::neutral;
}

// The characters of a right-to-left word in the order they stand from the left.
std::string reversed_characters(std::string_view text) {
  std::string out(text.size(), '\0');
  std::size_t end = text.size();
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = 0;
    const std::size_t len = std::min(std::max<std::size_t>(velmora_json::utf8::decode(text, i, cp), 1), text.size() - i);
    end -= len;
    out.replace(end, len, text.substr(i, len));
    i += len;
  }
  return out;
}

// One piece of a line as it is drawn: a word (the text of its token without the spaces that end
// it) or those spaces.
struct LinePiece {
  std::size_t token = 0;
  bool spaces = false;
  Flow flow = Flow::neutral;
  int level = 0;
  double advance = 0;
  std::string text;
};

// The pieces of a line from left to right, as the Unicode bidirectional algorithm orders them in
// its common cases: numbers follow the letters before them, spaces and punctuation the words on
// both sides where they agree, else the paragraph; runs that read against the paragraph turn
// round, their right-to-left words with their letters reversed. Empty when the whole line reads
// left to right as it stands.
std::vector<LinePiece> visual_pieces(const RunLine& line, bool right_to_left) {
  std::vector<LinePiece> pieces;
  bool any_rtl = right_to_left;
  for (std::size_t i = 0; i < line.tokens.size(); ++i) {
    const StyledToken& t = line.tokens[i];
    if (t.picture || t.line_break) {
      pieces.push_back({i, false, Flow::neutral, 0, t.advance, {}});
      continue;
    }
    const std::size_t end = t.text.find_last_not_of(' ') + 1;  // npos + 1 == 0
    const std::string_view spaces = std::string_view(t.text).substr(end);
    const double space_advance =
        spaces.empty() ? 0.0 : canvas::text_advance_width(spaces, t.font, t.size) + t.spacing * static_cast<double>(spaces.size());
    if (end > 0) {
      const std::string_view word = std::string_view(t.text).substr(0, end);
      const Flow flow = flow_of(word);
      any_rtl = any_rtl || flow == Flow::rtl;
      pieces.push_back({i, false, flow, 0, std::max(t.advance - space_advance, 0.0), std::string(word)});
    }
    if (!spaces.empty()) pieces.push_back({i, true, Flow::neutral, 0, space_advance, std::string(spaces)});
  }
  if (!any_rtl) return {};
  const Flow base = right_to_left ? Flow::rtl : Flow::ltr;
  // A number after left-to-right letters (or at the start of a left-to-right line) reads as they do.
  Flow strong = base;
  for (auto& p : pieces) {
    if (p.flow == Flow::number && strong == Flow::ltr) p.flow = Flow::ltr;
    if (p.flow == Flow::rtl || p.flow == Flow::ltr) strong = p.flow;
  }
  // Spaces and punctuation between words that read the same way read as they do (a number counting
  // as right to left there), else as the paragraph.
  auto side = [&](Flow f) { return f == Flow::number ? Flow::rtl : f; };
  for (std::size_t i = 0; i < pieces.size();) {
    if (pieces[i].flow != Flow::neutral) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < pieces.size() && pieces[j].flow == Flow::neutral) ++j;
    const Flow before = i == 0 ? base : side(pieces[i - 1].flow);
    const Flow after = j == pieces.size() ? base : side(pieces[j].flow);
    const Flow flow = before == after ? before : base;
    for (std::size_t k = i; k < j; ++k) pieces[k].flow = flow == Flow::rtl ? Flow::rtl : Flow::ltr;
    // Spaces that end the line stand at the paragraph's own end.
    if (j == pieces.size()) {
      for (std::size_t k = i; k < j; ++k) pieces[k].flow = pieces[k].spaces ? base : pieces[k].flow;
    }
    i = j;
  }
  for (auto& p : pieces) {
    const bool odd_base = base == Flow::rtl;
    p.level = p.flow == Flow::rtl ? 1 : p.flow == Flow::number ? 2 : odd_base ? 2 : 0;
    if (p.flow == Flow::rtl && !p.spaces) p.text = reversed_characters(p.text);
  }
  // From the highest level down to the lowest odd one, every run at that level or above turns round.
  for (int level = 2; level >= 1; --level) {
    for (std::size_t i = 0; i < pieces.size();) {
      if (pieces[i].level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < pieces.size() && pieces[j].level >= level) ++j;
      std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(i), pieces.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  return pieces;
}

}  // namespace

void draw_run_line(const RunLine& line, LaidRuns& laid, writer::TextAlign align, double x, double width,
                   double top, PdfPage& page, PdfBuilder& builder, bool right_to_left) {
  const double m = line.size;
  double cx = x;
  const double inked = inked_width(line);
  if (align == writer::TextAlign::center || align == writer::TextAlign::right) {
    const double free = std::max(width - inked, 0.0);
    cx += align == writer::TextAlign::center ? free / 2 : free;
  }
  const double baseline = top + line.ascent;
  const double text_top = baseline - m;
  // Draws one token (a word with its text as drawn) at cx and moves past it.
  auto draw = [&](const StyledToken& t, std::string_view text, double advance) {
    if (t.picture) {
      auto& image = laid.pictures[t.picture - 1];
      if (image) {
        const std::string name = builder.register_image(std::move(*image));
        image.reset();
        page.draw_image(name, cx, baseline - t.picture_height, advance, t.picture_height);
      } else {
        page.set_stroke_rgb(0.75, 0.82, 0.88);
        page.stroke_rect(cx, baseline - t.picture_height, advance, t.picture_height, 0.8);
      }
      cx += advance;
      return;
    }
    if (t.highlight) {
      const auto& c = *t.highlight;
      page.set_fill_rgb(c.r, c.g, c.b);
      page.fill_rect(cx, text_top + 1, std::max(advance, 2.0), m + 3);
    }
    const auto& c = t.color;
    page.set_fill_rgb(c.r, c.g, c.b);
    page.draw_text(t.font, text, t.size, cx, baseline + t.rise, t.spacing);
    if (t.link) page.add_link(*t.link, cx, text_top + 1, std::max(advance, 4.0), m + 3);
    if (t.underline) {
      page.set_stroke_rgb(c.r, c.g, c.b);
      const double uy = baseline + t.rise + 1.8;
      page.stroke_line(cx, uy, cx + advance, uy, 0.65);
    }
    if (t.strike) {
      page.set_stroke_rgb(c.r, c.g, c.b);
      const double sy = baseline + t.rise - 0.3 * t.size;
      page.stroke_line(cx, sy, cx + advance, sy, 0.75);
    }
    cx += advance;
  };
  const std::vector<LinePiece> pieces = visual_pieces(line, right_to_left);
  if (pieces.empty()) {
    for (const auto& t : line.tokens) draw(t, t.text, t.advance);
    return;
  }
  // The spaces that end a right-to-left line stand before its first word, out of the measure.
  if (right_to_left) {
    double drawn = 0;
    for (const auto& t : line.tokens) drawn += t.advance;
    cx -= drawn - inked;
  }
  for (const LinePiece& piece : pieces) {
    const StyledToken& t = line.tokens[piece.token];
    if (piece.spaces || t.line_break) {
      cx += piece.advance;
    } else {
      draw(t, piece.text, piece.advance);
    }
  }
}

namespace {

// The letters a dropped capital takes from the front of the runs (`length` characters, or the
// first word for 0) and the marks of the run they start in; the runs keep the rest.
std::string take_cap_letters(std::vector<writer::InlineNode>& runs, std::uint32_t length, writer::TextMarks& marks) {
  std::string letters;
  std::uint32_t taken = 0;
  for (auto& run : runs) {
    auto* t = std::get_if<writer::TextRun>(&run.value);
    if (!t) break;
    if (t->marks.hidden) continue;
    if (letters.empty()) marks = t->marks;
    std::size_t k = 0;
    while (k < t->text.size() && (length == 0 || taken < length)) {
      if (length == 0 && (t->text[k] == ' ' || t->text[k] == '\t')) break;
      std::size_t next = k + 1;
      while (next < t->text.size() && (static_cast<unsigned char>(t->text[next]) & 0xC0) == 0x80) ++next;
      k = next;
      ++taken;
    }
    letters += t->text.substr(0, k);
    const bool ended = k < t->text.size();
    t->text.erase(0, k);
    if (ended || (length > 0 && taken >= length)) break;
  }
  std::erase_if(runs, [](const writer::InlineNode& n) {
    const auto* t = std::get_if<writer::TextRun>(&n.value);
    return t && t->text.empty();
  });
  return letters;
}

}  // namespace

namespace {

void draw_pending_label(WriterLayout& layout, double baseline) {
  if (!layout.pending_label) return;
  auto draw = std::move(layout.pending_label);
  layout.pending_label = nullptr;
  draw(baseline);
}

}  // namespace

void render_rich_runs(const std::vector<writer::InlineNode>& runs, const HeadingFace* heading,
                      std::string_view base_color, writer::TextAlign align, double base_size,
                      double x, double width, WriterLayout& layout, bool right_to_left, const writer::DropCap* cap,
                      const writer::ParagraphSpacing* spacing) {
  const LinePitch pitch{spacing, heading != nullptr};
  // A dropped capital stands in the first lines, its top on their letters' tops and its foot on
  // the last one's baseline; those lines start past it.
  std::vector<writer::InlineNode> rest;
  std::string letters;
  writer::TextMarks cap_marks;
  if (cap && cap->lines > 1 && !right_to_left) {
    rest = runs;
    letters = take_cap_letters(rest, cap->length, cap_marks);
  }
  RunLine body_line;
  body_line.size = body_line.ascent = base_size;
  const double body_height = pitch.height(body_line);
  const double cap_size = letters.empty() ? 0 : (cap->lines - 1) * body_height / 0.718 + base_size;
  const char* cap_font = cap_marks.bold && cap_marks.italic ? "F5" : cap_marks.bold ? "F2" : cap_marks.italic ? "F3" : "F1";
  const double cap_width = letters.empty() ? 0 : canvas::text_advance_width(letters, cap_font, cap_size) + cap->distance_pt.value_or(0);
  // The first line's own indent (out before the others where it hangs), kept on the page and
  // leaving that line room for a word; a dropped capital takes its place.
  double lead = 0;
  if (letters.empty() && spacing && spacing->first_line_indent_pt && std::isfinite(*spacing->first_line_indent_pt)) {
    lead = std::clamp(*spacing->first_line_indent_pt, -std::max(x, 0.0), std::max(width - 24, 0.0));
  }
  LaidRuns laid = lay_runs(letters.empty() ? runs : rest, heading, base_color, base_size, width, layout.page_room(), layout.page_number,
                           false, letters.empty() ? (lead != 0 ? 1 : 0) : cap->lines, letters.empty() ? lead : cap_width);
  if (!letters.empty()) layout.ensure(body_height * std::min<double>(cap->lines, static_cast<double>(laid.lines.size())));
  // The first floating picture beside the text's box between top and bottom, of the kind asked.
  auto floating_in = [&](double left, double right, double top, double bottom, bool beside) -> const WriterLayout::Float* {
    for (const auto& f : layout.page_floats()) {
      if (f.beside == beside && f.top < bottom && f.bottom > top && f.left < right && f.right > left) return &f;
    }
    return nullptr;
  };
  // The room a line between top and bottom has across left..right beside the pictures the text
  // flows round: on the side of each that its wrap leaves open (the wider where both are); and
  // where the room runs out, the highest foot of those pictures.
  struct Room {
    double left = 0, right = 0, clear = 0;
  };
  auto room_at = [&](double left, double right, double top, double bottom) {
    Room room{left, right, bottom};
    bool any = false;
    for (const auto& f : layout.page_floats()) {
      if (!f.beside || f.top >= bottom || f.bottom <= top || f.left >= room.right || f.right <= room.left) continue;
      const double before = f.left - room.left, after = room.right - f.right;
      if (f.side == "left" || (f.side != "right" && before >= after)) {
        room.right = std::min(room.right, f.left);
      } else {
        room.left = std::max(room.left, f.right);
      }
      room.clear = any ? std::min(room.clear, f.bottom) : f.bottom;
      any = true;
    }
    return room;
  };
  double wrapped = width;  // the width the lines left are wrapped to
  // The line wrapped to the room beside a picture (`narrow_width`), the lines after it to `wrapped`.
  std::size_t narrow_line = lead != 0 ? 0 : laid.lines.size(), rewrapped_line = laid.lines.size();
  double narrow_width = width - lead;
  // Wraps the lines from `i` on again: the first to `first`, the rest to `wrapped`.
  auto rewrap_from = [&](std::size_t i, double first) {
    std::vector<StyledToken> rest;
    for (std::size_t k = i; k < laid.lines.size(); ++k) {
      for (auto& t : laid.lines[k].tokens) rest.push_back(std::move(t));
      if (laid.lines[k].forced && k + 1 < laid.lines.size()) {
        rest.push_back(line_break_token());
        rest.back().column_break = laid.lines[k].column_break;
      }
    }
    laid.lines.resize(i);
    for (auto& l : wrap_tokens(std::move(rest), base_size, wrapped, false, 1, wrapped - first)) laid.lines.push_back(std::move(l));
    narrow_line = i;
    narrow_width = first;
  };
  for (std::size_t i = 0; i < laid.lines.size(); ++i) {
    const RunLine& line = laid.lines[i];
    const double shift = i < (letters.empty() ? 0 : cap->lines) ? cap_width : 0;
    if (i == 0 && !letters.empty()) {
      const double line_height = pitch.height(line);
      const auto color = canvas::parse_hex_rgb(cap_marks.color.value_or(std::string(base_color)));
      layout.page.set_fill_rgb(color.r, color.g, color.b);
      layout.page.draw_text(cap_font, letters, cap_size, x + layout.dx(), layout.y + pitch.drop(line) + line.ascent + (cap->lines - 1) * line_height);
    }
    if (shift > 0) {
      const double line_height = pitch.height(line);
      layout.ensure(line_height);
      draw_run_line(line, laid, align, x + shift + layout.dx(), width - shift, layout.y + pitch.drop(line), layout.page, layout.builder,
                    right_to_left);
      draw_pending_label(layout, layout.y + pitch.drop(line) + line.ascent);
      layout.y += line_height;
      // A paragraph shorter than its capital ends below it.
      if (i + 1 == laid.lines.size() && i + 1 < cap->lines) layout.y += line_height * (cap->lines - i - 1);
      if (line.column_break) {
        layout.next_column();
        layout.flowed = false;
      }
      continue;
    }
    // A column break opening the paragraph starts it in the next column, leaving no line behind.
    if (i == 0 && line.column_break && line.tokens.empty() && laid.lines.size() > 1) {
      layout.next_column();
      layout.flowed = false;
      continue;
    }
    const double line_height = pitch.height(line);
    const int column = layout.column;
    layout.ensure(line_height);
    // Gone on in a column of another width: the rest of the paragraph is wrapped to it.
    // The first line's indent, at its start: the right where the paragraph runs from right to left.
    const double first = i == 0 ? lead : 0;
    if (layout.column != column && layout.width_change() != wrapped - width) {
      wrapped = width + layout.width_change();
      rewrap_from(i, wrapped - first);
      --i;
      continue;
    }
    const double left = x + layout.dx();
    // No line stands across a picture the text only passes above and below.
    for (int k = 0; k < 8; ++k) {
      const auto* f = floating_in(std::min(left, left + first), left + width, layout.y, layout.y + line_height, false);
      if (!f) break;
      layout.y = f->bottom;
      layout.ensure(line_height);
    }
    // Beside pictures the line takes the room they leave, and goes below them where it is too
    // narrow for words; the lines below them take the whole width again.
    const double from = right_to_left ? 0 : first, to = right_to_left ? first : 0;
    Room room = room_at(x + layout.dx() + from, x + layout.dx() + wrapped - to, layout.y, layout.y + line_height);
    for (int k = 0; k < 8 && room.right - room.left < std::min(48.0, wrapped - first); ++k) {
      layout.y = room.clear;
      layout.ensure(line_height);
      room = room_at(x + layout.dx() + from, x + layout.dx() + wrapped - to, layout.y, layout.y + line_height);
    }
    const double across = room.right - room.left;
    const double wrapped_to = i == narrow_line ? narrow_width : wrapped;
    if (std::abs(across - wrapped_to) > 0.01 && rewrapped_line != i) {
      rewrapped_line = i;
      rewrap_from(i, across);
      --i;
      continue;
    }
    draw_run_line(line, laid, align, room.left, across, layout.y + pitch.drop(line), layout.page, layout.builder, right_to_left);
    draw_pending_label(layout, layout.y + pitch.drop(line) + line.ascent);
    layout.y += line_height;
    if (line.column_break) {
      layout.next_column();
      layout.flowed = false;
    }
  }
}

}  // namespace velmora_pdf::exports::detail
