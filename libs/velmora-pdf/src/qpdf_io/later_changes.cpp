#include "qpdf_io/later_changes.h"

#include <qpdf/Buffer.hh>

#include <set>
#include <vector>

namespace velmora_pdf::update {
namespace {

using ObjectSet = std::set<QPDFObjGen>;

// Every indirect object reachable from `start` through any key but `skip`.
void reach(QPDFObjectHandle start, std::initializer_list<const char*> skip, ObjectSet& seen) {
  std::vector<QPDFObjectHandle> stack{start};
  while (!stack.empty()) {
    QPDFObjectHandle o = stack.back();
    stack.pop_back();
    if (o.isIndirect() && !seen.insert(o.getObjGen()).second) continue;
    QPDFObjectHandle dict = o.isStream() ? o.getDict() : o;
    if (dict.isDictionary()) {
      for (auto& [key, value] : dict.getDictAsMap()) {
        bool skipped = false;
        for (const char* s : skip) skipped = skipped || key == s;
        if (!skipped && !value.isScalar()) stack.push_back(value);
      }
    } else if (o.isArray()) {
      for (auto& item : o.getArrayAsVector()) {
        if (!item.isScalar()) stack.push_back(item);
      }
    }
  }
}

// The text of an object for comparison, less the keys of a dictionary that may change.
std::string text_of(QPDFObjectHandle o, std::initializer_list<const char*> ignore) {
  if (o.isStream()) {
    auto data = o.getRawStreamData();
    return text_of(o.getDict(), ignore) + "stream" +
           std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  }
  if (o.isDictionary() && ignore.size() > 0) {
    QPDFObjectHandle copy = o.shallowCopy();
    for (const char* key : ignore) copy.removeKey(key);
    return copy.unparseResolved();
  }
  return o.unparseResolved();
}

bool same_entry(const QPDFXRefEntry& a, const QPDFXRefEntry& b) {
  if (a.getType() != b.getType()) return false;
  if (a.getType() == 1) return a.getOffset() == b.getOffset();
  if (a.getType() == 2) return a.getObjStreamNumber() == b.getObjStreamNumber() && a.getObjStreamIndex() == b.getObjStreamIndex();
  return true;
}

QPDFObjGen objgen_of(QPDFObjectHandle o) { return o.isIndirect() ? o.getObjGen() : QPDFObjGen(); }

// What the earlier revision holds that later updates may change.
struct Revision {
  ObjectSet pages;
  ObjectSet owned;  // annotations, form fields and what only they use
  QPDFObjGen catalog;
  QPDFObjGen form;

  explicit Revision(QPDF& r) {
    ObjectSet shown;
    ObjectSet annotations;
    for (QPDFObjectHandle page : r.getAllPages()) {
      pages.insert(page.getObjGen());
      reach(page, {"/Annots", "/Parent"}, shown);
      QPDFObjectHandle list = page.getKey("/Annots");
      if (list.isIndirect()) annotations.insert(list.getObjGen());
      if (list.isArray()) {
        for (auto& a : list.getArrayAsVector()) reach(a, {"/P", "/Parent"}, annotations);
      }
    }
    QPDFObjectHandle root = r.getRoot();
    catalog = objgen_of(root);
    QPDFObjectHandle acroform = root.getKey("/AcroForm");
    form = objgen_of(acroform);
    if (acroform.isDictionary()) reach(acroform.getKey("/Fields"), {"/P"}, annotations);
    for (const QPDFObjGen& og : annotations) {
      if (!shown.count(og)) owned.insert(og);
    }
  }
};

}  // namespace

QPDF* LaterChanges::full() {
  if (!full_tried_) {
    full_tried_ = true;
    auto opened = open_qpdf(bytes_);
    if (opened.ok() && !opened.value().needs_password) full_ = std::move(opened).value();
  }
  return full_ ? full_->pdf.get() : nullptr;
}

bool LaterChanges::only_annotations_after(std::uint64_t length) {
  if (length >= bytes_.size()) return true;
  auto known = answers_.find(length);
  if (known != answers_.end()) return known->second;
  bool answer = false;
  try {
    answer = check(length);
  } catch (...) {
    answer = false;
  }
  answers_.emplace(length, answer);
  return answer;
}

bool LaterChanges::check(std::uint64_t length) {
  QPDF* f = full();
  if (!f) return false;
  auto opened = open_qpdf(bytes_.substr(0, length));
  if (!opened.ok() || opened.value().needs_password) return false;
  QPDF& r = *opened.value().pdf;
  QPDFObjectHandle trailer_r = r.getTrailer();
  QPDFObjectHandle trailer_f = f->getTrailer();
  for (const char* key : {"/Root", "/Info", "/Encrypt"}) {
    if (objgen_of(trailer_r.getKey(key)) != objgen_of(trailer_f.getKey(key))) return false;
  }

  const auto xr = r.getXRefTable();
  const auto xf = f->getXRefTable();
  std::optional<Revision> revision;
  auto changed_is_allowed = [&](const QPDFObjGen& og) {
    if (!revision) revision.emplace(r);
    if (revision->owned.count(og)) return true;
    QPDFObjectHandle before = r.getObjectByObjGen(og);
    QPDFObjectHandle after = f->getObjectByObjGen(og);
    if (before.isNull()) return true;
    if (og == revision->catalog) return text_of(before, {"/AcroForm"}) == text_of(after, {"/AcroForm"});
    if (og == revision->form) {
      return after.isDictionary() && text_of(before, {"/Fields", "/SigFlags", "/DR", "/DA", "/NeedAppearances"}) ==
                                         text_of(after, {"/Fields", "/SigFlags", "/DR", "/DA", "/NeedAppearances"});
    }
    if (revision->pages.count(og)) return text_of(before, {"/Annots"}) == text_of(after, {"/Annots"});
    // Written again as it was.
    return before.getTypeCode() == after.getTypeCode() && text_of(before, {}) == text_of(after, {});
  };
  for (const auto& [og, entry] : xf) {
    auto earlier = xr.find(og);
    if (earlier == xr.end()) continue;  // new
    if (same_entry(earlier->second, entry)) continue;
    if (!changed_is_allowed(og)) return false;
  }
  for (const auto& [og, entry] : xr) {
    if (!xf.count(og) && !changed_is_allowed(og)) return false;  // taken away
  }
  // Bytes that make readers repair a file they read as it was: each repairs in its own way.
  return !damaged(*f) || damaged(r);
}

}  // namespace velmora_pdf::update
