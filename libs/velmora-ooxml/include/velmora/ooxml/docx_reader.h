// read_docx: a .docx package into a text document. Unknown elements are passed over and a
// malformed XML part ends its pass with what was read; the read fails only when the archive
// does not open or breaks a limit, "word/document.xml" is missing, or a part read is not UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/model/writer/writer_document.h"
#include "velmora/ooxml/error.h"
#include "velmora/ooxml/rels.h"
#include "velmora/zipxml/safe_zip.h"

namespace velmora_ooxml::docx {

using velmora_model::writer::WriterDocument;

// Opens the bytes under the standard ZipLimits and reads them. What the text refers to but the
// file lacks (notes, list definitions) is read as the plain text of its place, and said in
// `warnings` when given.
OoxmlResult<WriterDocument> read_docx(std::string_view bytes, std::vector<std::string>* warnings = nullptr);
// Reads an archive that format detection already opened under the same limits.
OoxmlResult<WriterDocument> read_docx_archive(const velmora_zipxml::SafeZipArchive& archive,
                                              std::vector<std::string>* warnings = nullptr);

// What a numbering level shows: nothing (a list in name only), bullets, or numbers.
enum class DocxListKind : std::uint8_t { none, bullet, ordered };

// How one numbering level labels its paragraphs: numFmt, lvlText and start as the file gives them.
struct DocxLevel {
  std::string format;
  std::optional<std::string> text;
  std::uint32_t start = 1;
  // Where the level's text starts (w:ind left or start), in twentieths of a point.
  std::optional<int> indent = std::nullopt;
  // How far the label hangs out before the text (negative: the first line stands further in),
  // in twentieths of a point, and the font the label is drawn in.
  std::optional<int> hanging = std::nullopt;
  std::optional<std::string> font = std::nullopt;
  // The label's own size, in points.
  std::optional<double> size_pt = std::nullopt;
  bool operator==(const DocxLevel&) const = default;
};

// Numbering facts the body pass needs from numbering.xml and styles.xml.
struct DocxNumbering {
  // numId -> the kind of each level 0..8 its abstract numbering defines.
  std::map<std::string, std::map<int, DocxListKind>, std::less<>> levels_by_num_id;
  // numId -> the label of each level it defines, its level overrides applied.
  std::map<std::string, std::map<int, DocxLevel>, std::less<>> labels_by_num_id;
  // paragraph styleId -> numId (and level) given in the style's own paragraph properties.
  std::map<std::string, std::string, std::less<>> num_id_by_style;
  std::map<std::string, int, std::less<>> level_by_style;
  // paragraph styleId -> its own left indent (twentieths of a point) and the style it is based on.
  std::map<std::string, int, std::less<>> indent_by_style;
  std::map<std::string, std::string, std::less<>> paragraph_based_on;
  // paragraph styleId -> whether it leaves out the space between its paragraphs (contextualSpacing).
  std::map<std::string, bool, std::less<>> contextual_by_style;
  // paragraph styleId -> whether its lines run from right to left (bidi), where it says.
  std::map<std::string, bool, std::less<>> bidi_by_style;
  // The styleId of the paragraph style the file marks as its default (the body text's).
  std::optional<std::string> default_paragraph_style;
  // Table styleId -> whether the style's own table borders show a line (absent: it sets none),
  // the style it is based on, and the table style the file marks as its default.
  struct TableStyle {
    std::optional<bool> borders;
    std::string based_on;
    // Its table borders' lines by side (top, left, bottom, right, insideH, insideV).
    std::map<std::string, std::string, std::less<>> lines;
    // Its cells' default margins (top, bottom, left, right) in twentieths of a point, where it sets them.
    std::array<std::optional<double>, 4> cell_margins;
  };
  std::map<std::string, TableStyle, std::less<>> table_styles;
  std::optional<std::string> default_table_style;
  // Whether a table in the style (its default when absent) shows borders; nothing when the style
  // is missing or its basedOn chain loops.
  std::optional<bool> table_style_borders(const std::optional<std::string>& style_id) const;
  // The border lines by side that style gives, from the nearest style up its chain setting any.
  const std::map<std::string, std::string, std::less<>>* table_style_lines(const std::optional<std::string>& style_id) const;
  // The margins cells of a table in that style (its default when absent) leave around their text:
  // each side the nearest style up its chain sets, else Word's own (none above and below, 5.4
  // points beside).
  velmora_model::writer::CellPadding table_cell_padding(const std::optional<std::string>& style_id) const;
  // The Word version whose layout the file asks for (settings' compatibilityMode; 0 when it names
  // none, which Word reads as an older version's): before 15 a table's indent reaches its first
  // cell's text, not its border.
  int compatibility_mode = 0;
  // Character and paragraph styleIds whose words are code: a code style's name or a fixed-width face.
  std::set<std::string, std::less<>> code_styles;
  // The paragraph styleIds the style sheet defines, when the file has one.
  std::optional<std::set<std::string, std::less<>>> paragraph_styles;
  // Character styleId -> the style it is based on and its run properties as the sheet gives them
  // (each element's qualified name and attribute text, in order), for words in the style to show
  // its look.
  struct CharacterStyle {
    std::string based_on;
    std::vector<std::pair<std::string, std::string>> properties;
  };
  std::map<std::string, CharacterStyle, std::less<>> character_styles;

