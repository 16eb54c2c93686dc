#include "qpdf_io/signature_check.h"

#include <set>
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

}  // namespace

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
