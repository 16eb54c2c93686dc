// Placement of each kind of text-document block at the cursor.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "canvas/code_points.h"
#include "export/writer_layout.h"
#include "velmora/pdf/canvas/image.h"
#include "velmora/pdf/canvas/text.h"

namespace velmora_pdf::exports::detail {

namespace {

constexpr double kAccent[3] = {0.06, 0.4, 0.52};

// A list's bullets or numbers at its level's own size where the file sets one.
double label_size(const writer::ListLook* look, double fallback) {
  if (!look || !look->label_size_pt || !std::isfinite(*look->label_size_pt) || *look->label_size_pt <= 0) return fallback;
  return std::clamp(*look->label_size_pt, 1.0, 72.0);
}

double heading_size(std::uint8_t level) {
  switch (level) {
    case 1: return 22;
    case 2: return 17;
    case 3: return 14;
    default: return 12.5;
  }
}

// A long code block continues on the next pages, each part on its own background; a block
// that fits on one page is never split.
void render_code_block(const writer::CodeBlockBlock& block, WriterLayout& layout, double x, double aw) {
  const auto lines = canvas::wrap_text(block.code, 9.5, aw - 16);
  const std::size_t n = lines.size();
  const double whole = 14.0 * static_cast<double>(n) + 12;
  if (layout.y + whole > layout.B && whole <= layout.B - layout.T) layout.next_column();
  std::size_t i = 0;
  while (i < n) {
    auto lines_fitting = [&] {
      const double room = std::floor((layout.B - layout.y - 12) / 14);
      return room >= 1 ? static_cast<std::size_t>(std::min(room, 1e9)) : std::size_t{0};
    };
    std::size_t count = n - i;
    if (layout.y + 14.0 * static_cast<double>(count) + 12 > layout.B) {
      std::size_t room = lines_fitting();
      if (room == 0) {
        layout.next_column();
        room = lines_fitting();
        if (room == 0) layout.overfull = true;
        room = std::max<std::size_t>(room, 1);
      }
      count = std::min(count, room);
    }
    PdfPage& page = layout.page;
    const double cx = x + layout.dx();
    page.set_fill_rgb(0.94, 0.96, 0.98);
    page.fill_rect(cx, layout.y, aw, 14.0 * static_cast<double>(count) + 12);
    page.set_fill_rgb(0.1, 0.16, 0.25);
    layout.y += 6;
    for (std::size_t k = 0; k < count; ++k, ++i) {
      page.draw_text("F4", lines[i], 9.5, cx + 8, layout.y + 10);
      layout.y += 14;
    }
    layout.y += 10;
  }
}

// A line a table cell shows: how far in from the cell's text it starts, the label an item's first
// line hangs out before it, its words as laid out and how they line up.
struct CellLine {
  double indent = 0;
  std::string label;
  RunLine line;
  writer::TextAlign align = writer::TextAlign::left;
  bool right_to_left = false;
};

// A cell's lines and the pictures among their words.
struct CellText {
  std::vector<CellLine> lines;
  LaidRuns pictures;
};

constexpr double kCellFont = 9.5;
constexpr double kCellLine = 12;
constexpr double kCellItemIndent = 12;
constexpr std::size_t kMaxCellLines = 400;
constexpr std::string_view kCellColor = "#142338";

double cell_line_height(const RunLine& line) { return kCellLine / kCellFont * line.size + (line.ascent - line.size); }

double cell_text_height(const CellText& text) {
  double h = 0;
  for (const auto& line : text.lines) h += cell_line_height(line.line);
  return h;
}

// What a cell's lines are laid out with: the header row's bold, the cell's own alignment for
// paragraphs that set none, the room a picture may take and the page number.
struct CellFace {
  bool header = false;
  std::optional<writer::TextAlign> align;
  double page_room = 0;
  int page_number = 1;
};

// The lines of a cell's blocks, each paragraph and list item on lines of its own, wrapped to
// `width`, in their runs' own faces, sizes and colours; a list item's first line carries its
// bullet or number.
void cell_lines(const std::vector<writer::WriterBlock>& blocks, const CellFace& face, double width, double indent,
                std::size_t depth, CellText& out) {
  static const HeadingFace bold{};
  auto words = [&](const std::vector<writer::InlineNode>& runs, bool strong, writer::TextAlign align, bool right_to_left = false) {
    if (align == writer::TextAlign::left && face.align) align = *face.align;
    LaidRuns laid = lay_runs(runs, strong || face.header ? &bold : nullptr, kCellColor, kCellFont,
                             std::max(width - indent, 24.0), face.page_room, face.page_number, true);
    // Pictures are counted per cell.
    const std::size_t shift = out.pictures.pictures.size();
    for (auto& picture : laid.pictures) out.pictures.pictures.push_back(std::move(picture));
    for (auto& line : laid.lines) {
      if (out.lines.size() >= kMaxCellLines) return;
      for (auto& t : line.tokens) {
        if (t.picture) t.picture += shift;
      }
      out.lines.push_back({indent, {}, std::move(line), align, right_to_left});
    }
  };
  auto plain = [&](std::string text, bool code) {
    writer::TextMarks marks;
    marks.code = code;
    words({writer::InlineNode{writer::TextRun{std::move(text), std::move(marks)}}}, false, writer::TextAlign::left);
  };
  auto item = [&](const std::vector<writer::WriterBlock>& blocks, std::string label) {
    const std::size_t first = out.lines.size();
    cell_lines(blocks, face, width, indent + kCellItemIndent, depth + 1, out);
    if (out.lines.size() == first) {
      if (out.lines.size() >= kMaxCellLines) return;
      RunLine empty;
      empty.size = empty.ascent = kCellFont;
      out.lines.push_back({indent + kCellItemIndent, {}, std::move(empty)});
    }
    out.lines[first].label = std::move(label);
  };
  if (depth > 16) return;
  for (const auto& block : blocks) {
    if (out.lines.size() >= kMaxCellLines) return;
    std::visit(
        [&](const auto& b) {
          using T = std::decay_t<decltype(b)>;
          if constexpr (std::is_same_v<T, writer::ParagraphBlock>) {
            words(b.runs, false, b.align, b.look && b.look->right_to_left);
          } else if constexpr (std::is_same_v<T, writer::HeadingBlock>) {
            words(b.runs, true, b.align, b.look && b.look->right_to_left);
          } else if constexpr (std::is_same_v<T, writer::BulletListBlock>) {
            for (const auto& i : b.items) item(i, "\u2022");
          } else if constexpr (std::is_same_v<T, writer::OrderedListBlock>) {
            std::uint64_t number = b.start;
            for (const auto& i : b.items) item(i, std::to_string(number++) + ".");
          } else if constexpr (std::is_same_v<T, writer::BlockquoteBlock>) {
            cell_lines(b.blocks, face, width, indent + kCellItemIndent, depth + 1, out);
          } else if constexpr (std::is_same_v<T, writer::CodeBlockBlock>) {
            plain(b.code, true);
          } else if constexpr (std::is_same_v<T, writer::TableBlock>) {
            for (const auto& row : b.rows) {
              for (const auto& cell : row.cells) cell_lines(cell.blocks, face, width, indent, depth + 1, out);
            }
          } else if constexpr (std::is_same_v<T, writer::ImageBlock>) {
            plain(b.alt.empty() ? "[Image]" : b.alt, false);
          }
        },
        block.value);
  }
}

// Where each cell of a table stands on its grid: its first row and column and how many of each
// it spans. A cell starts at the first column of its row that no cell from a row above still
// covers.
struct PlacedCell {
  const writer::TableCellData* cell = nullptr;
  std::size_t row = 0, column = 0, rows = 1, columns = 1;
};

std::vector<PlacedCell> place_cells(const writer::TableBlock& table, std::size_t& column_count) {
  std::vector<PlacedCell> out;
  std::vector<std::size_t> covered_until;  // per column: the first row no span from above covers
  column_count = 1;
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    std::size_t c = 0;
    for (const auto& cell : table.rows[r].cells) {
      while (c < covered_until.size() && covered_until[c] > r) ++c;
      PlacedCell placed{&cell, r, c, std::clamp<std::size_t>(cell.rowspan, 1, table.rows.size() - r),
                        std::clamp<std::size_t>(cell.colspan, 1, 1000)};
      if (covered_until.size() < c + placed.columns) covered_until.resize(c + placed.columns, 0);
      for (std::size_t k = c; k < c + placed.columns; ++k) covered_until[k] = r + placed.rows;
      c += placed.columns;
      column_count = std::max(column_count, c);
      out.push_back(placed);
    }
  }
  return out;
}

// Each row is as tall as its fullest cell, a cell spanning rows as tall as those rows together;
// cells stand on the table's grid, its columns as wide as the file sets them (narrowed alike to
// the room there is), else sharing the room alike.
void render_table(const writer::TableBlock& table, WriterLayout& layout, double x, double aw) {
  std::size_t n = 1;
  const std::vector<PlacedCell> cells = place_cells(table, n);
  std::vector<double> widths(n, aw / static_cast<double>(n));
  const writer::TableLook* look = table.look.get();
  if (look && look->column_widths_pt.size() == n &&
      std::all_of(look->column_widths_pt.begin(), look->column_widths_pt.end(),
                  [](double pt) { return std::isfinite(pt) && pt > 0; })) {
    double total = 0;
    for (double pt : look->column_widths_pt) total += pt;
    const double scale = total > aw ? aw / total : 1.0;
    for (std::size_t c = 0; c < n; ++c) widths[c] = look->column_widths_pt[c] * scale;
    const double free = std::max(aw - total * scale, 0.0);
    if (look->align == writer::TextAlign::center) x += free / 2;
    if (look->align == writer::TextAlign::right) x += free;
  }
  // The table stands in from the margin (or out into it) where the file says so: Word's tables
  // stand out by their cells' left room, so that their words line up with the text's.
  if (look && look->margin_left_pt && std::isfinite(*look->margin_left_pt)) {
    x += std::clamp(*look->margin_left_pt, -layout.L, std::max(aw - 60.0, 0.0));
  }
  std::vector<double> column_x(n + 1, x);
  for (std::size_t c = 0; c < n; ++c) column_x[c + 1] = column_x[c] + widths[c];
  // The room each cell leaves around its words: its own, the table's, or 5 points a side; never
  // more across than leaves its words a third of the cell.
  std::vector<writer::CellPadding> paddings(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const PlacedCell& p = cells[i];
    writer::CellPadding pad = p.cell->padding                  ? *p.cell->padding
                              : look && look->cell_padding ? *look->cell_padding
                                                           : writer::CellPadding{5, 5, 5, 5};
    for (double* side : {&pad.top_pt, &pad.bottom_pt, &pad.left_pt, &pad.right_pt}) {
      *side = std::isfinite(*side) ? std::clamp(*side, 0.0, 144.0) : 5.0;
    }
    const double across = column_x[p.column + p.columns] - column_x[p.column];
    if (pad.left_pt + pad.right_pt > across * 2 / 3) {
      const double scale = across * 2 / 3 / (pad.left_pt + pad.right_pt);
      pad.left_pt *= scale;
      pad.right_pt *= scale;
    }
    paddings[i] = pad;
  }

  // A cell never holds more lines than a page.
  const double page_room = std::max(layout.page_room() - 10, kCellLine);
  std::vector<CellText> texts(cells.size());
  std::vector<double> heights(table.rows.size(), kCellLine);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const PlacedCell& p = cells[i];
    const writer::CellPadding& pad = paddings[i];
    const CellFace face{table.rows[p.row].is_header, p.cell->align, page_room, layout.page_number};
    cell_lines(p.cell->blocks, face, column_x[p.column + p.columns] - column_x[p.column] - pad.left_pt - pad.right_pt, 0, 0,
               texts[i]);
    double used = 0;
    for (std::size_t k = 0; k < texts[i].lines.size(); ++k) {
      used += cell_line_height(texts[i].lines[k].line);
      if (used > page_room && k > 0) {
        texts[i].lines.resize(k);
        break;
      }
    }
    const double room = pad.top_pt + pad.bottom_pt;
    if (p.rows == 1) heights[p.row] = std::max(heights[p.row], room + std::max(cell_text_height(texts[i]), kCellLine));
  }
  // A cell spanning rows that its words overfill makes the last of them taller.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const PlacedCell& p = cells[i];
    if (p.rows == 1) continue;
    double spanned = 0;
    for (std::size_t r = p.row; r < p.row + p.rows; ++r) spanned += heights[r];
    const double needed = paddings[i].top_pt + paddings[i].bottom_pt + cell_text_height(texts[i]);
    if (needed > spanned) heights[p.row + p.rows - 1] += needed - spanned;
  }

  std::size_t next = 0;
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    // A row starting cells that span further rows keeps them on its page where they fit on one.
    double keep = heights[r];
    for (std::size_t i = next; i < cells.size() && cells[i].row == r; ++i) {
      double spanned = 0;
      for (std::size_t k = r; k < r + cells[i].rows; ++k) spanned += heights[k];
      if (spanned <= layout.B - layout.T) keep = std::max(keep, spanned);
    }
    layout.ensure(keep);
    PdfPage& page = layout.page;
    const double shift = layout.dx();
    const bool header = table.rows[r].is_header;
    for (; next < cells.size() && cells[next].row == r; ++next) {
      const PlacedCell& p = cells[next];
      const double cx = column_x[p.column] + shift;
      const double width = column_x[p.column + p.columns] - cx;
      double height = 0;
      for (std::size_t k = r; k < r + p.rows; ++k) height += heights[k];
      if (p.cell->background) {
        const auto c = canvas::parse_hex_rgb(*p.cell->background);
        page.set_fill_rgb(c.r, c.g, c.b);
        page.fill_rect(cx, layout.y, width, height);
      } else if (header) {
        page.set_fill_rgb(0.91, 0.95, 0.98);
        page.fill_rect(cx, layout.y, width, height);
      }
      page.set_stroke_rgb(0.78, 0.84, 0.9);
      page.stroke_rect(cx, layout.y, width, height, 0.6);
      // Words stand at the top of their cell, or in its middle or at its foot where it says so.
      CellText& text = texts[next];
      const writer::CellPadding& pad = paddings[next];
      double top = layout.y + pad.top_pt;
      const double free = std::max(height - pad.top_pt - pad.bottom_pt - cell_text_height(text), 0.0);
      if (p.cell->vertical_align == "middle") top += free / 2;
      if (p.cell->vertical_align == "bottom") top += free;
      for (const auto& line : text.lines) {
        if (!line.label.empty()) {
          page.set_fill_rgb(0.08, 0.14, 0.22);
          page.draw_text("F2", line.label, kCellFont, cx + pad.left_pt + line.indent - kCellItemIndent, top + line.line.ascent);
        }
        const double room = width - pad.left_pt - pad.right_pt - line.indent;
        draw_run_line(line.line, text.pictures, line.align, cx + pad.left_pt + line.indent, room, top, page, layout.builder,
                      line.right_to_left);
        top += cell_line_height(line.line);
      }
    }
    layout.y += heights[r];
  }
  layout.y += 8;
}