  std::optional<DocxListKind> kind(std::string_view num_id, int level) const;
  const DocxLevel* label(std::string_view num_id, int level) const;
  std::optional<std::string> style_num_id(std::string_view style_id) const;
  // The left indent a paragraph style gives, its own or the nearest one up its basedOn chain.
  std::optional<int> style_indent(std::string_view style_id) const;
  // Whether a paragraph style's lines run from right to left, its own say or the nearest up its chain.
  bool style_right_to_left(std::string_view style_id) const;
  // Whether paragraphs of that style stand without space between them, its own say or the
  // nearest one up its basedOn chain.
  bool style_contextual(std::string_view style_id) const;
};
DocxNumbering parse_docx_numbering(std::string_view numbering_xml, std::string_view styles_xml);
// The compatibilityMode word/settings.xml names; 0 when it names none.
int docx_compatibility_mode(std::string_view settings_xml);
// Word's own margin beside a cell's text, in twentieths of a point.
inline constexpr double kWordCellMarginTwips = 108;

// The notes of the footnotes and endnotes parts: the blocks of each by id, and the media they use.
struct DocxNotes {
  std::map<std::string, std::vector<velmora_model::writer::WriterBlock>, std::less<>> bodies[2];
  std::vector<std::string> media_used;
};

// The body pass over word/document.xml.
struct DocxBody {
  std::vector<velmora_model::writer::WriterBlock> blocks;
  velmora_model::common::PageSetup page;
  // Targets of the last section's default header and footer references, as relationship ids.
  std::optional<std::string> header_rel_id;
  std::optional<std::string> footer_rel_id;
  // For each section a break of the body ends, in order: the default header and footer its pages
  // show (its own or, linked, an earlier section's), as relationship ids.
  std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> section_rel_ids;
  // Package paths of the media read into image blocks.
  std::vector<std::string> media_used;
  // Footnote and endnote references in reading order: whether an endnote, the note's id. The
  // n-th reference stands in the text as the marker "[n]".
  std::vector<std::pair<bool, std::string>> note_refs;
  // The text each comment's range covers, paragraphs joined by one space, by comment id.
  std::map<std::string, std::string, std::less<>> comment_quotes;
  // Notes parts only: the blocks of each footnote or endnote by id.
  std::map<std::string, std::vector<velmora_model::writer::WriterBlock>, std::less<>> notes;
  // References to notes the file lacks, and paragraphs numbered by a numbering it lacks.
  std::size_t missing_notes = 0;
  std::size_t missing_lists = 0;
  // Paragraphs and tables whose style the sheet does not define or defines in a loop.
  std::size_t unresolved_styles = 0;
};
// With `notes`, a reference to a note they lack leaves no marker; without, every reference does.
DocxBody parse_document_xml(std::string_view xml, const rels::RelationshipMap& rels,
                            const velmora_zipxml::SafeZipArchive* archive,
                            const DocxNumbering& numbering = {}, const DocxNotes* notes = nullptr);
// A footnotes or endnotes part: the blocks of every note that is not a separator.
DocxBody parse_notes_xml(std::string_view xml, const rels::RelationshipMap& rels,
                         const velmora_zipxml::SafeZipArchive* archive, const DocxNumbering& numbering = {});

// A header or footer part: its three texts and page-number flag, and a VML watermark's text.
std::pair<velmora_model::writer::HeaderFooter, std::optional<std::string>> parse_simple_hf(
    std::string_view xml);
// The comments part, in document order.
std::vector<velmora_model::writer::WriterComment> parse_comments_xml(std::string_view xml);

// The sixteen highlight names of docx ("darkGreen", …) to their colours; "none" to no highlight;
// other hex colours as "#RRGGBB"; anything else yellow.
std::optional<std::string> highlight_name_to_hex(std::string_view name);

}  // namespace velmora_ooxml::docx
