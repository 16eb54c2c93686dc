// The running state of one text-document export: page geometry, the current page and the
// cursor. Lengths in points, y downwards from the top edge.
#pragma once

#include <string>
#include <vector>

#include "export/kept_heading_styles.h"
#include "velmora/model/writer/writer_document.h"
#include "velmora/pdf/canvas/builder.h"
#include "velmora/pdf/canvas/page.h"

namespace velmora_pdf::exports::detail {

namespace writer = velmora_model::writer;
using canvas::PdfBuilder;
using canvas::PdfPage;

struct WriterLayout {
  explicit WriterLayout(const writer::WriterDocument& document);

  const writer::WriterDocument& doc;
  double W = 0, H = 0;          // page size
  double T = 0, B = 0;          // top margin, bottom limit
  double L = 0, R = 0;          // left and right margins
  double bottom_margin = 0;
  int C = 1;                    // columns
  double G = 0, CW = 0;         // column gap and width
  HeadingLooks heading_looks;  // from the file's own style sheet, where it is kept
  PdfBuilder builder;
  PdfPage page;
  int page_number = 1;
  double y = 0;

  // The page of each section in turn, the document's own last; `section` the one being laid out.
  std::vector<const velmora_model::common::PageSetup*> sections;
  std::size_t section = 0;

  // Pushes the page, starts the next one, decorates it and puts the cursor at the top.
  void page_turn();
  // Ends the section being laid out: the next page is the next section's.
  void section_turn();
  // Takes the geometry of a section's page.
  void use_page(const velmora_model::common::PageSetup& setup);
  // A page turn when `needed` more points do not fit below the cursor.
  void ensure(double needed) {
    if (y + needed > B) page_turn();
  }
  void decorate();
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

// Tokenises, wraps and draws the runs of one paragraph or heading (`heading` set).
void render_rich_runs(const std::vector<writer::InlineNode>& runs, const HeadingFace* heading,
                      std::string_view base_color, writer::TextAlign align, double base_size,
                      double x, double width, WriterLayout& layout);

// The text of a heading for the outline: runs joined, a line break as a space, page numbers
// left out, trimmed.
std::string heading_outline_text(const std::vector<writer::InlineNode>& runs);

}  // namespace velmora_pdf::exports::detail
