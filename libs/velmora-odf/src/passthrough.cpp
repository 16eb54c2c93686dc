// Which preserved parts go back into an OpenDocument package, and how the manifest names them.
#include <algorithm>
#include <array>

#include "velmora/odf/common.h"

namespace velmora_odf::common {

using velmora_model::common::PassthroughPart;

namespace {

bool is_ooxml_part(std::string_view path) {
  if (path == "[Content_Types].xml" || path.ends_with(".rels")) return true;
  if (path.starts_with("_rels/") || path.find("/_rels/") != std::string_view::npos) return true;
  static constexpr std::array<std::string_view, 5> kFolders = {"word/", "xl/", "ppt/", "docProps/", "customXml/"};
  return std::any_of(kFolders.begin(), kFolders.end(), [&](std::string_view f) { return path.starts_with(f); });
}

std::string lower_extension(std::string_view path) {
  auto slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = file.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(file.substr(dot + 1));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

}  // namespace

std::vector<PassthroughPart> odf_passthrough(const std::vector<PassthroughPart>& parts) {
  std::vector<PassthroughPart> out;
  for (const PassthroughPart& p : parts)
    if (!is_ooxml_part(p.path)) out.push_back(p);
  return out;
}

std::string odf_media_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kTypes = {{
      {"xml", "text/xml"},
      {"rdf", "application/rdf+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"svg", "image/svg+xml"},
      {"bmp", "image/bmp"},
      {"pdf", "application/pdf"},
  }};
  std::string ext = lower_extension(path);
  for (const auto& [e, type] : kTypes)
    if (e == ext) return std::string(type);
  return {};
}

}  // namespace velmora_odf::common
