// write_docx: a text document as .docx bytes. The same document always gives the same bytes.
// Fails only when a media or passthrough path is refused by the archive's path guard or a
// passthrough part is not valid base64.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/writer/writer_document.h"
#include "velmora/ooxml/error.h"

namespace velmora_ooxml::docx {

using velmora_model::writer::WriterDocument;

OoxmlResult<std::string> write_docx(const WriterDocument& document);

// The parts of the package that stand on their own, exposed for tests.
// `text_width_pt`: the width between the page's margins, where the middle and right tab stops go.
std::string build_hf_xml(std::string_view root, const velmora_model::writer::HeaderFooter& hf,
                         const std::optional<std::string>& watermark, double text_width_pt = 451.3);
// anchored_quotes[k]: the k-th comment's quote stands in the text, so its range carries it and
// the part holds no copy.
std::string build_comments_xml(const std::vector<velmora_model::writer::WriterComment>& comments,
                                const std::vector<bool>& anchored_quotes = {});

}  // namespace velmora_ooxml::docx
