// OpenDocument text documents (.odt): reading into a WriterDocument and writing one back.
// Both are pure functions of their argument; neither fails on content, only on the container.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "velmora/model/writer/writer_document.h"
#include "velmora/odf/error.h"
#include "velmora/zipxml/safe_zip.h"
#include "velmora/zipxml/xml_reader.h"

namespace velmora_odf::odt {

using velmora_model::common::PageSetup;
using velmora_model::writer::HeaderFooter;
using velmora_model::writer::TextAlign;
using velmora_model::writer::TextMarks;
using velmora_model::writer::WriterBlock;
using velmora_model::writer::WriterComment;
using velmora_model::writer::WriterDocument;
using velmora_zipxml::SafeZipArchive;
using velmora_zipxml::Tag;

inline constexpr std::string_view kOdtMediaType = "application/vnd.oasis.opendocument.text";

// Opens the bytes under the standard ZipLimits and reads them. Fails when the archive does not
// open, content.xml is missing or content.xml is not UTF-8. Change marks that name no change
// record are read as plain text, and said in `warnings` when given.
OdfResult<WriterDocument> read_odt(std::string_view bytes, std::vector<std::string>* warnings = nullptr);
// Reads a package that format detection already opened under the same limits.
OdfResult<WriterDocument> read_odt_archive(const SafeZipArchive& archive, std::vector<std::string>* warnings = nullptr);

struct OdtContent {
  std::vector<WriterBlock> blocks;
  std::vector<WriterComment> comments;
  // Change marks naming no change record.
  std::size_t missing_changes = 0;
  // Package paths of the pictures read into image blocks.
  std::vector<std::string> pictures;
  // Paragraphs whose style the file does not define or defines in a loop.
  std::size_t unresolved_styles = 0;
  // The document was saved recording changes.
  bool records_changes = false;
  // The master page each section after the first starts, in the order of the section breaks,
  // whose pages the style sheet gives.
  std::vector<std::string> section_masters = {};
  // The most columns a text section lays its text in, for each page section in turn (the first
  // before any section break), where one does (LibreOffice keeps a docx's columns so); 0 where none.
  std::vector<std::uint8_t> section_columns = {};
  // The section style that gave each page section its columns; empty where none did.
  std::vector<std::string> section_column_styles = {};
};

// What one level of a list style shows.
struct OdtListLevel {
  bool ordered = false;
  std::uint32_t start = 1;
  // A numbered level's label: num-format ("1", "a", "A", "i", "I"), num-prefix, num-suffix and
  // how many levels it shows (display-levels).
  std::string format = "1";
  std::string prefix;
  std::string suffix;
  std::uint32_t shown = 1;
};
// List style name -> its levels (from 1), and paragraph style name -> the list style it names.
struct OdtListStyles {
  std::unordered_map<std::string, std::map<std::size_t, OdtListLevel>> levels;
  std::unordered_map<std::string, std::string> by_paragraph_style;
};

// The list styles of styles.xml (content.xml's own are read by the content pass).
OdtListStyles parse_odt_list_styles(std::string_view xml);
// Reads one element of a style definition that concerns lists into `styles`; true when the
// element was part of a list style.
bool list_style_start(const Tag& tag, std::string_view name, bool empty, OdtListStyles& styles,
                      std::optional<std::string>& current);

// Character formatting a style sets, each absent where the style leaves what it stands on.
struct OdtTextProps {
  std::optional<bool> bold, italic, underline, strike, hidden;
  // The line through drawn double (with `strike` its line on or off); all capitals, small
  // capitals, a shadow, hollow letters, raised or pressed in.
  std::optional<bool> double_strike, caps, small_caps, shadow, outline, emboss, engrave;
  // Superscript above 0, subscript below, neither at 0.
  std::optional<int> position;
  std::optional<std::string> highlight, color, font_family;
  std::optional<double> font_size_pt;
  // Room between the letters in points; 0 for "normal".
  std::optional<double> letter_spacing_pt;
  // Set by a style for source text.
  std::optional<bool> code;
  // Sets in `marks` what this sets.
  void apply(TextMarks& marks) const;
  // Sets in `base` what this sets.
  void apply(OdtTextProps& base) const;
};
OdtTextProps parse_odf_text_style(const Tag& tag);

// The named paragraph styles of styles.xml: what each sets of the character formatting and the
// alignment of its paragraphs, and the style it stands on.
struct OdtParagraphStyle {
  std::string parent;
  OdtTextProps text;
  std::optional<TextAlign> align;
  // fo:margin-left in points, where the style sets it.
  std::optional<double> margin_left_pt = std::nullopt;
  // Whether its paragraphs stand without space between them (style:contextual-spacing), where set.
  std::optional<bool> contextual = std::nullopt;
  // Whether its lines run from right to left (style:writing-mode), where it says.
  std::optional<bool> right_to_left = std::nullopt;
};
using OdtParagraphStyles = std::unordered_map<std::string, OdtParagraphStyle>;
OdtParagraphStyles parse_odt_paragraph_styles(std::string_view xml);

// The named text styles of styles.xml, each with what the styles it stands on set under its own;
// LibreOffice's style for source text also marks its words as code.
using OdtTextStyles = std::unordered_map<std::string, OdtTextProps>;
OdtTextStyles parse_odt_text_styles(std::string_view xml);

// content.xml in one forward pass; pictures are looked up in `archive` (may be null), list kinds
// in the list styles of styles.xml (may be null) and content.xml. Malformed XML ends the pass
// keeping the finished blocks.
OdtContent parse_odt_content(std::string_view xml, const SafeZipArchive* archive,
                             const OdtListStyles* list_styles = nullptr,
                             const OdtParagraphStyles* paragraph_styles = nullptr,
                             const OdtTextStyles* text_styles = nullptr);

// Page layout, header, footer and watermark from styles.xml, over the values already there: those
// of the master page `master` and the page layout `layout` where named, else of any.
void parse_odt_styles_xml(std::string_view xml, PageSetup& page, HeaderFooter& header, HeaderFooter& footer,
                          std::string_view master = {}, std::string_view layout = {});

TextMarks parse_odf_text_props(const Tag& tag);
TextAlign parse_odf_align(std::string_view value);
// Whether a style:writing-mode runs lines from right to left; nothing for one that leaves it to the page.
std::optional<bool> odf_right_to_left(const std::optional<std::string>& writing_mode);
// The alignment each paragraph style of a styles part gives, automatic or named, through the
// styles it stands on (left where none of them sets one), by style name.
std::unordered_map<std::string, TextAlign> odf_paragraph_aligns(std::string_view styles_xml);

// The document as the bytes of an .odt package. Fails only when a preserved part is refused
// by the container (unsafe path, content that is not base64).
OdfResult<std::string> write_odt(const WriterDocument& document);

}  // namespace velmora_odf::odt
