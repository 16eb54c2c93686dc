// The running state of one text-document export: page geometry, the current page and the
// cursor. Lengths in points, y downwards from the top edge.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "export/kept_columns.h"
#include "export/kept_first_page.h"
#include "export/kept_heading_styles.h"
#include "velmora/model/writer/writer_document.h"
#include "velmora/pdf/canvas/builder.h"
#include "velmora/pdf/canvas/image.h"
#include "velmora/pdf/canvas/page.h"
#include "velmora/pdf/canvas/text.h"

namespace velmora_pdf::exports::detail {

namespace writer = velmora_model::writer;
using canvas::PdfBuilder;
using canvas::PdfPage;

struct WriterLayout {
  // `pages` and `per_section`: the counts a header or footer shows, where it shows them.
  explicit WriterLayout(const writer::WriterDocument& document, int pages = 0, std::vector<int> per_section = {});

  const writer::WriterDocument& doc;
  double W = 0, H = 0;          // page size
  double T = 0, B = 0;          // top margin, bottom limit
  double L = 0, R = 0;          // left and right margins
  double bottom_margin = 0;
  int C = 1;                    // columns
  double G = 0, CW = 0;         // column gap and width (the narrowest's, which every block is laid out to)
  // Each column's left and right edge: alike, or as the file sets them.
  std::vector<double> lefts, rights;
  HeadingLooks heading_looks;  // from the file's own style sheet, where it is kept
  // The paragraph styles of the file's own style sheet, where it is kept ("" its body text's).
  std::map<std::string, KeptParagraphStyle, std::less<>> paragraph_styles;
  // How many list items the block being placed stands in: their paragraphs stand at the list's
  // indents, not their styles'.
  int list_depth = 0;
  // A list item's bullet or number waiting for the first line of its text, drawn on that line's
  // baseline (wherever the line's space before and page turns put it).
  std::function<void(double baseline)> pending_label;
  // The paragraph style the paragraph just placed stood in, where it was one of those.
  std::optional<std::string> last_style;
  PdfBuilder builder;
  PdfPage page;
  int page_number = 1;
  double y = 0;
  // Where the columns on this page start: its top, or where a section on the same page began.
  double column_top = 0;
  // The column the cursor is in, the one the document block being placed began in, and how far
  // down the columns filled so far on this page reach.
  int column = 0;
  int block_column = 0;
  double column_bottom = 0;
  // Where the columns of a section ending on the same page stop on that page (its columns
  // balanced), from the page numbered `short_page` on; 0 when none.
  int short_page = 0;
  double short_bottom = 0;

  // The page of each section in turn, the document's own last; `section` the one being laid out.
  std::vector<const velmora_model::common::PageSetup*> sections;
  std::size_t section = 0;
  // The header and footer of each section's pages: its own, or the document's.
  std::vector<const writer::HeaderFooter*> headers, footers;
  // The first page of the last section may show its own (the file keeps that section's alone), and
  // the page number the section being laid out starts on.
  FirstPageLook first_page;
  int section_start = 1;
  // The section each page began in, and, where a header or footer counts pages, the count of the
  // whole document and of each section's, from a layout done before.
  std::vector<std::size_t> page_sections;
  int page_count = 0;
  std::vector<int> section_page_counts;
  // Each section's columns where the read file sets their widths or gaps (one entry per section).
  std::vector<KeptColumns> own_columns;

  // Pushes the page, starts the next one, decorates it and puts the cursor at the top.
  void page_turn();
  // Ends the section being laid out: the next page is the next section's, or the one after it
  // where the next section begins on an even (odd) page and the next page is odd (even).
  void section_turn(writer::SectionStart start = writer::SectionStart::next_page);
  // Ends the section being laid out and goes on with the next below it on the same page, where
  // its page is of the same size; false where a page turn started it.
  bool section_continue();
  // Takes the geometry of a section's page.
  void use_page(const velmora_model::common::PageSetup& setup);
  // The next column on this page, or the first of a new page after the last.
  void next_column();
  // A move to the next column when `needed` more points do not fit below the cursor; `overfull`
  // tells that they did not fit there either.
  void ensure(double needed) {
    if (y + needed > B) {
      next_column();
      if (y + needed > B) overfull = true;
    }
  }
  bool overfull = false;
  // The cursor went on at the top of this column or page because the text before ran out of room
  // (not by a break): a paragraph starting there drops its space before.
  bool flowed = false;
  // The space below the paragraph just placed, already below the cursor; and whether the space
  // between two paragraphs is the larger of that and the next one's space before (a docx's), not
  // the two together.
  double space_after = 0;
  bool larger_space = false;
  // How far down a paragraph starting at the cursor begins: its space before, none at the top of
  // a column the text flowed onto.
  double space_before(double before) const {
    if (flowed && y == column_top) return 0;
    return larger_space ? std::max(before - space_after, 0.0) : before;
  }
  // How far the block being placed has moved across since it began: it goes on in another column.
  double dx() const { return lefts[column] - lefts[block_column]; }
  // How much wider the column the cursor is in is than the one the block began in.
  double width_change() const { return (rights[column] - lefts[column]) - (rights[block_column] - lefts[block_column]); }
  // The height of a whole page's text, whatever bottom the columns of this one keep.
  double page_room() const { return H - bottom_margin - T; }
  // The rules between the columns that began at `column_top`, down to `bottom`, once.
  void close_columns(double bottom);
  bool columns_open = true;
  void decorate();

