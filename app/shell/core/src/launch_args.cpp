#include "velmora/shell/launch_args.h"

#include "velmora/shell/text_codec.h"

namespace velmora_lib {
namespace {

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The path of a local file URL, or false for anything else.
bool file_url_path(std::string_view url, std::string& path) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || !iequals(url.substr(0, colon), "file")) return false;
  std::string_view rest = url.substr(colon + 1);
  size_t cut = rest.find_first_of("?#");
  if (cut != std::string_view::npos) rest = rest.substr(0, cut);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !iequals(host, "localhost")) return false;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  if (rest.empty() || rest.front() != '/') return false;
  path = percent_decode_lossy(rest);
  return true;
}

}  // namespace

std::vector<std::string> filter_launch_args(int argc, const char* const* argv) {
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i] == nullptr ? std::string_view() : std::string_view(argv[i]);
    if (!arg.empty() && arg.front() == '-') continue;
    paths.push_back(to_valid_utf8(arg));
  }
  return paths;
}

std::vector<std::string> file_urls_to_paths(const std::vector<std::string>& urls) {
  std::vector<std::string> paths;
  for (const auto& url : urls) {
    std::string path;
    if (file_url_path(url, path)) paths.push_back(std::move(path));
  }
  return paths;
}

std::string paths_to_json(const std::vector<std::string>& paths) {
  std::string out = "[";
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) out += ',';
    out += json_quote(paths[i]);
  }
  return out + "]";
}

}  // namespace velmora_lib
