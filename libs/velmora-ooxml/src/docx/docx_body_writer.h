// The body writer: blocks of a text document as the WordprocessingML between <w:body> and the
// section properties, adding a relationship per link and image and a media part per image.
#pragma once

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

struct BodyWriter {
  std::string& out;
  std::vector<DocRel>& rels;
  std::vector<std::pair<std::string, std::string>>& media;  // package path, bytes
  unsigned next_rel_id = 5;
  unsigned next_revision_id = 1;
  // The width tables share among their grid columns, in twentieths of a point.
  double text_width_twips = 9026;

  // list_num_id: 0 outside lists, else the numbering instance of the innermost list.
  void block(const velmora_model::writer::WriterBlock& block, unsigned list_num_id, double width_twips);
  void run(std::string_view text, const velmora_model::writer::TextMarks& marks);
};

}  // namespace velmora_ooxml::docx::detail
