#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velmora_model::common {

// The four kinds of document, in the envelope's alternative order.
enum class DocumentKind : std::uint8_t { writer, calc, slides, pdf };

inline constexpr std::array<DocumentKind, 4> kAllDocumentKinds = {
    DocumentKind::writer, DocumentKind::calc, DocumentKind::slides, DocumentKind::pdf};

// JSON names in index order.
inline constexpr std::array<std::string_view, 4> kDocumentKindNames = {"writer", "calc", "slides",
                                                                        "pdf"};

// JSON name: "writer", "calc", "slides", "pdf".
std::string_view document_kind_name(DocumentKind kind);
// Name used in messages: "Writer", "Calc", "Slides", "Pdf".
std::string_view document_kind_variant_name(DocumentKind kind);

}  // namespace velmora_model::common
