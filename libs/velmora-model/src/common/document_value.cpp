/*
 * Turns a JSON tree that carries a kind and a payload into an OfficeDocument, and writes the
 * document, format and kind fields back out. Both tree types run through the same templates:
 * read_tree picks the object or the array form, the kind is settled first, and the read_payload
 * overloads then send the payload to the reader for that tree type. Failures come back as an
 * Error, and no state is kept between calls.
 */
#include "velmora/model/common/document_value.h"

#include <optional>
#include <utility>

#include "document_tree.h"
#include "payload_dispatch.h"

namespace velmora_model::common {
namespace {

namespace vj = velmora_json;
using vj::Error;
using vj::Result;

constexpr std::string_view kExpecting = "adjacently tagged enum OfficeDocument";

Result<OfficeDocument> read_payload(DocumentKind kind, const vj::Value& v) {
  return payload::read_value(kind, v);
}
Result<OfficeDocument> read_payload(DocumentKind kind, const vj::Content& v) {
  return payload::read_buffered(kind, v);
}

// Walks the keys once. A Value brings kind before payload, so the payload is read on the spot; in
// a Content the payload may come first and then waits in held until kind turns up. Keys other than
// these two are passed over.
template <class Tree>
Result<OfficeDocument> read_object(const Tree& v) {
  std::optional<DocumentKind> kind;
  // Points at the item in the tree instead of copying it, and is used only inside the loop.
  const Tree* held = nullptr;
  std::optional<OfficeDocument> document;
  bool payload_seen = false;
  for (const auto& [key, item] : v.as_object()) {
    if (key == "kind") {
      if (kind) return Error(vj::msg_duplicate_field("kind"));
      DocumentKind k{};
      VJ_TRY(vj::Codec<DocumentKind>::read(item, k));
      kind = k;
      if (held) {
        VJ_TRY_ASSIGN(document, read_payload(*kind, *held));
      }
    } else if (key == "payload") {
      // Needs its own flag: after an early payload document is still empty, and after a late one
      // held is still null.
      if (payload_seen) return Error(vj::msg_duplicate_field("payload"));
      payload_seen = true;
      if (kind) {
        VJ_TRY_ASSIGN(document, read_payload(*kind, item));
      } else {
        held = &item;
      }
    }
  }
  // Checked before the payload, so an empty object reports kind as the missing field.
  if (!kind) return Error(vj::msg_missing_field("kind"));
  if (!document) return Error(vj::msg_missing_field("payload"));
  return std::move(*document);
}

// Array form [kind, payload]: no elements fail with length 0, a lone kind with length 1. The
// payload is read before surplus elements are looked at, so a bad payload is reported ahead of a
// wrong length.
template <class Tree>
Result<OfficeDocument> read_array(const Tree& v) {
  const auto& items = v.as_array();
  if (items.empty()) return Error(vj::msg_invalid_length(0, kExpecting));
  if (!items[0].is_string())
    return Error(vj::msg_invalid_type(items[0].unexpected(), "variant identifier"));
  VJ_TRY_ASSIGN(DocumentKind kind, document_kind_from_name(items[0].as_string()));
  if (items.size() < 2) return Error(vj::msg_invalid_length(1, kExpecting));
  VJ_TRY_ASSIGN(OfficeDocument document, read_payload(kind, items[1]));
  if (items.size() > 2) {
    if constexpr (Tree::kSortedKeys)
      return Error(vj::msg_invalid_length(items.size(), "fewer elements in array"));
    else
      return Error(vj::msg_invalid_length(items.size(), vj::elements_in_sequence(2)));
  }
  return document;
}

template <class Tree>
Result<OfficeDocument> read_tree(const Tree& v) {
  if (v.is_object()) return read_object(v);
  if (v.is_array()) return read_array(v);
  return Error(vj::msg_invalid_type(v.unexpected(), kExpecting));
}

}  // namespace

Result<OfficeDocument> read_document_tree(const vj::Value& v) { return read_tree(v); }
Result<OfficeDocument> read_document_tree(const vj::Content& v) { return read_tree(v); }

Result<DocumentKind> read_document_kind_tag(const vj::Value& v) { return read_document_kind_value(v); }

Result<DocumentKind> read_document_kind_value(const vj::Value& v) {
  DocumentKind kind{};
  VJ_TRY(vj::from_value(v, kind));
  return kind;
}

Result<FileFormat> read_file_format_value(const vj::Value& v) {
  FileFormat format;
  VJ_TRY(vj::from_value(v, format));
  return format;
}

Result<OfficeDocument> read_document_payload_value(DocumentKind kind, const vj::Value& v) {
  return payload::read_value(kind, v);
}

Result<OfficeDocument> read_document_value(const vj::Value& v) { return read_tree(v); }

// Writes a key and then its value, so w must be inside an open object; the same goes for the two
// writers below.
void write_document_entry(vj::Writer& w, const OfficeDocument& document) {
  w.key("document");
  vj::write_json(w, document);
}

void write_format_field(vj::Writer& w, FileFormat format) {
  w.key("format");
  vj::write_json(w, format);
}

void write_kind_field(vj::Writer& w, DocumentKind kind) {
  w.key("kind");
  vj::write_json(w, kind);
}

}  // namespace velmora_model::common