// A floating picture stands where its anchor places it, from the column its paragraph begins in,
// and leaves the cursor where it was; the text of this page keeps clear of it as its wrap says.
bool render_floating(const writer::ImageBlock& block, WriterLayout& layout, double x, double width) {
  const writer::PictureAnchor& a = *block.anchor;
  auto image = canvas::decode_data_url_image(block.data_url);
  if (!image) return false;
  auto finite = [](std::optional<double> v) { return v && std::isfinite(*v) && *v > 0 ? v : std::nullopt; };
  const double r = std::max<double>(image->width, 1) / std::max<double>(image->height, 1);
  const double w = std::min(finite(block.width_pt).value_or(320), layout.W);
  const double h = std::min(finite(block.height_pt).value_or(w / r), layout.H);
  const double column_left = x + layout.dx();
  // The box it is placed in across: left edge and width.
  double from = column_left, span = width;
  if (a.h_rel == "page") {
    from = 0;
    span = layout.W;
  } else if (a.h_rel == "margin" || a.h_rel == "insideMargin" || a.h_rel == "outsideMargin") {
    from = layout.L;
    span = layout.W - layout.L - layout.R;
  } else if (a.h_rel == "leftMargin") {
    from = 0;
    span = layout.L;
  } else if (a.h_rel == "rightMargin") {
    from = layout.W - layout.R;
    span = layout.R;
  }
  double left = from + (std::isfinite(a.x_pt) ? a.x_pt : 0);
  if (a.h_align == "center") left = from + (span - w) / 2;
  if (a.h_align == "right" || a.h_align == "outside") left = from + span - w;
  if (a.h_align == "left" || a.h_align == "inside") left = from;
  // Down: the box's top and height.
  double top = layout.y, tall = layout.B - layout.y;
  if (a.v_rel == "page" || a.v_rel == "topMargin") {
    top = 0;
    tall = a.v_rel == "page" ? layout.H : layout.T;
  } else if (a.v_rel == "margin" || a.v_rel == "insideMargin" || a.v_rel == "outsideMargin") {
    top = layout.T;
    tall = layout.H - layout.bottom_margin - layout.T;
  } else if (a.v_rel == "bottomMargin") {
    top = layout.H - layout.bottom_margin;
    tall = layout.bottom_margin;
  }
  double y = top + (std::isfinite(a.y_pt) ? a.y_pt : 0);
  if (a.v_align == "center") y = top + (tall - h) / 2;
  if (a.v_align == "bottom" || a.v_align == "outside") y = top + tall - h;
  if (a.v_align == "top" || a.v_align == "inside") y = top;
  left = std::clamp(left, -w / 2, layout.W - w / 2);
  y = std::clamp(y, 0.0, std::max(layout.H - h, 0.0));
  const std::string name = layout.builder.register_image(std::move(*image));
  layout.page.draw_image(name, left, y, w, h);
  if (a.wrap != "none") {
    auto room = [](double pt) { return std::isfinite(pt) && pt > 0 ? std::min(pt, 72.0) : 0.0; };
    layout.page_floats().push_back({left - room(a.dist_left_pt), y - room(a.dist_top_pt), left + w + room(a.dist_right_pt),
                                    y + h + room(a.dist_bottom_pt), a.wrap != "topAndBottom", a.wrap_side});
  }
  return true;
}

