// The body writer: blocks of a text document as the WordprocessingML between <w:body> and the
// section properties, adding a relationship per link and image and a media part per image.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "velmora/model/writer/writer_block.h"
#include "velmora/ooxml/docx_reader.h"

namespace velmora_ooxml::docx::detail {

struct DocRel {
  std::string id;
  std::string type;
  std::string target;
  bool external = false;
};

// The list a paragraph belongs to: its numbering instance (0 outside lists), its depth, and
// whether that list is numbered; `continues` for a further paragraph of an item, which shows no
// number of its own and stands where the item's text does.
struct ListPlace {
  unsigned num_id = 0;
  unsigned level = 0;
  bool ordered = false;
  bool continues = false;
  // Where the list's own level puts an item's text, in twentieths of a point (absent: the
  // writer's steps).
  std::optional<std::int64_t> text_twips = std::nullopt;
};

// Where the text of a list item at a level starts, in twentieths of a point: each level half an
// inch further in.
inline unsigned list_text_indent(unsigned level) { return 720 * (std::min(level, 8u) + 1); }

// How one level of a numbering labels its paragraphs.
struct LevelLabel {
  std::string format = "decimal";
  std::string text;
  std::uint32_t start = 1;
  // Where the level's text starts and how far its label hangs out before it, in twentieths of a
  // point; absent, each level is half an inch further in with a quarter-inch label.
  std::optional<std::int64_t> left_twips = std::nullopt;
  std::optional<std::int64_t> hanging_twips = std::nullopt;
  // The font a bullet is drawn in (Symbol and Wingdings bullets are that font's own characters).
  std::optional<std::string> font = std::nullopt;
  // The label's own size, in points.
  std::optional<double> size_pt = std::nullopt;
  bool operator==(const LevelLabel&) const = default;
};

// A numbering instance of a numbered list and of the numbered lists nested straight in it, one
// level deeper each: the list's own level and start, and the labels of the levels they define.
struct OrderedNum {
  unsigned num_id = 0;
  unsigned level = 0;
  std::uint32_t start = 1;
  std::map<unsigned, LevelLabel> levels;
};

// A comment range's edge in one paragraph: where in its text, and the comment's id in the file.
struct AnchorMark {
  std::size_t offset = 0;
  bool start = false;
  std::string id;
};

struct BodyWriter {
  std::string& out;
  std::vector<DocRel>& rels;
  std::vector<std::pair<std::string, std::string>>& media;  // package path, bytes
  unsigned next_rel_id = 5;
  unsigned next_revision_id = 1;
  // Package paths already in use (kept parts, new pictures): a new picture never takes one, so a
  // kept header's picture is not replaced by a body picture of the same name.
  std::set<std::string, std::less<>>* taken_paths = nullptr;
  // The width tables share among their grid columns, in twentieths of a point.
  double text_width_twips = 9026;
  // Numbering: one instance for every bullet list, one per numbered list so each counts from
  // its own start.
  unsigned bullet_num_id = 1;
  unsigned next_num_id = 2;
  // The numbering instance of the heading outline, and the heading levels (from 0) it numbers.
  unsigned outline_num_id = 0;
  const std::set<unsigned>* outline_levels = nullptr;
  std::vector<OrderedNum> ordered_nums{};
  // The levels of the OpenDocument list styles an odt's lists name (bullets or numbers and
  // indents, by level from 0), and the numbering instance each bullet list style took.
  const std::map<std::string, std::map<unsigned, LevelLabel>, std::less<>>* odf_lists = nullptr;
  std::map<std::string, unsigned, std::less<>> styled_bullet_nums{};
  // Bullet lists of a look of their own: the numbering instance of each level and label.
  struct LookedBullets {
    unsigned level = 0;
    LevelLabel label;
    unsigned num_id = 0;
  };
  std::vector<LookedBullets> looked_bullet_nums{};
  // Comment range edges by paragraph (paragraphs and headings counted in reading order).
  std::map<std::size_t, std::vector<AnchorMark>> anchors{};
  std::size_t text_block = 0;
  // Note markers in the body, to the reference run that stands in their place.
  const std::unordered_map<const velmora_model::writer::InlineNode*, std::string>* note_refs = nullptr;
  // For a note's first paragraph: the run showing the note's number, and how many bytes of the
  // editor's "[n] " lead its text starts with.
  std::string note_own_ref{};
  std::size_t note_lead = 0;
  // The paragraph styles of the style sheet the document is saved with; a paragraph names its
  // own style only where the sheet has it.
  const std::set<std::string, std::less<>>* paragraph_styles = nullptr;
  // The character styles the written style sheet defines: a run names its own where it is one.
  const std::set<std::string, std::less<>>* character_styles = nullptr;
  // Its table styles: a table names its own style only where the sheet has it.
  const std::set<std::string, std::less<>>* table_styles = nullptr;
  // The cell margins its table styles give, and whether a table's indent reaches its first cell's
  // text rather than its border (Word before 2013, which the saved settings ask for).
  const DocxNumbering* table_facts = nullptr;
  bool indent_to_text = true;
  // A page break waiting for the paragraph after it, which starts its page; a table, the
  // document's end or a note get it as a paragraph of its own (flush_break).
  bool pending_break = false;
  // Floating pictures waiting for the paragraph they are anchored in: the next one written.
  std::string floating{};
  // Writes what waits: the floating pictures in a paragraph of their own, then the page break.
  void flush_break();

  void block(const velmora_model::writer::WriterBlock& block, ListPlace list, double width_twips);
  void run(std::string_view text, const velmora_model::writer::TextMarks& marks);
  // A change element's name, unique id, author and date, left open for its end.
  void change_start(bool ins, const std::string* author, const std::string* date);
  // A run's properties element, when the marks have any.
  void run_props(const velmora_model::writer::TextMarks& marks);
};

}  // namespace velmora_ooxml::docx::detail
