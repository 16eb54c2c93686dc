#include "qpdf_io/signature_check.h"

#include <map>
#include <set>
#include <tuple>
#include <string>

#include "qpdf_io/signature_update.h"

namespace velmora_pdf::update {
namespace {

constexpr int kMaxDepth = 32;

std::optional<std::vector<std::uint64_t>> range_of(QPDFObjectHandle value) {
  QPDFObjectHandle range = value.isDictionary() ? value.getKey("/ByteRange") : QPDFObjectHandle();
  if (!range.isArray() || range.getArrayNItems() != 4) return std::nullopt;
  std::vector<std::uint64_t> out;
  for (auto& item : range.getArrayAsVector()) {
    if (!item.isInteger() || item.getIntValue() < 0) return std::nullopt;
    out.push_back(static_cast<std::uint64_t>(item.getIntValue()));
  }
  return out;
}

// "D:YYYYMMDDHHmmSS" with an optional offset, as ISO 8601; empty when it does not read so.
std::string iso_date(std::string text) {
  if (text.rfind("D:", 0) == 0) text.erase(0, 2);
  if (text.size() < 8) return {};
  for (std::size_t i = 0; i < 8; ++i)
    if (text[i] < '0' || text[i] > '9') return {};
  auto part = [&](std::size_t at) { return at + 2 <= text.size() ? text.substr(at, 2) : std::string("00"); };
  std::string out = text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2) + "T" + part(8) + ":" +
                    part(10) + ":" + part(12);
  std::size_t zone = 14;
  while (zone < text.size() && text[zone] >= '0' && text[zone] <= '9') ++zone;
  if (zone >= text.size() || text[zone] == 'Z') return out + "Z";
  if ((text[zone] == '+' || text[zone] == '-') && zone + 3 <= text.size()) {
    std::string hours = text.substr(zone + 1, 2), minutes = "00";
    if (zone + 6 <= text.size() && text[zone + 3] == '\'') minutes = text.substr(zone + 4, 2);
    return out + text[zone] + hours + ":" + minutes;
  }
  return out;
}

}  // namespace

std::vector<SignedField> signature_fields(QPDF& pdf) {
  std::vector<SignedField> out;
  try {
    QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
    if (!form.isDictionary()) return out;
    std::map<QPDFObjGen, std::uint32_t> page_of_widget;
    std::map<QPDFObjGen, std::uint32_t> page_number;
    std::uint32_t index = 0;
    for (QPDFObjectHandle page : pdf.getAllPages()) {
      page_number.emplace(page.getObjGen(), index);
      QPDFObjectHandle annots = page.getKey("/Annots");
      if (annots.isArray()) {
        for (auto& annot : annots.getArrayAsVector())
          if (annot.isIndirect()) page_of_widget.emplace(annot.getObjGen(), index);
      }
      ++index;
    }
    auto page_of = [&](QPDFObjectHandle widget) -> std::uint32_t {
      if (widget.isIndirect()) {
        auto found = page_of_widget.find(widget.getObjGen());
        if (found != page_of_widget.end()) return found->second;
      }
      QPDFObjectHandle page = widget.getKey("/P");
      if (page.isIndirect()) {
        auto found = page_number.find(page.getObjGen());
        if (found != page_number.end()) return found->second;
      }
      return 0;
    };
    std::set<QPDFObjGen> seen;
    // Depth first in form order: the stack holds the fields still to visit, last first.
    std::vector<std::tuple<QPDFObjectHandle, int, std::string>> stack;
    auto fields = form.getKey("/Fields");
    if (!fields.isArray()) return out;
    auto listed = fields.getArrayAsVector();
    for (auto it = listed.rbegin(); it != listed.rend(); ++it) stack.emplace_back(*it, 0, "");
    while (!stack.empty()) {
      auto [field, depth, parent] = stack.back();
      stack.pop_back();
      if (!field.isDictionary() || depth > kMaxDepth) continue;
      if (field.isIndirect() && !seen.insert(field.getObjGen()).second) continue;
      QPDFObjectHandle title = field.getKey("/T");
      std::string name = parent;
      if (title.isString()) name = parent.empty() ? title.getUTF8Value() : parent + "." + title.getUTF8Value();
      QPDFObjectHandle value = field.getKey("/V");
      if (field.getKey("/FT").isNameAndEquals("/Sig") && value.isDictionary()) {
        SignedField found;
        found.name = name;
        found.byte_range = range_of(value);
        QPDFObjectHandle sub = value.getKey("/SubFilter");
        if (sub.isName()) found.sub_filter = sub.getName().substr(1);
        QPDFObjectHandle when = value.getKey("/M");
        if (when.isString()) found.signed_at = iso_date(when.getUTF8Value());
        QPDFObjectHandle signer = value.getKey("/Name");
        if (signer.isString()) found.signer_name = signer.getUTF8Value();
        QPDFObjectHandle kids = field.getKey("/Kids");
        found.page_index = page_of(kids.isArray() && kids.getArrayNItems() > 0 ? kids.getArrayItem(0) : field);
        out.push_back(std::move(found));
        continue;
      }
      QPDFObjectHandle kids = field.getKey("/Kids");
      if (kids.isArray()) {
        auto items = kids.getArrayAsVector();
        for (auto it = items.rbegin(); it != items.rend(); ++it) stack.emplace_back(*it, depth + 1, name);
      }
    }
  } catch (...) {
  }
  return out;
}

std::optional<std::vector<std::uint64_t>> signature_byte_range(QPDF& pdf, std::string_view seal_id) {
  try {
    const std::string name = std::string(kFieldPrefix) + std::string(seal_id);
    QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
    if (!form.isDictionary()) return std::nullopt;
    std::set<QPDFObjGen> seen;
    std::vector<std::pair<QPDFObjectHandle, int>> stack;
    for (auto& field : form.getKey("/Fields").getArrayAsVector()) stack.emplace_back(field, 0);
    while (!stack.empty()) {
      auto [field, depth] = stack.back();
      stack.pop_back();
      if (!field.isDictionary() || depth > kMaxDepth) continue;
      if (field.isIndirect() && !seen.insert(field.getObjGen()).second) continue;
      QPDFObjectHandle title = field.getKey("/T");
      if (title.isString() && title.getUTF8Value() == name && field.getKey("/FT").isNameAndEquals("/Sig"))
        return range_of(field.getKey("/V"));
      QPDFObjectHandle kids = field.getKey("/Kids");
      if (kids.isArray()) {
        for (auto& kid : kids.getArrayAsVector()) stack.emplace_back(kid, depth + 1);
      }
    }
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace velmora_pdf::update
