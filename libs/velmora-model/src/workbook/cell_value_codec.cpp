// The JSON form of a cell value: an object tagged by "type" anywhere in it, or an array
// whose first element is the tag. From text the tag is read first and the other members are
// held as buffered content, then read as the variant's one field; trees are read in place.
#include "velmora/model/workbook/workbook_codecs.h"

#include <cmath>

namespace velmora_json {
namespace {

using velmora_model::calc::CellError;
using velmora_model::calc::CellValue;

constexpr std::string_view kTypeKey = "type";
constexpr std::array<std::string_view, 5> kTags = {"empty", "number", "text", "bool", "error"};
constexpr std::array<std::string_view, 5> kVariantNames = {
    "", "struct variant CellValue::Number", "struct variant CellValue::Text",
    "struct variant CellValue::Bool", "struct variant CellValue::Error"};

// Where the value came from decides one message: an over-long array form.
enum class Source { Text, Content, Value };

template <class Tag>
Status read_field(std::size_t variant, const BasicTree<Tag>& item, CellValue& out) {
  switch (variant) {
    case 1: {
      double d = 0;
      VJ_TRY(Codec<double>::read(item, d));
      out = CellValue::from_number(d);
      return ok();
    }
    case 2: {
      std::string s;
      VJ_TRY(Codec<std::string>::read(item, s));
      out = CellValue::from_text(std::move(s));
      return ok();
    }
    case 3: {
      bool b = false;
      VJ_TRY(Codec<bool>::read(item, b));
      out = CellValue::from_bool(b);
      return ok();
    }
    default: {
      CellError e = CellError::Div0;
      VJ_TRY(Codec<CellError>::read(item, e));
      out = CellValue::from_error(e);
      return ok();
    }
  }
}

// The variant's record from the members of an object (the tag among them or not): Empty takes
// nothing; the others take "v" (or "code" for an error) once and ignore every other member.
template <class Tag>
Status decode_members(std::size_t variant, const BasicTree<Tag>& object, CellValue& out) {
  if (variant == 0) {
    out = CellValue();
    return ok();
  }
  const std::string_view name = variant == 4 ? "code" : "v";
  bool seen = false;
  for (const auto& [key, item] : object.as_object()) {
    if (key != name) continue;
    if (seen) return Error(msg_duplicate_field(name));
    VJ_TRY(read_field(variant, item, out));
    seen = true;
  }
  if (!seen) return Error(msg_missing_field(name));
  return ok();
}

// The variant's record from the array elements after the tag.
template <class Tag>
Status decode_elements(std::size_t variant, const typename BasicTree<Tag>::Array& items,
                       std::size_t first, Source source, CellValue& out) {
  if (variant == 0) {
    out = CellValue();
    return ok();
  }
  const std::size_t count = items.size() - first;
  if (count == 0) {
    return Error(msg_invalid_length(0, with_elements(kVariantNames[variant], 1)));
  }
  VJ_TRY(read_field(variant, items[first], out));
  if (count > 1) {
    return Error(msg_invalid_length(count, source == Source::Value
                                               ? std::string("fewer elements in array")
                                               : elements_in_sequence(1)));
  }
  return ok();
}

// Trees are read in place: the tag first (over all members, so a bad or repeated tag is
// reported before any field), then the variant's field.
template <class Tag>
Status read_tree(const BasicTree<Tag>& v, Source source, CellValue& out) {
  if (v.is_object()) {
    bool have_tag = false;
    std::size_t variant = 0;
    for (const auto& [key, item] : v.as_object()) {
      if (key != kTypeKey) continue;
      if (have_tag) return Error(msg_duplicate_field(kTypeKey));
      VJ_TRY(read_variant_tag(item, kTags, variant));
      have_tag = true;
    }
    if (!have_tag) return Error(msg_missing_field(kTypeKey));
    return decode_members(variant, v, out);
  }
  if (v.is_array()) {
    const auto& items = v.as_array();
    if (items.empty()) return Error(msg_missing_field(kTypeKey));
    std::size_t variant = 0;
    VJ_TRY(read_variant_tag(items[0], kTags, variant));
    return decode_elements<Tag>(variant, items, 1, source, out);
  }
  return Error(msg_invalid_type(v.unexpected(), Codec<CellValue>::expecting));
}

// The bytes the compact writer gives, matched as they stand around the reads of the value
// itself. False for anything else, with the reader somewhere inside.
bool read_written(Reader& r, CellValue& out) {
  if (r.peek() != '{' || !r.enter().ok()) return false;
  if (r.take("{\"type\":\"number\",\"v\":")) {
    Number n;
    if (!r.read_number(n, "f64").ok()) return false;
    out = CellValue::from_number(n.as_f64());
  } else if (r.take("{\"type\":\"text\",\"v\":")) {
    std::string text;
    if (!r.read_string(text).ok()) return false;
    out = CellValue::from_text(std::move(text));
  } else if (r.take("{\"type\":\"empty\"")) {
    out = CellValue();
  } else if (r.take("{\"type\":\"bool\",\"v\":")) {
    bool b = false;
    if (!r.read_bool(b).ok()) return false;
    out = CellValue::from_bool(b);
  } else {
    return false;
  }
  if (!r.take("}")) return false;
  r.leave();
  return true;
}

// The form every writer gives, {"type":"<tag>"} or {"type":"<tag>","v"|"code":<value>}, read
// without holding the members. False for anything else, with the reader somewhere inside.
bool read_plain(Reader& r, CellValue& out) {
  if (r.peek_ws() != '{' || !r.enter().ok()) return false;
  r.eat();
  bool first = true;
  std::string_view key;
  auto more = r.next_key(key, first);
  if (!more.ok() || !more.value() || key != kTypeKey || !r.colon().ok()) return false;
  std::string_view tag;
  if (!r.read_str(tag).ok()) return false;
  std::size_t variant = 0;
  while (variant < kTags.size() && kTags[variant] != tag) ++variant;
  if (variant == kTags.size()) return false;
  CellValue value;
  if (variant != 0) {
    more = r.next_key(key, first);
    if (!more.ok() || !more.value() || key != (variant == 4 ? "code" : "v") || !r.colon().ok()) return false;
    switch (variant) {
      case 1: {
        Number n;
        if (!r.read_number(n, "f64").ok()) return false;
        value = CellValue::from_number(n.as_f64());
        break;
      }
      case 2: {
        std::string text;
        if (!r.read_string(text).ok()) return false;
        value = CellValue::from_text(std::move(text));
        break;
      }
      case 3: {
        bool b = false;
        if (!r.read_bool(b).ok()) return false;
        value = CellValue::from_bool(b);
        break;
      }
      default: {
        std::string_view name;
        if (!r.read_str(name).ok()) return false;
        std::size_t code = 0;
        while (code < velmora_model::calc::kCellErrorNames.size() && velmora_model::calc::kCellErrorNames[code] != name) ++code;
        if (code == velmora_model::calc::kCellErrorNames.size()) return false;
        value = CellValue::from_error(static_cast<CellError>(code));
        break;
      }
    }
  }
  r.leave();
  if (!r.end_object().ok()) return false;
  out = std::move(value);
  return true;
}

}  // namespace

Status Codec<CellValue>::read(Reader& r, CellValue& out) {
  const Reader::Mark start = r.mark();
  CellValue value;
  if (read_written(r, value)) {
    out = std::move(value);
    return ok();
  }
  r.reset(start);
  if (read_plain(r, out)) return ok();
  r.reset(start);
  Tagged t;
  VJ_TRY(read_tagged(r, kTypeKey, kTags, expecting, t));
  // Faults in the held members carry no position; the enclosing record locates them.
  if (t.rest.is_object()) return decode_members(t.variant, t.rest, out);
  return decode_elements<ContentTag>(t.variant, t.rest.as_array(), 0, Source::Text, out);
}

Status Codec<CellValue>::read(const Value& v, CellValue& out) {
  return read_tree(v, Source::Value, out);
}

Status Codec<CellValue>::read(const Content& v, CellValue& out) {
  return read_tree(v, Source::Content, out);
}

void Codec<CellValue>::write(Writer& w, const CellValue& v) {
  w.begin_object();
  w.key(kTypeKey);
  switch (v.kind()) {
    case CellValue::Kind::Empty:
      w.string("empty");
      break;
    case CellValue::Kind::Number:
      if (std::isfinite(v.number())) {
        w.string("number");
        w.key("v");
        w.f64(v.number());
      } else {
        // No spelling in JSON would read back; the value is stored as #NUM!.
        w.string("error");
        w.key("code");
        w.string("num");
      }
      break;
    case CellValue::Kind::Text:
      w.string("text");
      w.key("v");
      w.string(v.text());
      break;
    case CellValue::Kind::Bool:
      w.string("bool");
      w.key("v");
      w.boolean(v.boolean());
      break;
    case CellValue::Kind::Error:
      w.string("error");
      w.key("code");
      w.string(velmora_model::calc::cell_error_name(v.error()));
      break;
  }
  w.end_object();
}

}  // namespace velmora_json
