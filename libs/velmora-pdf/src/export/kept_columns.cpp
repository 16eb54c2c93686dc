#include "export/kept_columns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "velmora/json/base64.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_pdf::exports::detail {

namespace {

namespace xml = velmora_zipxml::xml;
using velmora_zipxml::xml_utils::get_attr;

// A length in twentieths of a point as points; nothing for one that is not a sane length.
std::optional<double> twips(const std::optional<std::string>& v) {
  if (!v) return std::nullopt;
  char* end = nullptr;
  const double n = std::strtod(v->c_str(), &end);
  if (end == v->c_str() || !std::isfinite(n) || n < 0 || n > 31680) return std::nullopt;
  return n / 20.0;
}

}  // namespace

std::vector<KeptColumns> kept_columns(const std::vector<velmora_model::common::PassthroughPart>& parts) {
  std::vector<KeptColumns> out;
  const auto part = std::find_if(parts.begin(), parts.end(), [](const auto& p) { return p.path == "word/document.xml"; });
  if (part == parts.end()) return out;
  auto bytes = velmora_json::base64_decode(part->content_base64);
  if (!bytes.ok()) return out;
  const std::string document(bytes.value().begin(), bytes.value().end());
  // The count and gap of the columns being read, and whether they are alike.
  unsigned count = 0;
  double gap = 0;
  bool alike = true;
  xml::XmlReader reader(document);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error; e = reader.next()) {
    const std::string_view name = e.tag.local_name();
    if (e.kind == xml::EventKind::End) {
      if (name != "cols" || out.empty() || count < 2) continue;
      KeptColumns& k = out.back();
      // Columns alike share the width the page leaves them; the writer fills that in.
      if (alike) {
        k.widths_pt.assign(count, 0.0);
        k.gaps_pt.assign(count, gap);
        k.gaps_pt.back() = 0;
      } else if (k.widths_pt.size() != count) {
        k = {};
      } else {
        k.gaps_pt.back() = 0;
      }
      continue;
    }
    if (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) continue;
    if (name == "sectPr") {
      out.emplace_back();
    } else if (name == "cols" && !out.empty()) {
      const auto num = get_attr(e.tag, "num");
      count = num ? static_cast<unsigned>(std::clamp(std::atoi(num->c_str()), 0, 64)) : 1;
      gap = twips(get_attr(e.tag, "space")).value_or(36.0);
      const auto equal = get_attr(e.tag, "equalWidth");
      alike = !(equal && (*equal == "0" || *equal == "false" || *equal == "off"));
      out.back() = {};
      if (e.kind == xml::EventKind::Empty && alike && count >= 2) {
        out.back().widths_pt.assign(count, 0.0);
        out.back().gaps_pt.assign(count, gap);
        out.back().gaps_pt.back() = 0;
      }
    } else if (name == "col" && !out.empty() && !alike) {
      const auto w = twips(get_attr(e.tag, "w"));
      if (!w || *w <= 0) {
        // A column without a width: the count alone holds.
        out.back() = {};
        alike = true;
        count = 0;
        continue;
      }
      out.back().widths_pt.push_back(*w);
      out.back().gaps_pt.push_back(twips(get_attr(e.tag, "space")).value_or(gap));
    }
  }
  return out;
}

}  // namespace velmora_pdf::exports::detail
