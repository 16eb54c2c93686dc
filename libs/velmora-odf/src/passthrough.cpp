// Which preserved parts go back into an OpenDocument package, and how the manifest names them.
#include <algorithm>
#include <array>

#include "velmora/odf/common.h"
#include "velmora/model/common/package_family.h"

namespace velmora_odf::common {

using velmora_model::common::PassthroughPart;

namespace {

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
  return velmora_model::common::odf_passthrough(parts);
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
