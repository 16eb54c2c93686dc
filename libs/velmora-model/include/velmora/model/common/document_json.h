#pragma once
// The envelope {"kind", "payload"} and the kind and format names, read from
// JSON text and written as compact text. Text readers consume exactly one
// value and give messages ending in " at line L column C".

#include <array>
#include <string>
#include <string_view>

#include "velmora/json/json.h"
#include "velmora/model/common/file_format.h"
#include "velmora/model/common/office_document.h"

namespace velmora_model::common {

// Exact, case-sensitive name matching; an unknown name fails with
// "unknown variant `{}`, expected one of …" listing every name in index order.
velmora_json::Result<DocumentKind> document_kind_from_name(std::string_view name);
velmora_json::Result<FileFormat> file_format_from_name(std::string_view name);

// Object form (either member order, other members skipped) or the array
// [kind, payload]. Repeated or missing "kind"/"payload" fail; nothing partial
// is returned.
velmora_json::Result<OfficeDocument> read_document_json(velmora_json::Reader& r);
// The payload of a known kind, straight from the text.
velmora_json::Result<OfficeDocument> read_document_payload_json(DocumentKind kind,
                                                                velmora_json::Reader& r);
// The payload of a known kind from content held back while the kind was
// unknown; messages carry no position (the caller adds its own).
velmora_json::Result<OfficeDocument> read_document_payload_buffered(DocumentKind kind,
                                                                    const velmora_json::Content& c);
// A name as a string or as {"name": null}.
velmora_json::Result<DocumentKind> read_document_kind_json(velmora_json::Reader& r);
velmora_json::Result<FileFormat> read_file_format_json(velmora_json::Reader& r);

// Appends {"kind":…,"payload":…}, compact. Never fails.
void write_document_json(const OfficeDocument& document, std::string& out);

}  // namespace velmora_model::common

// Records that hold these types (recent files, recovery entries, replies)
// read and write them through their codecs.
template <>
struct velmora_json::Codec<velmora_model::common::DocumentKind>
    : velmora_json::EnumCodec<velmora_model::common::DocumentKind> {
  static constexpr const auto& names = velmora_model::common::kDocumentKindNames;
};

template <>
struct velmora_json::Codec<velmora_model::common::FileFormat> {
  using T = velmora_model::common::FileFormat;
  static velmora_json::Status read(velmora_json::Reader& r, T& out);
  static velmora_json::Status read(const velmora_json::Value& v, T& out);
  static velmora_json::Status read(const velmora_json::Content& v, T& out);
  static void write(velmora_json::Writer& w, T format);
};

template <>
struct velmora_json::Codec<velmora_model::common::OfficeDocument> {
  using T = velmora_model::common::OfficeDocument;
  static constexpr std::string_view expecting = "adjacently tagged enum OfficeDocument";
  static velmora_json::Status read(velmora_json::Reader& r, T& out);
  // Argument trees always present "kind" first; held content may not, and is
  // read as the text would be.
  static velmora_json::Status read(const velmora_json::Value& v, T& out);
  static velmora_json::Status read(const velmora_json::Content& v, T& out);
  static void write(velmora_json::Writer& w, const T& document);
};
