// How a read file's own style sheet, kept among its parts, draws its headings: a docx
// word/styles.xml or an odt styles.xml.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/common/passthrough_part.h"
#include "velmora/model/writer/writer_block.h"

namespace velmora_pdf::exports::detail {

// What a heading style says, resolved through the styles it is based on and the defaults; each
// field absent where the sheet is silent.
struct HeadingLook {
  std::optional<double> size_pt;
  std::optional<std::string> color;  // "#rrggbb"
  std::optional<bool> bold;
  std::optional<bool> italic;
  bool monospace = false;
  // Its space before and after and its line height, each part absent where the sheet is silent.
  velmora_model::writer::ParagraphSpacing spacing;
};

// Index = heading level (1 to 6; 0 unused). A level the sheet has no style for, a sheet that is
// not kept or cannot be read: nothing.
using HeadingLooks = std::array<std::optional<HeadingLook>, 7>;
HeadingLooks kept_heading_looks(const std::vector<velmora_model::common::PassthroughPart>& parts);

// A paragraph style of the sheet as the export lays it out: its spacing through the styles it is
// based on and the defaults (each part absent where they are silent), and whether it leaves out the
// space between two paragraphs of its own.
struct KeptParagraphStyle {
  velmora_model::writer::ParagraphSpacing spacing;
  bool contextual = false;
};
// The sheet's paragraph styles by the file's own name, "" for its default one (the body text's);
// empty where no sheet is kept.
std::map<std::string, KeptParagraphStyle, std::less<>> kept_paragraph_styles(
    const std::vector<velmora_model::common::PassthroughPart>& parts);

// The parts of `over` that it sets (its line rule as a whole) over those of `under`.
void overlay_spacing(velmora_model::writer::ParagraphSpacing& under, const velmora_model::writer::ParagraphSpacing& over);

// Whether a font family is a typewriter face (Courier, a "Mono" or "Code" face, Consolas, Menlo),
// drawn in the standard Courier.
bool monospace_family(std::string_view family);

}  // namespace velmora_pdf::exports::detail
