// The fast path of listing: a snapshot's entry is read, its document only scanned.
#include "velmora/core/recovery.h"

#include <array>

#include "json_scan.h"
#include "record_codecs.h"

namespace velmora_core::recovery {

namespace {

using detail::JsonScanner;

// The file's outer object and the envelope are open around the payload.
constexpr int kAroundPayload = 2;

bool is_kind_name(std::string_view name) {
  return name == "writer" || name == "calc" || name == "slides" || name == "pdf";
}

// The envelope's "kind": a name as a string, or {"name": null}.
bool scan_kind(JsonScanner& s) {
  std::string name;
  int c = s.peek_ws();
  if (c == '"') return s.read_string(name) && is_kind_name(name);
  if (c != '{' || !s.consume('{') || !s.read_string(name) || !is_kind_name(name) || !s.consume(':'))
    return false;
  if (s.peek_ws() != 'n' || !s.skip_value()) return false;  // only null is a unit
  return s.consume('}');
}

// {"kind": ..., "payload": ...} in any order with other keys skipped, or [kind, payload].
bool scan_envelope(JsonScanner& s) {
  int c = s.peek_ws();
  if (c == '[') {
    s.consume('[');
    if (!scan_kind(s) || !s.consume(',') || !s.skip_value(kAroundPayload)) return false;
    return s.consume(']');
  }
  if (c != '{') return false;
  s.consume('{');
  bool kind = false, payload = false;
  if (s.consume('}')) return false;
  std::string key;
  do {
    if (!s.read_string(key) || !s.consume(':')) return false;
    if (key == "kind") {
      if (kind || !scan_kind(s)) return false;
      kind = true;
    } else if (key == "payload") {
      if (payload || !s.skip_value(kAroundPayload)) return false;
      payload = true;
    } else if (!s.skip_value(kAroundPayload)) {
      return false;
    }
  } while (s.consume(','));
  return s.consume('}') && kind && payload;
}

// The entry's text, or nothing when the value is not well-formed.
std::optional<std::string_view> scan_entry_text(JsonScanner& s, std::string_view text) {
  s.peek_ws();
  size_t start = s.offset();
  if (!s.skip_value(1)) return std::nullopt;
  return text.substr(start, s.offset() - start);
}

}  // namespace

std::optional<RecoveryEntry> scan_stored_recovery(std::string_view text) {
  JsonScanner s(text);
  std::optional<std::string_view> entry_text;
  bool document = false;
  int c = s.peek_ws();
  if (c == '[') {
    s.consume('[');
    entry_text = scan_entry_text(s, text);
    if (!entry_text || !s.consume(',') || !scan_envelope(s) || !s.consume(']')) return std::nullopt;
    document = true;
  } else if (c == '{') {
    s.consume('{');
    std::string key;
    if (!s.consume('}')) {
      do {
        if (!s.read_string(key) || !s.consume(':')) return std::nullopt;
        if (key == "entry") {
          if (entry_text) return std::nullopt;
          entry_text = scan_entry_text(s, text);
          if (!entry_text) return std::nullopt;
        } else if (key == "document") {
          if (document || !scan_envelope(s)) return std::nullopt;
          document = true;
        } else if (!s.skip_value(1)) {
          return std::nullopt;
        }
      } while (s.consume(','));
      if (!s.consume('}')) return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  if (!entry_text || !document || !s.at_end_after_ws()) return std::nullopt;
  auto entry = detail::parse_recovery_entry(*entry_text);
  if (!entry.ok()) return std::nullopt;
  return std::move(entry).value();
}

}  // namespace velmora_core::recovery
