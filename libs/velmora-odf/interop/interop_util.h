// What the OpenDocument interop tests share: files in a scratch folder and one soffice call.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

namespace velmora_odf::interop {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

inline fs::path scratch(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("velmora-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  return dir;
}

// Converts every file in one soffice run; the results land in dir/out. True when soffice ran.
inline bool convert(const fs::path& dir, const std::string& target, const std::vector<std::string>& files) {
  std::string command = "cd '" + dir.string() + "' && timeout 300 soffice --headless -env:UserInstallation=file://" +
                        (dir / "profile").string() + " --convert-to '" + target + "' --outdir out";
  for (const auto& f : files) command += " '" + f + "'";
  command += " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// What LibreOffice makes of a flat file in `format` ("odt", "ods", "xlsx"), as dir/NAME.FORMAT: the path,
// or empty when soffice failed.
inline fs::path libreoffice_made(const fs::path& dir, const fs::path& flat, const std::string& name, const std::string& format) {
  const fs::path copy = dir / (name + flat.extension().string());
  if (!fs::exists(copy)) fs::copy_file(flat, copy);
  if (!convert(dir, format, {copy.filename().string()})) return {};
  fs::rename(dir / "out" / (name + "." + format), dir / (name + "." + format));
  return dir / (name + "." + format);
}

// The odt LibreOffice makes of a flat file, as dir/NAME.odt: the path, or empty when soffice failed.
inline fs::path libreoffice_odt(const fs::path& dir, const fs::path& fodt, const std::string& name) {
  return libreoffice_made(dir, fodt, name, "odt");
}

// The standard output of a shell command.
inline std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// A printed word's left and top edges, its width and height, in points.
struct Place {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// Where LibreOffice prints each word of the first page (its first occurrence; needs pdftotext).
inline std::map<std::string, Place> words(const fs::path& pdf) {
  const std::string html = run("pdftotext -f 1 -l 1 -bbox '" + pdf.string() + "' -");
  std::map<std::string, Place> out;
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    const double x = std::stod((*it)[1].str());
    const double y = std::stod((*it)[2].str());
    out.try_emplace((*it)[5].str(), Place{x, y, std::stod((*it)[3].str()) - x, std::stod((*it)[4].str()) - y});
  }
  return out;
}

// The words LibreOffice prints on each page of a PDF it made, a page a line (needs pdfinfo and
// pdftotext).
inline std::vector<std::string> pages(const fs::path& pdf) {
  std::vector<std::string> out;
  const std::string count = run("pdfinfo '" + pdf.string() + "' | awk '/^Pages:/{print $2}'");
  const int n = count.empty() ? 0 : std::stoi(count);
  for (int i = 1; i <= n; ++i) {
    out.push_back(run("pdftotext -f " + std::to_string(i) + " -l " + std::to_string(i) + " '" + pdf.string() +
                      "' - | tr -s '\\n\\f' ' '"));
  }
  return out;
}

// The texts that are missing from `text` or stand out of the given order.
inline std::vector<std::string> missing_in_order(const std::string& text, const std::vector<std::string>& expected) {
  std::vector<std::string> missing;
  std::size_t at = 0;
  for (const auto& e : expected) {
    std::size_t found = text.find(e, at);
    if (found == std::string::npos) missing.push_back(e);
    else at = found + e.size();
  }
  return missing;
}

}  // namespace velmora_odf::interop