void render_image(const writer::ImageBlock& block, WriterLayout& layout, double x, double width) {
  if (block.anchor && render_floating(block, layout, x, width)) return;
  const double aw = std::max(width, 60.0);
  // A size that is not a finite number counts as absent, so the cursor stays a number.
  auto finite = [](std::optional<double> v) { return v && std::isfinite(*v) ? v : std::nullopt; };
  const std::optional<double> width_pt = finite(block.width_pt);
  const std::optional<double> height_pt = finite(block.height_pt);
  auto image = canvas::decode_data_url_image(block.data_url);
  if (image) {
    const double r = std::max<double>(image->width, 1) / std::max<double>(image->height, 1);
    double w = std::min(width_pt.value_or(320), aw);
    double h = height_pt ? *height_pt : w / r;
    if (h > 360) {
      h = 360;
      w = std::min(360 * r, aw);
    }
    layout.ensure(h + 12);
    double ix = x + layout.dx();
    if (block.align == writer::TextAlign::right) ix += std::max(aw - w, 0.0);
    if (block.align == writer::TextAlign::center) ix += std::max(aw - w, 0.0) / 2;
    const std::string name = layout.builder.register_image(std::move(*image));
    layout.page.draw_image(name, ix, layout.y, w, h);
    layout.y += h + 12;
    return;
  }
  const double ph = height_pt ? std::min(*height_pt, 160.0) : 60;
  layout.ensure(ph + 10);
  x += layout.dx();
  PdfPage& page = layout.page;
  page.set_stroke_rgb(0.75, 0.82, 0.88);
  page.stroke_rect(x, layout.y, std::min(aw, 300.0), ph, 0.8);
  page.set_fill_rgb(0.4, 0.47, 0.56);
  page.draw_text("F3", block.alt.empty() ? "[Image]" : block.alt, 10, x + 10, layout.y + ph / 2);
  layout.y += ph + 10;
}

}  // namespace

