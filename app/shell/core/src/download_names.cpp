#include "velmora/shell/download_names.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace velmora_lib {

std::string safe_download_name(std::string_view suggested) {
  std::size_t cut = suggested.find_last_of("/\\");
  std::string_view base = cut == std::string_view::npos ? suggested : suggested.substr(cut + 1);
  std::string out;
  out.reserve(base.size());
  for (char c : base) {
    auto u = static_cast<unsigned char>(c);
    out.push_back(u < 0x20 || u == 0x7f ? '-' : c);
  }
  if (out.empty() || out == "." || out == "..") return "download";
  return out;
}

std::string numbered_download_name(std::string_view name, int n) {
  if (n <= 0) return std::string(name);
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) dot = name.size();
  std::string out(name.substr(0, dot));
  out += " (" + std::to_string(n) + ")";
  out += name.substr(dot);
  return out;
}

namespace {

// 0 when moved, else the errno; EEXIST means the target is taken.
int move_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // Without kernel support: a hard link never replaces an existing name either.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

}  // namespace

std::optional<std::filesystem::path> place_download(const std::filesystem::path& temp,
                                                    const std::filesystem::path& dir,
                                                    std::string_view name, std::string& error) {
  std::string safe = safe_download_name(name);
  for (int n = 0; n < 10000; ++n) {
    std::filesystem::path target = dir / numbered_download_name(safe, n);
    int rc = move_no_replace(temp, target);
    if (rc == 0) return target;
    if (rc != EEXIST) {
      error = "cannot save " + target.string() + ": " + std::strerror(rc);
      return std::nullopt;
    }
  }
  error = "no free name for " + safe + " in " + dir.string();
  return std::nullopt;
}

std::string print_file_base(std::string_view page_title, std::string_view product) {
  const std::string suffix = std::string(" \u2014 ") + std::string(product);
  if (page_title.size() <= suffix.size() || !page_title.ends_with(suffix)) return {};
  const std::string_view shown = page_title.substr(0, page_title.size() - suffix.size());
  const std::size_t cut = shown.find_last_of("/\\");
  const std::string_view base = cut == std::string_view::npos ? shown : shown.substr(cut + 1);
  if (base.empty() || base == "." || base == "..") return {};
  std::string name = safe_download_name(base);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name;
  // A PDF printed to a file under its own name would be offered its own place to overwrite.
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "pdf") return {};
  name.erase(dot);
  return name;
}

}  // namespace velmora_lib
