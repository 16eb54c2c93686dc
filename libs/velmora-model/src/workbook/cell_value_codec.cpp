// The JSON form of a cell value: an object tagged by "type" anywhere in it, or an array
// whose first element is the tag. The tag is read first; the other members are held as
// buffered content and then read as the variant's one field.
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

Status read_tag_text(Reader& r, std::size_t& index) {
  std::string_view name;
  VJ_TRY(r.read_str(name, "variant identifier"));
  auto found = variant_index(kTags, name);
  if (!found.ok()) return r.locate(std::move(found).error());
  index = *found;
  return ok();
}

// The array form from text: the tag, then every further element held as content. An empty
// array lacks its tag, so it fails like an object without one.
Status tagged_elements(Reader& r, Tagged& out) {
  bool first = true;
  VJ_TRY_ASSIGN(bool more, r.next_element(first));
  if (!more) return Error(msg_missing_field(kTypeKey));
  VJ_TRY(read_tag_text(r, out.variant));
  Content::Array rest;
  for (;;) {
    VJ_TRY_ASSIGN(more, r.next_element(first));
    if (!more) break;
    rest.emplace_back();
    VJ_TRY(r.read_content(rest.back()));
  }
  out.rest = Content(std::move(rest));
  return ok();
}

// The tag of a tree: a string; in buffered content also the variant's number.
template <class Tag>
Status tree_tag(const BasicTree<Tag>& tag, std::size_t& index) {
  if (tag.is_string()) {
    VJ_TRY_ASSIGN(index, variant_index(kTags, tag.as_string()));
    return ok();
  }
  if constexpr (!BasicTree<Tag>::kSortedKeys) {
    if (tag.kind() == BasicTree<Tag>::Kind::U64) {
      if (tag.as_u64() < kTags.size()) {
        index = static_cast<std::size_t>(tag.as_u64());
        return ok();
      }
      return Error(msg_invalid_value(Unexpected::unsigned_int(tag.as_u64()),
                                     "variant index 0 <= i < 5"));
    }
  }
  return Error(msg_invalid_type(tag.unexpected(), "variant identifier"));
}

template <class Tag>
Status tagged_tree(const BasicTree<Tag>& v, Tagged& out) {
  if (v.is_object()) {
    bool have_tag = false;
    Content::Object rest;
    for (const auto& [key, item] : v.as_object()) {
      if (key == kTypeKey) {
        if (have_tag) return Error(msg_duplicate_field(kTypeKey));
        VJ_TRY(tree_tag(item, out.variant));
        have_tag = true;
        continue;
      }
      if constexpr (BasicTree<Tag>::kSortedKeys)
        rest.emplace_back(key, to_content(item));
      else
        rest.emplace_back(key, item);
    }
    if (!have_tag) return Error(msg_missing_field(kTypeKey));
    out.rest = Content(std::move(rest));
    return ok();
  }
  if (v.is_array()) {
    const auto& items = v.as_array();
    if (items.empty()) return Error(msg_missing_field(kTypeKey));
    VJ_TRY(tree_tag(items[0], out.variant));
    Content::Array rest;
    rest.reserve(items.size() - 1);
    for (std::size_t i = 1; i < items.size(); ++i) {
      if constexpr (BasicTree<Tag>::kSortedKeys)
        rest.push_back(to_content(items[i]));
      else
        rest.push_back(items[i]);
    }
    out.rest = Content(std::move(rest));
    return ok();
  }
  return Error(msg_invalid_type(v.unexpected(), Codec<CellValue>::expecting));
}

Status read_field(std::size_t variant, const Content& item, CellValue& out) {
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

// The held members as the variant's record: Empty takes nothing; the others take "v" (or
// "code" for an error) once, ignoring other members.
Status decode(const Tagged& t, Source source, CellValue& out) {
  if (t.variant == 0) {
    out = CellValue();
    return ok();
  }
  const std::string_view name = t.variant == 4 ? "code" : "v";
  if (t.rest.is_object()) {
    bool seen = false;
    for (const auto& [key, item] : t.rest.as_object()) {
      if (key != name) continue;
      if (seen) return Error(msg_duplicate_field(name));
      VJ_TRY(read_field(t.variant, item, out));
      seen = true;
    }
    if (!seen) return Error(msg_missing_field(name));
    return ok();
  }
  const auto& items = t.rest.as_array();
  if (items.empty()) {
    return Error(msg_invalid_length(0, with_elements(kVariantNames[t.variant], 1)));
  }
  VJ_TRY(read_field(t.variant, items[0], out));
  if (items.size() > 1) {
    return Error(msg_invalid_length(items.size(), source == Source::Value
                                                      ? std::string("fewer elements in array")
                                                      : elements_in_sequence(1)));
  }
  return ok();
}

}  // namespace

Status Codec<CellValue>::read(Reader& r, CellValue& out) {
  int c = r.peek_ws();
  Tagged t;
  if (c == '[') {
    VJ_TRY(r.enter());
    r.eat();
    Status st = tagged_elements(r, t);
    r.leave();
    if (!st.ok()) return r.fail_array(std::move(st).error());
    VJ_TRY(r.end_array());
  } else {
    VJ_TRY(read_tagged(r, kTypeKey, kTags, expecting, t));
  }
  // Faults in the held members carry no position; the enclosing record locates them.
  return decode(t, Source::Text, out);
}

Status Codec<CellValue>::read(const Value& v, CellValue& out) {
  Tagged t;
  VJ_TRY(tagged_tree(v, t));
  return decode(t, Source::Value, out);
}

Status Codec<CellValue>::read(const Content& v, CellValue& out) {
  Tagged t;
  VJ_TRY(tagged_tree(v, t));
  return decode(t, Source::Content, out);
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