namespace {

// A paragraph's space above or below in points, as it sets it, else the export's own.
double room(std::optional<double> pt, double fallback) {
  return pt && std::isfinite(*pt) && *pt >= 0 ? std::min(*pt, 1584.0) : fallback;
}

// The box a paragraph's lines stand in, its left and right indents taken off `x` and `width`: an
// indent may reach out into the margin, never past the page's edge, and leaves room for a word.
std::pair<double, double> indented(const writer::ParagraphSpacing* spacing, double x, double width, double page_width) {
  if (!spacing) return {x, width};
  auto pt = [](std::optional<double> v) { return v && std::isfinite(*v) ? *v : 0.0; };
  const double left = std::clamp(pt(spacing->indent_left_pt), -std::max(x, 0.0), std::max(width - 24, 0.0));
  const double right = std::clamp(pt(spacing->indent_right_pt), -std::max(page_width - x - width, 0.0), std::max(width - left - 24, 0.0));
  return {x + left, std::max(width - left - right, 24.0)};
}

// A list item's label stands on the baseline of its text's first line where the item opens with
// a paragraph or heading (after its space before); else at the item's top, as before.
void place_label(const std::vector<writer::WriterBlock>& item, WriterLayout& layout, std::function<void(double)> draw) {
  const bool text = !item.empty() && (std::holds_alternative<writer::ParagraphBlock>(item.front().value) ||
                                      std::holds_alternative<writer::HeadingBlock>(item.front().value));
  if (text) {
    layout.pending_label = std::move(draw);
  } else {
    draw(layout.y + 11);
  }
}

void drop_style_indents(writer::ParagraphSpacing& s) { s.indent_left_pt = s.indent_right_pt = s.first_line_indent_pt = std::nullopt; }

}  // namespace

