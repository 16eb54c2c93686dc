/*
 * Splits an XML document into events, one per call to next, without copying the text. next looks
 * at the character at pos_ and picks a reader, which advances pos_ past what it consumed only when
 * it succeeds. Start tags push the offset of their name on open_, and end tags must match the
 * latest one. The events are views into the document, which must outlive them, and an error ends
 * the reading.
 */
#include "velmora/zipxml/xml_reader.h"

#include <cstring>

#include "attribute_scan.h"

namespace velmora_zipxml::xml {
namespace {

using detail::is_xml_space;

bool is_name_start(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Every byte from 0x80 up is accepted, so names in UTF-8 pass without being decoded.
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}
bool is_name_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return is_name_start(c) || (u >= '0' && u <= '9') || u == '-' || u == '.';
}

std::size_t name_end(std::string_view s, std::size_t i) {
  while (i < s.size() && is_name_char(s[i])) ++i;
  return i;
}

// Needs at <= s.size(), or the unsigned subtraction wraps.
bool starts_with(std::string_view s, std::size_t at, std::string_view prefix) {
  return s.size() - at >= prefix.size() && s.compare(at, prefix.size(), prefix) == 0;
}

}  // namespace

std::string_view Tag::local_name() const {
  // "w:p" gives "p"; a name without a colon is returned whole.
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::vector<Attribute> Tag::attributes() const {
  std::vector<Attribute> out;
  // The attributes are scanned on demand from the raw text of the tag, so each call repeats the
  // work.
  detail::AttributeScanner scan(attrs);
  Attribute a;
  while (scan.next(a)) out.push_back(a);
  return out;
}

Event XmlReader::fail(std::string message) {
  done_ = true;
  // pos_ still stands at the start of the failed construct, so that is the byte reported. The
  // event's text points at error_, which stays unchanged because done_ keeps next from reading on.
  error_ = std::move(message) + " at byte " + std::to_string(pos_);
  return Event{EventKind::Error, {}, error_};
}

Event XmlReader::next() {
  if (done_ || pos_ >= doc_.size()) {
    done_ = true;
    return Event{};
  }
  const char c = doc_[pos_];
  if (c == '<') return read_markup();
  if (c == '&') return read_reference();
  return read_text();
}

// Stops before the next '<' or '&', so "ab&amp;c<d>" yields the text "ab", the reference "amp" and
// the text "c". The text is never empty, because next comes here only for another character.
Event XmlReader::read_text() {
  const char* begin = doc_.data() + pos_;
  const std::size_t n = doc_.size() - pos_;
  const void* lt = std::memchr(begin, '<', n);
  const std::size_t until_lt = lt ? static_cast<const char*>(lt) - begin : n;
  // Searches only up to the '<', so the rest of the document is not scanned for a distant '&'.
  const void* amp = std::memchr(begin, '&', until_lt);
  const std::size_t len = amp ? static_cast<const char*>(amp) - begin : until_lt;
  pos_ += len;
  return Event{EventKind::Text, {}, std::string_view(begin, len)};
}

// Returns the name between '&' and ';' unresolved: "&#65;" gives "#65". Whitespace, '<', another
// '&' or the end of the document before the ';' is an error, so a bare "a & b" fails.
Event XmlReader::read_reference() {
  std::size_t i = pos_ + 1;
  while (i < doc_.size() && doc_[i] != ';' && doc_[i] != '<' && doc_[i] != '&' && !is_xml_space(doc_[i])) ++i;
  if (i >= doc_.size() || doc_[i] != ';') return fail("unterminated reference");
  if (i == pos_ + 1) return fail("empty reference");
  const std::string_view name = doc_.substr(pos_ + 1, i - pos_ - 1);
  pos_ = i + 1;
  return Event{EventKind::GeneralRef, {}, name};
}

Event XmlReader::read_markup() {
  if (starts_with(doc_, pos_, "</")) return read_tag(true);
  if (starts_with(doc_, pos_, "<!")) return read_special();
  if (starts_with(doc_, pos_, "<?")) return read_processing();
  return read_tag(false);
}

// open_ holds offsets, so the open name is read from the document again. The offset is popped only
// on a match, and an end tag with nothing open fails.
bool XmlReader::check_end(std::string_view name) {
  if (open_.empty()) return false;
  const std::size_t start = open_.back();
  const std::string_view open_name = doc_.substr(start, name_end(doc_, start) - start);
  if (open_name != name) return false;
  open_.pop_back();
  return true;
}

Event XmlReader::read_tag(bool closing) {
  const std::size_t name_begin = pos_ + (closing ? 2 : 1);
  if (name_begin >= doc_.size() || !is_name_start(doc_[name_begin])) return fail("invalid tag name");
  const std::size_t name_stop = name_end(doc_, name_begin);
  const std::string_view name = doc_.substr(name_begin, name_stop - name_begin);
  if (closing) {
    std::size_t i = name_stop;
    while (i < doc_.size() && is_xml_space(doc_[i])) ++i;
    // Whitespace may follow the name, as in "</a >", but nothing else.
    if (i >= doc_.size() || doc_[i] != '>') return fail("malformed end tag");
    if (!check_end(name)) return fail("end tag </" + std::string(name) + "> does not match its start tag");
    pos_ = i + 1;
    return Event{EventKind::End, Tag{name, {}}, {}};
  }
  if (name_stop >= doc_.size()) return fail("unterminated tag");
  const char after = doc_[name_stop];
  if (!is_xml_space(after) && after != '/' && after != '>') return fail("invalid character in tag name");
  std::size_t i = name_stop;
  // Within quotes a '>' or '<' is ordinary data, so <a b="x>y"> ends at its last character.
  char quote = 0;
  for (; i < doc_.size(); ++i) {
    const char c = doc_[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      break;
    } else if (c == '<') {
      return fail("'<' inside a tag");
    }
  }
  if (i >= doc_.size()) return fail("unterminated tag");
  // The '/' must stand right before the '>': <a b="x/"> is a start tag, because a quote comes
  // between them.
  const bool empty = doc_[i - 1] == '/' && i - 1 >= name_stop;
  const std::size_t attrs_end = empty ? i - 1 : i;
  const Tag tag{name, doc_.substr(name_stop, attrs_end - name_stop)};
  pos_ = i + 1;
  // Returned before the push below, since no end tag will follow to pop the name.
  if (empty) return Event{EventKind::Empty, tag, {}};
  open_.push_back(name_begin);
  return Event{EventKind::Start, tag, {}};
}

Event XmlReader::read_special() {
  if (starts_with(doc_, pos_, "<!--")) {
    // The search begins behind the opening marker, so "<!-->" does not close itself.
    const std::size_t close = doc_.find("-->", pos_ + 4);
    if (close == std::string_view::npos) return fail("unterminated comment");
    const std::string_view text = doc_.substr(pos_ + 4, close - pos_ - 4);
    pos_ = close + 3;
    return Event{EventKind::Comment, {}, text};
  }
  if (starts_with(doc_, pos_, "<![CDATA[")) {
    const std::size_t close = doc_.find("]]>", pos_ + 9);
    if (close == std::string_view::npos) return fail("unterminated CDATA section");
    // Handed on as it stands: '<' and '&' in here start neither tags nor references.
    const std::string_view text = doc_.substr(pos_ + 9, close - pos_ - 9);
    pos_ = close + 3;
    return Event{EventKind::CData, {}, text};
  }
  if (starts_with(doc_, pos_, "<!DOCTYPE")) {
    // One event up to the '>' that closes the declaration: quoted strings, comments and the
    // bracketed internal subset are passed over without interpreting anything in them.
    std::size_t i = pos_ + 9;
    char quote = 0;
    // Counts open brackets, so a '>' that ends a declaration inside the subset does not end the
    // DOCTYPE.
    std::size_t depth = 0;
    while (i < doc_.size()) {
      const char c = doc_[i];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (depth > 0 && starts_with(doc_, i, "<!--")) {
        const std::size_t close = doc_.find("-->", i + 4);
        if (close == std::string_view::npos) break;
        // Lands on the '>' of "-->", and the increment at the end of the loop steps past it.
        // Skipping the comment whole keeps an apostrophe in it from opening a string.
        i = close + 2;
      } else if (c == '[') {
        ++depth;
      } else if (c == ']') {
        // A stray ']' is ignored, since lowering the unsigned depth below 0 would wrap it.
        if (depth > 0) --depth;
      } else if (c == '>' && depth == 0) {
        const std::string_view text = doc_.substr(pos_ + 9, i - pos_ - 9);
        pos_ = i + 1;
        return Event{EventKind::DocType, {}, text};
      }
      ++i;
    }
    return fail("unterminated DOCTYPE declaration");
  }
  return fail("unknown markup declaration");
}

Event XmlReader::read_processing() {
  // Starting behind "<?" keeps its '?' from serving as the closing one in "<?>".
  const std::size_t close = doc_.find("?>", pos_ + 2);
  if (close == std::string_view::npos) return fail("unterminated processing instruction");
  const std::size_t target_begin = pos_ + 2;
  if (target_begin >= close || !is_name_start(doc_[target_begin])) return fail("invalid processing instruction target");
  const std::size_t target_end = name_end(doc_, target_begin);
  const std::string_view text = doc_.substr(target_begin, close - target_begin);
  // The whole target must be "xml"; "xml-stylesheet" is one longer name and stays a PI. The
  // position in the document is not considered, and the text includes the target.
  const bool declaration = doc_.substr(target_begin, target_end - target_begin) == "xml";
  pos_ = close + 2;
  return Event{declaration ? EventKind::Decl : EventKind::PI, {}, text};
}

}  // namespace velmora_zipxml::xml
