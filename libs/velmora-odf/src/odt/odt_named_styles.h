// The named paragraph styles an odt save carries from the file a document came from.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/model/common/passthrough_part.h"
#include "velmora/model/writer/writer_document.h"

namespace velmora_odf::detail {

// The decoded bytes of a kept part at that path, when there is one and it decodes.
std::optional<std::string> kept(const std::vector<velmora_model::common::PassthroughPart>& parts, std::string_view path);

// A docx's first-page and even-page headers and footers, which the model does not hold, as the
// master page's header-first, header-left, footer-first and footer-left elements: what its
// kept section and settings say each page shows. Empty when it has none.
struct PageVariants {
  std::string header;  // header-left, header-first
  std::string footer;  // footer-left, footer-first
};
PageVariants docx_page_variants(const std::vector<velmora_model::common::PassthroughPart>& parts);
// The same of every section the docx kept, in order (the last is the document's pages'); one
// empty when it kept none.
std::vector<PageVariants> docx_section_page_variants(const std::vector<velmora_model::common::PassthroughPart>& parts);

// The master pages a text document's pages take: `body` for its pages, and `first` for its first
// page where that has a style of its own (whose next style is `body`); `layout` is the page
// layout of `body`. Empty names when styles.xml has no master page.
struct OdtMasters {
  std::string body;
  std::string first;
  std::string layout;
};
OdtMasters document_masters(std::string_view styles, std::string_view content);
// The page layout a master page of styles.xml names; empty when there is no such master page.
std::string master_layout(std::string_view styles, std::string_view master);

// An odt's first-page and left-page headers and footers in the form a docx keeps them for its
// next save (its section's references, their parts and its settings), which both writers turn
// back into those headers and footers. Empty when the master page has none.
std::vector<velmora_model::common::PassthroughPart> odf_page_variants_as_docx(std::string_view styles,
                                                                            std::string_view content,
                                                                            bool records_changes);

// The body page style's own header and footer in the form a docx keeps them, for those that show
// fields beyond the page number (date, time, title, author, file name, page count, chapter),
// which the model's texts hold only as the words they showed: the writers write these back
// while the document's header or footer still reads the same. Paths are free of `taken`'s.
std::vector<velmora_model::common::PassthroughPart> odf_page_fields_as_docx(std::string_view styles, std::string_view content,
                                                                          const std::vector<velmora_model::common::PassthroughPart>& taken);

// A docx's columns in each section it kept, in order (the last is the document's pages'): how
// many, the gap the file gives them and, where their widths are not alike, each one's width and
// the gap after it, in points. A count of 0 where a section kept none.
struct KeptColumns {
  unsigned count = 0;
  double gap_pt = 36;
  std::vector<double> widths_pt, gaps_pt;
};
std::vector<KeptColumns> docx_section_columns(const std::vector<velmora_model::common::PassthroughPart>& parts);
// The style:columns element of `count` columns laid as `kept` says while it has as many; else
// alike with `gap` between them.
std::string odf_columns_xml(unsigned count, const KeptColumns* kept, std::string_view gap);
// The columns of the body's page layout in an odt, as a docx section writes them (w:cols), where
// it has two or more: their gap and, where they are not alike, their widths over a text width of
// `text_width_pt`. Nothing where the page has one column.
std::optional<std::string> odf_page_columns_as_docx(std::string_view styles, std::string_view content, double text_width_pt);
// The same of the style:columns of the `element` (its local name) named `style` in `xml`.
std::optional<std::string> odf_columns_as_docx(std::string_view xml, std::string_view element, std::string_view style,
                                               double text_width_pt);

// The paragraphs, with their fields, of the first kept docx header (footer) part that still reads
// as `hf`, as OpenDocument paragraphs; nothing when none does.
std::optional<std::string> kept_header_footer_paragraphs(const std::vector<velmora_model::common::PassthroughPart>& parts,
                                                         bool header, const velmora_model::writer::HeaderFooter& hf);

// Elements for styles.xml: `styles` is a whole office:styles element, `fonts` an
// office:font-face-decls one or empty, `namespaces` root declarations they need beyond ours.
struct NamedStyles {
  std::string namespaces;
  std::string fonts;
  std::string styles;
  // The names of the paragraph styles `styles` defines, when it comes from an OpenDocument file.
  std::set<std::string, std::less<>> paragraph_styles;
  // And the names of the list styles and of the text (character) styles it defines.
  std::set<std::string, std::less<>> list_styles;
  std::set<std::string, std::less<>> text_styles;
  // From a docx: by table style, the name and definition of the paragraph style its tables' body
  // paragraphs take (the table style's spacing under the body style's own), for `styles` to hold
  // where a table uses it.
  std::map<std::string, std::pair<std::string, std::string>, std::less<>> table_body_styles;
  // The space above and below (points) paragraphs of each paragraph style `styles` defines take,
  // what they inherit included; "" for the default style.
  std::map<std::string, std::pair<std::optional<double>, std::optional<double>>, std::less<>> margins;
};

// From a kept OpenDocument styles.xml as written, or else from a kept docx styles.xml (default,
// body and heading spacing); nothing when neither is kept or usable. `our_namespaces` is the
// declarations our styles.xml root makes, each with a leading space.
std::optional<NamedStyles> named_styles(const std::vector<velmora_model::common::PassthroughPart>& parts,
                                        std::string_view our_namespaces);

}  // namespace velmora_odf::detail
