#include "velmora/ooxml/rels.h"

#include <vector>

#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::rels {

using velmora_zipxml::xml_utils::get_attr;
namespace xml = velmora_zipxml::xml;

RelationshipMap parse_rels(std::string_view text) {
  RelationshipMap map;
  xml::XmlReader reader(text);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error;
       e = reader.next()) {
    if ((e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) ||
        e.tag.local_name() != "Relationship") {
      continue;
    }
    auto id = get_attr(e.tag, "Id");
    auto target = get_attr(e.tag, "Target");
    if (!id || !target) continue;
    map.insert_or_assign(std::move(*id), Relationship{get_attr(e.tag, "Type").value_or(std::string()),
                                                      std::move(*target), get_attr(e.tag, "TargetMode")});
  }
  return map;
}

std::string resolve_rel_path(std::string_view base_folder, std::string_view target) {
  if (!target.empty() && target[0] == '/') {
    while (!target.empty() && target[0] == '/') target.remove_prefix(1);
    return std::string(target);
  }
  std::vector<std::string_view> pieces;
  auto split = [](std::string_view s, auto&& each) {
    std::size_t start = 0;
    while (true) {
      const std::size_t slash = s.find('/', start);
      each(s.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
      if (slash == std::string_view::npos) break;
      start = slash + 1;
    }
  };
  split(base_folder, [&](std::string_view p) {
    if (!p.empty()) pieces.push_back(p);
  });
  split(target, [&](std::string_view p) {
    if (p.empty() || p == ".") return;
    if (p == "..") {
      if (!pieces.empty()) pieces.pop_back();
      return;
    }
    pieces.push_back(p);
  });
  std::string out;
  for (std::string_view p : pieces) {
    if (!out.empty()) out.push_back('/');
    out += p;
  }
  return out;
}

std::string mime_from_ext(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  std::string ext(dot == std::string_view::npos ? name : name.substr(dot + 1));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "gif") return "image/gif";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "webp") return "image/webp";
  return "application/octet-stream";
}

std::pair<std::string, std::string> ext_from_data_url(std::string_view data_url) {
  constexpr std::string_view kScheme = "data:";
  const std::size_t comma = data_url.find(',', kScheme.size());
  if (data_url.substr(0, kScheme.size()) != kScheme || comma == std::string_view::npos) {
    return {"png", ""};
  }
  const std::string_view header = data_url.substr(kScheme.size(), comma - kScheme.size());
  const std::string payload(data_url.substr(comma + 1));
  auto has = [&](std::string_view s) { return header.find(s) != std::string_view::npos; };
  if (has("jpeg") || has("jpg")) return {"jpg", payload};
  if (has("gif")) return {"gif", payload};
  if (has("svg")) return {"svg", payload};
  if (has("webp")) return {"webp", payload};
  return {"png", payload};
}

}  // namespace velmora_ooxml::rels
