// XmlReader: a pull tokenizer over one XML part held in memory. Every piece of markup is its
// own event, and every event is a view into the part:
//   - `<a>` Start, `</a>` End, `<a/>` Empty (one event, not a start and an end);
//   - character data as Text, split at each `&name;`, which is a GeneralRef event of its own
//     (decode with xml_utils::decode_text and xml_utils::decode_general_ref);
//   - CData, Comment, Decl (`<?xml …?>`), PI, and DocType: the whole DOCTYPE is one event, so
//     no entity is ever defined or expanded.
// End tags are checked against their start tags. The first syntax error ends the pass with an
// Error event (and Eof after it); nothing recurses, so deep nesting costs only a stack of
// offsets.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora_zipxml::xml {

enum class EventKind { Start, End, Empty, Text, CData, Comment, Decl, PI, DocType, GeneralRef, Eof, Error };

// One attribute of a tag as written. `malformed`: no "=", no quoted value or no name;
// `repeated`: its qualified name already appeared earlier in the tag.
struct Attribute {
  std::string_view name;
  std::string_view raw_value;  // between the quotes, nothing decoded
  bool malformed = false;
  bool repeated = false;
};

// The name and attribute text of a start, empty or end tag.
struct Tag {
  std::string_view name;   // qualified name, e.g. "w:p"
  std::string_view attrs;  // the text after the name, up to (not including) "/>" or ">"

  // The part after the last ":".
  std::string_view local_name() const;
  // The attributes in document order, repeated names marked (checked in linear time).
  std::vector<Attribute> attributes() const;
};

struct Event {
  EventKind kind = EventKind::Eof;
  // Start/End/Empty: the tag. Other kinds leave it empty.
  Tag tag;
  // Text, CData, Comment: the content; GeneralRef: the name between "&" and ";"; Decl, PI:
  // the text between "<?" and "?>"; DocType: the text between "<!DOCTYPE" and the final ">";
  // Error: the error's description.
  std::string_view text;
};

class XmlReader {
 public:
  explicit XmlReader(std::string_view document) : doc_(document) {}

  // The next event; Eof at the end and for ever after an Error.
  Event next();

  // Ends the element whose Start was the last event, the caller having read its content and
  // end tag from the text itself: reading goes on at `after_end_tag`. The caller vouches that
  // the text in between is character data and whole elements that would read without error
  // and that it closes that element; nothing of it is checked here.
  void close_read_element(std::size_t after_end_tag) {
    if (!open_.empty()) open_.pop_back();
    pos_ = after_end_tag;
  }

  // Reading goes on at `after`, the caller having read whole elements and character data up
  // to there from the text itself, vouching for them as for close_read_element.
  void skip_read(std::size_t after) { pos_ = after; }

  // Byte offset where the next event starts (for Error, where the fault was found).
  std::size_t position() const { return pos_; }
  // How many elements are open (started and not yet ended).
  std::size_t open_elements() const { return open_.size(); }
  // The description of the syntax error met, with its byte offset; empty while there is none.
  const std::string& error() const { return error_; }

 private:
  Event fail(std::string message);
  Event read_markup();
  Event read_tag(bool closing);
  Event read_special();  // "<!…"
  Event read_processing();  // "<?…"
  Event read_text();
  Event read_reference();
  bool check_end(std::string_view name);

  std::string_view doc_;
  std::size_t pos_ = 0;
  bool done_ = false;
  std::string error_;
  // Start offsets of the names of the open elements.
  std::vector<std::size_t> open_;
};

}  // namespace velmora_zipxml::xml

namespace velmora_zipxml {
using xml::Event;
using xml::EventKind;
using xml::Tag;
using xml::XmlReader;
}  // namespace velmora_zipxml