void render_writer_block(const writer::WriterBlock& block, WriterLayout& layout, double x,
                         double width, double indent) {
  const double X = x + indent;
  const double AW = width - indent;
  std::visit(
      [&](const auto& b) {
        using T = std::decay_t<decltype(b)>;
        if constexpr (std::is_same_v<T, writer::ParagraphBlock>) {
          // A read file's paragraph stands as its style (else its body text) sets it where it
          // sets nothing of its own, on single lines where neither says; one of no file as the
          // export's own.
          const writer::ParagraphSpacing* spacing = b.spacing ? &*b.spacing : nullptr;
          writer::ParagraphSpacing resolved;
          const KeptParagraphStyle* style = nullptr;
          std::optional<std::string> style_key;
          if (!layout.paragraph_styles.empty()) {
            auto named = b.style_name ? layout.paragraph_styles.find(*b.style_name) : layout.paragraph_styles.end();
            if (named == layout.paragraph_styles.end()) named = layout.paragraph_styles.find("");
            style = &named->second;
            style_key = named->first;
            resolved = style->spacing;
            if (layout.list_depth > 0) drop_style_indents(resolved);
            if (spacing) overlay_spacing(resolved, *spacing);
            if (!resolved.line_spacing && !resolved.line_height_pt && !resolved.min_line_height_pt) resolved.line_spacing = 1.0;
            resolved.before_pt = resolved.before_pt.value_or(0);
            resolved.after_pt = resolved.after_pt.value_or(0);
            spacing = &resolved;
          }
          // Two paragraphs of a style that leaves out the space between its own paragraphs stand
          // without it.
          if (style && style->contextual && layout.last_style == style_key) {
            layout.y -= layout.space_after;
          } else {
            layout.y += layout.space_before(spacing ? room(spacing->before_pt, 0) : 0);
          }
          const auto [px, pw] = indented(spacing, X, AW, layout.W);
          render_rich_runs(b.runs, nullptr, "#1A2433", b.align, 11, px, pw, layout, b.look && b.look->right_to_left,
                           b.look && b.look->drop_cap ? &*b.look->drop_cap : nullptr, spacing);
          layout.space_after = spacing ? room(spacing->after_pt, 5) : 5;
          layout.y += layout.space_after;
          layout.last_style = style_key;
        } else if constexpr (std::is_same_v<T, writer::HeadingBlock>) {
          // The file's own heading style where its sheet is kept; ours where it is silent.
          const auto& look = layout.heading_looks[std::min<std::size_t>(b.level, 6)];
          const double size = look && look->size_pt ? std::clamp(*look->size_pt, 7.0, 48.0) : heading_size(b.level);
          const std::string color = look && look->color ? *look->color : "#0F2238";
          HeadingFace face;
          if (look) {
            face.bold = look->bold.value_or(true);
            face.italic = look->italic.value_or(false);
            face.monospace = look->monospace;
          }
          // A read file's heading stands as its heading style (else its body text) with its own
          // spacing over it, on single lines where neither says; one of no file as the export's own.
          const writer::ParagraphSpacing* spacing = b.spacing ? &*b.spacing : nullptr;
          writer::ParagraphSpacing resolved;
          if (!layout.paragraph_styles.empty()) {
            resolved = look ? look->spacing : layout.paragraph_styles.find("")->second.spacing;
            if (layout.list_depth > 0) drop_style_indents(resolved);
            if (spacing) overlay_spacing(resolved, *spacing);
            if (!resolved.line_spacing && !resolved.line_height_pt && !resolved.min_line_height_pt) resolved.line_spacing = 1.0;
            resolved.before_pt = resolved.before_pt.value_or(0);
            resolved.after_pt = resolved.after_pt.value_or(0);
            spacing = &resolved;
          }
          layout.y += layout.space_before(spacing ? room(spacing->before_pt, 6) : 6);
          layout.ensure(1.4 * size);
          const std::string title = heading_outline_text(b.runs);
          if (!title.empty()) {
            layout.builder.push_bookmark({title, static_cast<std::size_t>(layout.page_number - 1)});
          }
          const auto [hx, hw] = indented(spacing, X, AW, layout.W);
          render_rich_runs(b.runs, &face, color, b.align, size, hx, hw, layout, b.look && b.look->right_to_left, nullptr, spacing);
          layout.space_after = spacing ? room(spacing->after_pt, 4) : 4;
          layout.y += layout.space_after;
        } else if constexpr (std::is_same_v<T, writer::BulletListBlock>) {
          const double size = label_size(b.look.get(), 11);
          for (const auto& item : b.items) {
            layout.ensure(16);
            place_label(item, layout, [&layout, X, size](double baseline) {
              layout.page.set_fill_rgb(kAccent[0], kAccent[1], kAccent[2]);
              layout.page.draw_text("F2", "\u2022", size, X + layout.dx() + 4, baseline);
            });
            ++layout.list_depth;
            for (const auto& inner : item) render_writer_block(inner, layout, x, width, indent + 16);
            --layout.list_depth;
            layout.pending_label = nullptr;
          }
        } else if constexpr (std::is_same_v<T, writer::OrderedListBlock>) {
          std::uint64_t number = b.start;
          const double size = label_size(b.look.get(), 10.5);
          for (const auto& item : b.items) {
            layout.ensure(16);
            place_label(item, layout, [&layout, X, size, label = std::to_string(number++) + "."](double baseline) {
              layout.page.set_fill_rgb(kAccent[0], kAccent[1], kAccent[2]);
              layout.page.draw_text("F2", label, size, X + layout.dx() + 2, baseline);
            });
            ++layout.list_depth;
            for (const auto& inner : item) render_writer_block(inner, layout, x, width, indent + 20);
            --layout.list_depth;
            layout.pending_label = nullptr;
          }
        } else if constexpr (std::is_same_v<T, writer::BlockquoteBlock>) {
          double y0 = layout.y;
          const int page = layout.page_number;
          const double shift = layout.dx();
          for (const auto& inner : b.blocks) render_writer_block(inner, layout, x, width, indent + 14);
          // A quote that went on in another column or page has its bar beside its last part.
          if (page != layout.page_number || shift != layout.dx()) y0 = layout.column_top;
          layout.page.set_stroke_rgb(kAccent[0], kAccent[1], kAccent[2]);
          layout.page.stroke_line(X + layout.dx() + 4, y0 + 2, X + layout.dx() + 4, std::max(layout.y - 4, y0 + 10), 2);
        } else if constexpr (std::is_same_v<T, writer::CodeBlockBlock>) {
          render_code_block(b, layout, X, AW);
        } else if constexpr (std::is_same_v<T, writer::TableBlock>) {
          render_table(b, layout, X, AW);
        } else if constexpr (std::is_same_v<T, writer::ImageBlock>) {
          render_image(b, layout, X, AW);
        } else if constexpr (std::is_same_v<T, writer::HorizontalRuleBlock>) {
          layout.ensure(16);
          layout.page.set_stroke_rgb(0.75, 0.8, 0.86);
          layout.page.stroke_line(X + layout.dx(), layout.y + 6, x + width + layout.dx(), layout.y + 6, 0.75);
          layout.y += 16;
        } else {
          layout.page_turn();
        }
      },
      block.value);
  if (!std::holds_alternative<writer::ParagraphBlock>(block.value) && !std::holds_alternative<writer::HeadingBlock>(block.value)) {
    layout.space_after = 0;
  }
  if (!std::holds_alternative<writer::ParagraphBlock>(block.value)) layout.last_style = std::nullopt;
}

}  // namespace velmora_pdf::exports::detail
