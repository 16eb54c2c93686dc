/*
 * Replaces this program's annotation objects in a PDF through one update, and reads their stored
 * records back. Both entry points open the file with qpdf and run the inner write or read through
 * guarded. Writing first sorts each page's list into foreign entries to keep and own ones to drop,
 * then draws the new annotations, and only after that hands the old object numbers to the update
 * and adds objects. The /IT name ties the two directions together, since is_ours knows an
 * annotation by it.
 */
#include "qpdf_io/annotation_update.h"

#include <map>
#include <optional>
#include <set>

#include "update/annotation_drawing.h"
#include "qpdf_io/appearance_writer.h"
#include "qpdf_io/file_update.h"
#include "qpdf_io/update_encryption.h"
#include "velmora/model/pdf/pdf_json.h"

namespace velmora_pdf::update {
namespace {

// A missing /IT comes back from qpdf as null and gives false. kOurIntent is held without the slash
// that qpdf names carry, so it is put in front here.
bool is_ours(QPDFObjectHandle annotation) {
  return annotation.isDictionary() && annotation.getKey("/IT").isNameAndEquals("/" + std::string(kOurIntent));
}

// PDF generation numbers end at 65535, so they fit the 16 bits.
ObjectNumber number_of(QPDFObjectHandle object) {
  const QPDFObjGen og = object.getObjGen();
  return {static_cast<std::uint32_t>(og.getObj()), static_cast<std::uint16_t>(og.getGen())};
}

// The objects an annotation of ours brought along: its appearances and what they draw with.
void collect_owned(FileUpdate& update, QPDFObjectHandle annotation, std::set<QPDFObjGen>& owned) {
  // The set holds an object once, so a font shared by several appearances is not handed over for
  // reuse twice.
  auto take = [&](QPDFObjectHandle object) {
    if (update.in_file(object)) owned.insert(object.getObjGen());
  };
  take(annotation);
  take(annotation.getKey(std::string("/") + std::string(kRecordKey)));
  QPDFObjectHandle appearances = annotation.getKey("/AP");
  if (!appearances.isDictionary()) return;
  for (const char* state : {"/N", "/R", "/D"}) {
    QPDFObjectHandle stream = appearances.getKey(state);
    // An appearance entry may also be a dictionary of states. That is no stream and is passed
    // over; write_annotation points /N straight at a stream.
    if (!stream.isStream()) continue;
    take(stream);
    QPDFObjectHandle resources = stream.getDict().getKey("/Resources");
    if (!resources.isDictionary()) continue;
    for (const char* kind : {"/Font", "/XObject"}) {
      QPDFObjectHandle named = resources.getKey(kind);
      if (!named.isDictionary()) continue;
      for (auto& [name, object] : named.getDictAsMap()) {
        take(object);
        // AppearanceFonts::ref can give a font a shared encoding object, which the resources do
        // not name, so it is reached through the font.
        if (object.isDictionary()) take(object.getKey("/Encoding"));
      }
    }
  }
}

// Writes the annotation, its appearance and its record; the annotation's reference.
std::string num(double value) { return pdf_number(value); }

std::string write_annotation(FileUpdate& update, AppearanceFonts& fonts, const velmora_model::pdf::PdfAnnotation& a,
                             const AnnotationDrawing& d, const std::string& page) {
  // Both numbers are taken before any text is built, because the annotation has to name its
  // record.
  const ObjectNumber annotation = update.allocate();
  const ObjectNumber record = update.allocate();
  std::string json;
  // The list has exactly one element, and read drops a record with any other count.
  velmora_model::pdf::write_pdf_annotation_list_json({a}, json);
  update.add(record, stream_object("<<", json, true));
  const std::string appearance = write_appearance(update, fonts, d);
  // No /IT is written by this line itself, so is_ours finds the annotation again only if d.entries
  // carries it.
  update.add(annotation, "<< /Type /Annot /Subtype /" + d.subtype + " /Rect [" + num(d.rect.x1) + " " +
                             num(d.rect.y1) + " " + num(d.rect.x2) + " " + num(d.rect.y2) + "] /P " + page +
                             " /AP << /N " + appearance + " >> /" + std::string(kRecordKey) + " " +
                             record.ref() + " " + d.entries + " >>");
  return annotation.ref();
}

PdfResult<std::string> write(std::string_view pdf, QpdfFile& file,
                             const std::vector<velmora_model::pdf::PdfAnnotation>& annotations) {
  QPDF& q = *file.pdf;
  // A file that forbids annotating, or encrypts in a way of its own, is left as it is.
  if (q.isEncrypted() && (!q.allowModifyAnnotation() || !encryption_of(q).writable))
    return PdfError::invalid_pdf("this encrypted file keeps annotations in the annotation line only");
  std::vector<QPDFObjectHandle> pages = q.getAllPages();
  FileUpdate update(pdf, file);

  // What each page keeps of its list, and whether an earlier save left annotations of ours on it.
  std::vector<std::vector<std::string>> kept(pages.size());
  // Marks pages that must be rewritten even when they get nothing new; otherwise their lists would
  // still name the removed annotations.
  std::vector<bool> had_ours(pages.size(), false);
  std::set<QPDFObjGen> owned;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    QPDFObjectHandle list = pages[i].getKey("/Annots");
    if (!list.isArray()) continue;
    for (QPDFObjectHandle annotation : list.getArrayAsVector()) {
      if (is_ours(annotation)) {
        had_ours[i] = true;
        collect_owned(update, annotation, owned);
      } else {
        kept[i].push_back(annotation.unparse());
      }
    }
  }
  // The pointers lead into the caller's vector, which outlives this call.
  std::map<std::size_t, std::vector<std::pair<const velmora_model::pdf::PdfAnnotation*, AnnotationDrawing>>> drawn;
  for (const auto& a : annotations) {
    // Page indexes count from zero: in a file of three pages, 2 is the last one drawn and 3 is
    // skipped.
    if (a.page_index >= pages.size()) continue;
    if (auto d = draw_annotation(a, FileUpdate::frame(pages[a.page_index])))
      drawn[a.page_index].emplace_back(&a, std::move(*d));
  }
  // With nothing to take away and nothing to draw, the input bytes go back unchanged, without an
  // empty update.
  if (owned.empty() && drawn.empty()) return std::string(pdf);

