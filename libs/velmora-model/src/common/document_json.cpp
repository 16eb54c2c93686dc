#include "velmora/model/common/document_json.h"

#include <optional>
#include <utility>

#include "document_tree.h"
#include "payload_dispatch.h"

namespace velmora_model::common {
namespace {

namespace vj = velmora_json;
using vj::Error;
using vj::Reader;
using vj::Result;

constexpr std::string_view kExpecting = "adjacently tagged enum OfficeDocument";

// The members of the object form. Other keys are skipped wherever they stand;
// a payload met before the kind is held as content until the kind is known.
// Errors returned unlocated get their position from Reader::fail_object.
Result<OfficeDocument> read_members(Reader& r) {
  std::optional<DocumentKind> kind;
  std::optional<vj::Content> held;
  std::optional<OfficeDocument> document;
  bool payload_seen = false;
  bool first = true;
  for (;;) {
    std::string_view key;
    VJ_TRY_ASSIGN(bool more, r.next_key(key, first));
    if (!more) break;
    if (key == "kind") {
      if (kind) return Error(vj::msg_duplicate_field("kind"));
      VJ_TRY(r.colon());
      VJ_TRY_ASSIGN(kind, read_document_kind_json(r));
      if (held) {
        VJ_TRY_ASSIGN(document, read_document_payload_buffered(*kind, *held));
        held.reset();
      }
    } else if (key == "payload") {
      if (payload_seen) return Error(vj::msg_duplicate_field("payload"));
      payload_seen = true;
      VJ_TRY(r.colon());
      if (kind) {
        VJ_TRY_ASSIGN(document, read_document_payload_json(*kind, r));
      } else {
        held.emplace();
        VJ_TRY(r.read_content(*held));
      }
    } else {
      VJ_TRY(r.colon());
      VJ_TRY(r.skip_value());
    }
  }
  if (!kind) return Error(vj::msg_missing_field("kind"));
  if (!document) return Error(vj::msg_missing_field("payload"));
  return std::move(*document);
}

// [kind, payload]: the kind only as a plain string here.
Result<OfficeDocument> read_elements(Reader& r) {
  bool first = true;
  VJ_TRY_ASSIGN(bool more, r.next_element(first));
  if (!more) return Error(vj::msg_invalid_length(0, kExpecting));
  std::string_view name;
  VJ_TRY(r.read_str(name, "variant identifier"));
  Result<DocumentKind> kind = document_kind_from_name(name);
  if (!kind.ok()) return r.locate(std::move(kind).error());
  VJ_TRY_ASSIGN(more, r.next_element(first));
  if (!more) return Error(vj::msg_invalid_length(1, kExpecting));
  return read_document_payload_json(*kind, r);
}

}  // namespace

Result<DocumentKind> document_kind_from_name(std::string_view name) {
  VJ_TRY_ASSIGN(std::size_t index, vj::variant_index(kDocumentKindNames, name));
  return static_cast<DocumentKind>(index);
}

Result<FileFormat> file_format_from_name(std::string_view name) {
  VJ_TRY_ASSIGN(std::size_t index, vj::variant_index(kFileFormatNames, name));
  return FileFormat(static_cast<FileFormat::Value>(index));
}

Result<OfficeDocument> read_document_json(Reader& r) {
  const int c = r.peek_ws();
  if (c < 0) return r.peek_error(vj::code::kEofValue);
  if (c == '{') {
    VJ_TRY(r.enter());
    r.eat();
    Result<OfficeDocument> document = read_members(r);
    r.leave();
    if (!document.ok()) return r.fail_object(std::move(document).error());
    VJ_TRY(r.end_object());
    return document;
  }
  if (c == '[') {
    VJ_TRY(r.enter());
    r.eat();
    Result<OfficeDocument> document = read_elements(r);
    r.leave();
    if (!document.ok()) return r.fail_array(std::move(document).error());
    VJ_TRY(r.end_array());
    return document;
  }
  return r.invalid_type(kExpecting);
}

Result<OfficeDocument> read_document_payload_json(DocumentKind kind, Reader& r) {
  return payload::read_json(kind, r);
}

Result<OfficeDocument> read_document_payload_buffered(DocumentKind kind, const vj::Content& c) {
  return payload::read_buffered(kind, c);
}

Result<DocumentKind> read_document_kind_json(Reader& r) {
  DocumentKind kind{};
  VJ_TRY(vj::read_json(r, kind));
  return kind;
}

Result<FileFormat> read_file_format_json(Reader& r) {
  FileFormat format;
  VJ_TRY(vj::read_json(r, format));
  return format;
}

void write_document_json(const OfficeDocument& document, std::string& out) {
  vj::Writer w(out);
  vj::write_json(w, document);
}

}  // namespace velmora_model::common

// ---- codecs -------------------------------------------------------------------------------

namespace vj = velmora_json;
using velmora_model::common::FileFormat;
using velmora_model::common::kFileFormatNames;
using velmora_model::common::OfficeDocument;

vj::Status vj::Codec<FileFormat>::read(vj::Reader& r, FileFormat& out) {
  std::size_t index = 0;
  VJ_TRY(vj::read_variant(r, kFileFormatNames, index));
  out = static_cast<FileFormat::Value>(index);
  return vj::ok();
}

vj::Status vj::Codec<FileFormat>::read(const vj::Value& v, FileFormat& out) {
  std::size_t index = 0;
  VJ_TRY(vj::read_variant(v, kFileFormatNames, index));
  out = static_cast<FileFormat::Value>(index);
  return vj::ok();
}

vj::Status vj::Codec<FileFormat>::read(const vj::Content& v, FileFormat& out) {
  std::size_t index = 0;
  VJ_TRY(vj::read_variant(v, kFileFormatNames, index));
  out = static_cast<FileFormat::Value>(index);
  return vj::ok();
}

void vj::Codec<FileFormat>::write(vj::Writer& w, FileFormat format) {
  w.string(velmora_model::common::file_format_name(format));
}

vj::Status vj::Codec<OfficeDocument>::read(vj::Reader& r, OfficeDocument& out) {
  VJ_TRY_ASSIGN(out, velmora_model::common::read_document_json(r));
  return vj::ok();
}

vj::Status vj::Codec<OfficeDocument>::read(const vj::Value& v, OfficeDocument& out) {
  VJ_TRY_ASSIGN(out, velmora_model::common::read_document_tree(v));
  return vj::ok();
}

vj::Status vj::Codec<OfficeDocument>::read(const vj::Content& v, OfficeDocument& out) {
  VJ_TRY_ASSIGN(out, velmora_model::common::read_document_tree(v));
  return vj::ok();
}

void vj::Codec<OfficeDocument>::write(vj::Writer& w, const OfficeDocument& document) {
  w.begin_object();
  w.key("kind");
  w.string(velmora_model::common::document_kind_name(document.kind()));
  w.key("payload");
  velmora_model::common::payload::write(w, document);
  w.end_object();
}
