#include "qpdf_io/file_update.h"

#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "qpdf_io/update_encryption.h"
#include "sign/file_tail.h"

namespace velmora_pdf::update {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether the section the file's last "startxref" names is a stream ("N G obj") rather than a
// table ("xref").
bool section_is_stream(std::string_view bytes, std::size_t at) {
  while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
  return at < bytes.size() && is_digit(bytes[at]);
}

std::uint64_t parse_offset(std::string_view digits) {
  std::uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

}  // namespace

std::string ObjectNumber::ref() const { return std::to_string(number) + " " + std::to_string(generation) + " R"; }

FileUpdate::FileUpdate(std::string_view bytes, QpdfFile& file) : bytes_(bytes), file_(file) {
  xref_ = file_.pdf->getXRefTable();
  std::uint32_t size = 0;
  QPDFObjectHandle declared = file_.pdf->getTrailer().getKey("/Size");
  if (declared.isInteger() && declared.getIntValue() > 0 && declared.getIntValue() < (1LL << 31))
    size = static_cast<std::uint32_t>(declared.getIntValue());
  if (!xref_.empty()) size = std::max<std::uint32_t>(size, static_cast<std::uint32_t>(xref_.rbegin()->first.getObj()) + 1);
  next_ = std::max<std::uint32_t>(size, 1);
}

void FileUpdate::reuse(std::vector<ObjectNumber> numbers) {
  std::sort(numbers.begin(), numbers.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
  reuse_.assign(numbers.begin(), numbers.end());
}

ObjectNumber FileUpdate::allocate() {
  if (!reuse_.empty()) {
    ObjectNumber n = reuse_.front();
    reuse_.pop_front();
    return n;
  }
  return {next_++, 0};
}

void FileUpdate::add(ObjectNumber number, std::string body) {
  objects_.push_back({number.number, number.generation, std::move(body)});
}

void FileUpdate::add_signature_value(ObjectNumber number, std::string body) {
  signature_value_ = number.number;
  add(number, std::move(body));
}

bool FileUpdate::in_file(QPDFObjectHandle object) const {
  return object.isIndirect() && xref_.count(object.getObjGen()) > 0;
}

void FileUpdate::replace(QPDFObjectHandle object, std::string body) {
  const QPDFObjGen og = object.getObjGen();
  add({static_cast<std::uint32_t>(og.getObj()), static_cast<std::uint16_t>(og.getGen())}, std::move(body));
}

std::string FileUpdate::dictionary_with(QPDFObjectHandle dictionary, std::initializer_list<std::string_view> removed,
                                        std::string_view extra) {
  QPDFObjectHandle copy = dictionary.shallowCopy();
  for (std::string_view key : removed) copy.removeKey(std::string(key));
  std::string text = copy.unparseResolved();
  // "<< ... >>": the new entries go in before the closing brackets.
  text.resize(text.size() - 2);
  if (!text.empty() && text.back() != ' ') text.push_back(' ');
  text.append(extra);
  text.append(" >>");
  return text;
}

PageFrame FileUpdate::frame(QPDFObjectHandle page) {
  QPDFPageObjectHelper helper(page);
  auto normal = [](QPDFObjectHandle::Rectangle r) {
    return UserRect{std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx), std::max(r.lly, r.ury)};
  };
  UserRect box{0, 0, 612, 792};
  QPDFObjectHandle media = helper.getMediaBox(false);
  if (media.isRectangle()) box = normal(media.getArrayAsRectangle());
  // Viewers show the crop box clipped to the media box, and the media box where they do not meet.
  QPDFObjectHandle crop = helper.getCropBox(false, false);
  if (crop.isRectangle()) {
    const UserRect c = normal(crop.getArrayAsRectangle());
    const UserRect clipped{std::max(c.x1, box.x1), std::max(c.y1, box.y1), std::min(c.x2, box.x2), std::min(c.y2, box.y2)};
    if (clipped.x2 > clipped.x1 && clipped.y2 > clipped.y1) box = clipped;
  }
  int rotation = 0;
  QPDFObjectHandle rotate = helper.getAttribute("/Rotate", false);
  if (rotate.isInteger()) rotation = static_cast<int>(rotate.getIntValue() % 360);
  return PageFrame(box, rotation);
}

bool FileUpdate::set_annotations(QPDFObjectHandle page, const std::vector<std::string>& entries) {
  std::string array = "[";
  for (const auto& e : entries) array.append(e).push_back(' ');
  if (array.size() > 1) array.pop_back();
  array.push_back(']');
  QPDFObjectHandle annots = page.getKey("/Annots");
  if (annots.isIndirect() && annots.isArray() && in_file(annots)) {
    replace(annots, array);
    return true;
  }
  if (!in_file(page)) return false;
  replace(page, dictionary_with(page, {"/Annots"}, entries.empty() ? "" : "/Annots " + array));
  return true;
}

std::string FileUpdate::finish() {
  for (const ObjectNumber& left : reuse_) add(left, "null");
  reuse_.clear();

  QPDFObjectHandle trailer = file_.pdf->getTrailer();
  UpdateTrailer t;
  t.root = trailer.getKey("/Root").unparse();
  if (QPDFObjectHandle info = trailer.getKey("/Info"); !info.isNull()) t.info = info.unparse();
  if (QPDFObjectHandle id = trailer.getKey("/ID"); id.isArray()) t.id = id.unparse();
  // Readers take the encryption from the last trailer: without it they would read the file's
  // own objects as plain.
  if (QPDFObjectHandle encrypt = trailer.getKey("/Encrypt"); !encrypt.isNull()) {
    t.encrypt = encrypt.isIndirect() ? encrypt.unparse() : encrypt.unparseResolved();
    const auto found = encryption_of(*file_.pdf);
    if (!found.writable) throw std::runtime_error("the file's encryption cannot be written");
    if (found.encryption) {
      for (NewObject& o : objects_)
        o.body = found.encryption->encrypt_body(o.number, o.generation, o.body, signature_value_ == o.number);
    }
  }
  t.size = next_;

  const auto last = sign::detail::last_startxref_offsets(bytes_, {bytes_.size()}).front();
  if (!damaged(*file_.pdf) && last) {
    t.prev = parse_offset(*last);
    t.stream = section_is_stream(bytes_, file_.header + *t.prev);
  } else {
    // The file's own sections cannot be trusted: this one lists every object as qpdf found it.
    for (const auto& [og, entry] : xref_) {
      Located l;
      l.number = static_cast<std::uint32_t>(og.getObj());
      l.generation = static_cast<std::uint16_t>(og.getGen());
      if (entry.getType() == 2) {
        l.compressed = true;
        l.offset = static_cast<std::uint64_t>(entry.getObjStreamNumber());
        l.index = static_cast<std::uint32_t>(entry.getObjStreamIndex());
        t.stream = true;
      } else if (entry.getType() == 1) {
        l.offset = static_cast<std::uint64_t>(entry.getOffset());
      } else {
        continue;
      }
      t.existing.push_back(l);
    }
  }
  std::string out;
  std::string update = write_update(bytes_, file_.header, objects_, t);
  out.reserve(bytes_.size() + update.size());
  out.append(bytes_).append(update);
  return out;
}

}  // namespace velmora_pdf::update