  std::vector<ObjectNumber> numbers;
  for (const QPDFObjGen& og : owned) numbers.push_back(number_of(q.getObjectByObjGen(og)));
  // This comes before the first allocate, which happens in the loop below. The old objects were
  // only read up to here, while scanning.
  update.reuse(std::move(numbers));
  AppearanceFonts fonts(update);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    auto found = drawn.find(i);
    if (found == drawn.end() && !had_ours[i]) continue;
    // Kept entries stay in their order and ours follow, so a page with two foreign annotations and
    // one new one gets a list of three.
    std::vector<std::string> list = kept[i];
    if (found != drawn.end() && update.in_file(pages[i])) {
      for (const auto& [a, d] : found->second)
        list.push_back(write_annotation(update, fonts, *a, d, pages[i].unparse()));
    }
    update.set_annotations(pages[i], list);
  }
  return update.finish();
}

// Every annotation of ours raises objects, but only a readable one adds a record, so
// records.size() is at most objects. A caller can tell from the difference that records were lost.
std::optional<OwnAnnotations> read(QpdfFile& file) {
  QPDF& q = *file.pdf;
  OwnAnnotations out;
  std::vector<QPDFObjectHandle> pages = q.getAllPages();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    QPDFObjectHandle list = pages[i].getKey("/Annots");
    if (!list.isArray()) continue;
    for (QPDFObjectHandle annotation : list.getArrayAsVector()) {
      if (!is_ours(annotation)) continue;
      ++out.objects;
      QPDFObjectHandle record = annotation.getKey(std::string("/") + std::string(kRecordKey));
      if (!record.isStream()) continue;
      // A record qpdf cannot decode, or whose text is no annotation, counts as missing.
      std::string json;
      // Catching inside the loop costs this one record; an exception leaving read would lose those
      // already gathered.
      try {
        auto data = record.getStreamData(qpdf_dl_generalized);
        json.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
      } catch (const std::exception&) {
        continue;
      }
      auto parsed = velmora_model::pdf::read_pdf_annotation_list_text(json);
      if (!parsed.ok() || parsed.value().size() != 1) continue;
      // The page it stands on now: another program may have moved the pages.
      parsed.value().front().page_index = static_cast<std::uint32_t>(i);
      out.records.push_back(std::move(parsed.value().front()));
    }
  }
  return out;
}

}  // namespace

// An empty optional means the file could not be read or needs a password. A readable file without
// annotations of ours gives a value with no records and objects at zero.
std::optional<OwnAnnotations> read_annotation_objects(std::string_view pdf) {
  auto file = open_qpdf(pdf);
  if (!file.ok() || file.value().needs_password) return std::nullopt;
  // The return type is spelled out because read gives a plain optional, which has to be wrapped in
  // a PdfResult.
  auto read_all = guarded([&]() -> PdfResult<std::optional<OwnAnnotations>> { return read(file.value()); });
  if (!read_all.ok()) return std::nullopt;
  return std::move(read_all).value();
}

// Unlike reading, which folds failures into an empty optional, writing passes the error on, and a
// missing password gets its own message.
PdfResult<std::string> write_annotation_objects(std::string_view pdf,
                                                const std::vector<velmora_model::pdf::PdfAnnotation>& annotations) {
  auto file = open_qpdf(pdf);
  if (!file.ok()) return file.error();
  if (file.value().needs_password) return PdfError::invalid_pdf(std::string(kNeedsPassword));
  return guarded([&] { return write(pdf, file.value(), annotations); });
}

}  // namespace velmora_pdf::update
