// The body writer: blocks of a text document as the WordprocessingML between <w:body> and the
// section properties, adding a relationship per link and image and a media part per image.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "velmora/model/writer/writer_block.h"

namespace velmora_ooxml::docx::detail {

struct DocRel {
  std::string id;
  std::string type;
  std::string target;
  bool external = false;
};

// The list a paragraph belongs to: its numbering instance (0 outside lists) and its depth.
struct ListPlace {
  unsigned num_id = 0;
  unsigned level = 0;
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
  // The width tables share among their grid columns, in twentieths of a point.
  double text_width_twips = 9026;
  // Numbering: one instance for every bullet list, one per numbered list so each counts from
  // its own start.
  unsigned bullet_num_id = 1;
  unsigned next_num_id = 2;
  std::vector<std::pair<unsigned, std::uint32_t>> ordered_nums;  // instance, start
  // Comment range edges by paragraph (paragraphs and headings counted in reading order).
  std::map<std::size_t, std::vector<AnchorMark>> anchors;
  std::size_t text_block = 0;

  void block(const velmora_model::writer::WriterBlock& block, ListPlace list, double width_twips);
  void run(std::string_view text, const velmora_model::writer::TextMarks& marks);
};

}  // namespace velmora_ooxml::docx::detail