  // A picture floating on the page: its box with the room the text keeps from it, whether text
  // may stand beside it (else only above and below it), and on which side ("left", "right", or
  // the wider of the two).
  struct Float {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool beside = true;
    std::string side = "both";
  };
  // The floating pictures the text of this page keeps clear of.
  std::vector<Float>& page_floats() {
    if (floats_page != page_number) {
      floats.clear();
      floats_page = page_number;
    }
    return floats;
  }
  std::vector<Float> floats;
  int floats_page = 0;
};

// Places one block at the cursor; nested blocks come back here with a larger indent.
void render_writer_block(const writer::WriterBlock& block, WriterLayout& layout, double x,
                         double width, double indent);

// The face a heading's runs start from; a run's own marks add to it.
struct HeadingFace {
  bool bold = true;
  bool italic = false;
  bool monospace = false;
};

// Colours are read once per run; the link target stays in the document.
struct StyledToken {
  std::string text;
  canvas::Rgb color;
  std::optional<canvas::Rgb> highlight;
  const std::string* link = nullptr;
  const char* font = "F1";
  double size = 11;
  double rise = 0;
  double width = 0;    // the layout's estimate: decides the lines
  double advance = 0;  // what the viewer draws: places the glyphs and decorations
  double spacing = 0;  // room after every character (letter spacing), in points
  bool underline = false;
  bool strike = false;
  bool line_break = false;
  bool column_break = false;
  // A picture in the line: its height (its width is `width`), and its decoded image, where
  // it could be decoded, by its index + 1 among the paragraph's pictures.
  double picture_height = 0;
  std::size_t picture = 0;
};

// One line of laid-out words: `size` its largest letters, `ascent` how far its top stands above
// its baseline (a picture may stand taller than the letters).
struct RunLine {
  std::vector<StyledToken> tokens;
  double width = 0;
  double size = 0;
  double ascent = 0;
  bool column_break = false;  // the text after it goes on in the next column
  bool forced = false;        // ended by a break, not by the width
};

// How tall a paragraph's lines are: as its own spacing sets them from the face's single line (a
// multiple of it, an exact or a least height), else the export's own roomy pitch.
struct LinePitch {
  const writer::ParagraphSpacing* spacing = nullptr;
  bool heading = false;
  // The line's height, and how far below the line's top its words stand (an exact or least height
  // taller than the words puts the room above them).
  double height(const RunLine& line) const;
  double drop(const RunLine& line) const;
};

struct LaidRuns {
  std::vector<RunLine> lines;
  std::vector<std::optional<canvas::PdfImage>> pictures;
};

// The runs of one paragraph or heading (`heading` set) as styled words wrapped to `width`, never
// fewer than one line; `cut_words` cuts a word wider than the line where it stops fitting. The
// first `narrow_lines` lines are `narrow_by` points shorter.
LaidRuns lay_runs(const std::vector<writer::InlineNode>& runs, const HeadingFace* heading,
                  std::string_view base_color, double base_size, double width, double page_room, int page_number,
                  bool cut_words, std::size_t narrow_lines = 0, double narrow_by = 0);

// The tokens of `lay_runs` wrapped into lines (the same rules; `base_size` the paragraph's size).
std::vector<RunLine> wrap_tokens(std::vector<StyledToken> tokens, double base_size, double width, bool cut_words,
                                 std::size_t narrow_lines = 0, double narrow_by = 0);

// Draws one laid-out line with its top at `top`, its right-to-left words read from the right (and
// the whole line where its paragraph runs from right to left).
void draw_run_line(const RunLine& line, LaidRuns& laid, writer::TextAlign align, double x, double width,
                   double top, PdfPage& page, PdfBuilder& builder, bool right_to_left = false);

// Tokenises, wraps and draws the runs of one paragraph or heading (`heading` set), with its
// first letters dropped beside its first lines where `cap` says (not in a right-to-left one).
void render_rich_runs(const std::vector<writer::InlineNode>& runs, const HeadingFace* heading,
                      std::string_view base_color, writer::TextAlign align, double base_size,
                      double x, double width, WriterLayout& layout, bool right_to_left = false,
                      const writer::DropCap* cap = nullptr, const writer::ParagraphSpacing* spacing = nullptr);

// The text of a heading for the outline: runs joined, a line break as a space, page numbers
// left out, trimmed.
std::string heading_outline_text(const std::vector<writer::InlineNode>& runs);

}  // namespace velmora_pdf::exports::detail
