// What the text interop tests of both formats share: the LibreOffice-made fixtures, running
// programs, and reading LibreOffice's text and flat files the same way on both sides.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace velmora_text_interop {

namespace fs = std::filesystem;

// Flat sources LibreOffice turns into the originals: footnotes and endnotes, tabs and spaces,
// lists, comments, tracked changes, a long document with its own look, and a picture with its
// alternative text beside a table with merged cells.
inline const fs::path kFixtures = fs::path(VELMORA_SOURCE_DIR) / "tests/interop/text";
inline const std::vector<std::string> kNames = {"notes", "tabs", "lists", "comments", "changes", "long", "objects"};

inline std::string run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    pclose(pipe);
  }
  return out;
}
inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
inline std::vector<std::string> lines_of(std::string text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// The annotations (author, text, the words they cover, the words of their paragraph before them)
// and the change regions (kind, author and date, the text the region keeps, the text it marks in
// the body) as LibreOffice writes them in a flat file.
inline std::vector<std::string> review_marks(std::string fodt) {
  fodt = std::regex_replace(fodt, std::regex("\n *"), "");
  // Initials carry our resolved flag; LibreOffice's own comments have none.
  fodt = std::regex_replace(fodt, std::regex("<meta:creator-initials>[^<]*</meta:creator-initials>"), "");
  std::vector<std::string> out;
  const std::regex tags("<[^>]+>");
  auto plain = [&](const std::string& xml) { return std::regex_replace(xml, tags, ""); };
  std::smatch m;
  std::string rest = fodt;
  const std::regex annotation("<office:annotation(?: office:name=\"([^\"]*)\")?(?: [^>]*)?>(.*?)</office:annotation>");
  while (std::regex_search(rest, m, annotation)) {
    const std::string body = m[2].str();
    const std::string creator = plain(body.substr(0, body.find("</dc:creator>")));
    const std::size_t date = body.find("</dc:date>");
    const std::string text = plain(date == std::string::npos ? body : body.substr(date));
    std::string covered;
    const std::string after = m.suffix().str();
    if (m[1].matched) covered = plain(after.substr(0, after.find("<office:annotation-end office:name=\"" + m[1].str() + "\"")));
    // A comment on words that occur twice stands on its own occurrence.
    const std::string before = m.prefix().str();
    const std::size_t para = before.rfind("<text:p");
    const std::string lead = para == std::string::npos ? std::string() : plain(before.substr(para));
    out.push_back("comment " + creator + ": " + text + " on [" + covered + "] after [" + lead + "]");
    rest = after;
  }
  const std::regex region("<text:changed-region[^>]* text:id=\"([^\"]*)\"[^>]*><text:(insertion|deletion)>(.*?)</text:\\2>");
  for (auto it = std::sregex_iterator(fodt.begin(), fodt.end(), region); it != std::sregex_iterator(); ++it) {
    const std::string id = (*it)[1].str();
    std::string kept = (*it)[3].str();
    const std::string info = plain(kept.substr(0, kept.find("</office:change-info>")));
    kept = plain(kept.substr(kept.find("</office:change-info>") == std::string::npos ? 0 : kept.find("</office:change-info>")));
    const std::string start = "<text:change-start text:change-id=\"" + id + "\"/>";
    const std::size_t from = fodt.find(start);
    const std::size_t to = fodt.find("<text:change-end text:change-id=\"" + id + "\"/>");
    const std::string marked = from != std::string::npos && to != std::string::npos && to > from
                                   ? plain(fodt.substr(from + start.size(), to - from - start.size()))
                                   : std::string();
    out.push_back((*it)[2].str() + " by " + info + " [" + kept + marked + "]");
  }
  return out;
}

// A scratch folder holding the flat sources under src/, and LibreOffice runs over its folders.
class Workspace {
 public:
  explicit Workspace(const std::string& name)
      : dir_(fs::temp_directory_path() / ("velmora-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "src");
    fs::create_directories(dir_ / "saved");
    for (const auto& n : kNames) fs::copy_file(kFixtures / (n + ".fodt"), dir_ / "src" / (n + ".fodt"));
  }
  ~Workspace() { fs::remove_all(dir_); }
  const fs::path& dir() const { return dir_; }
  // Converts the named files of one folder in one LibreOffice run, into another folder.
  void soffice(const std::string& from, const std::string& to, const std::string& files, const std::string& out) const {
    run("cd '" + (dir_ / from).string() + "' && timeout 600 soffice -env:UserInstallation=file://" + dir_.string() +
        "/profile --headless --convert-to '" + to + "' --outdir '" + (dir_ / out).string() + "' " + files + " >/dev/null 2>&1");
  }
  // LibreOffice makes the originals from the flat sources into orig/; each goes through `resave`
  // (bytes in, the saved copy's bytes out, empty when it failed) into saved/.
  template <class Resave>
  bool make_copies(const std::string& target, const std::string& ext, Resave resave) const {
    soffice("src", target, all(".fodt"), "orig");
    for (const auto& n : kNames) {
      const std::string saved = resave(n, slurp(dir_ / "orig" / (n + ext)));
      if (saved.empty()) return false;
      std::ofstream(dir_ / "saved" / (n + ext), std::ios::binary) << saved;
    }
    return true;
  }
  // Every fixture's file name with the extension, quoted for the shell.
  static std::string all(const std::string& ext) {
    std::string files;
    for (const auto& n : kNames) files += " '" + n + ext + "'";
    return files;
  }

 private:
  fs::path dir_;
};

inline int pdf_pages(const fs::path& pdf) {
  const std::string info = run("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  std::smatch m;
  return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1].str()) : 0;
}

// The notes (kind and text) of a flat file, in reading order.
inline std::vector<std::string> notes_of(std::string fodt) {
  fodt = std::regex_replace(fodt, std::regex("\n *"), "");
  std::vector<std::string> out;
  const std::regex note("<text:note [^>]*text:note-class=\"([a-z]+)\"[^>]*>.*?<text:note-body>(.*?)</text:note-body>");
  for (auto it = std::sregex_iterator(fodt.begin(), fodt.end(), note); it != std::sregex_iterator(); ++it) {
    out.push_back((*it)[1].str() + ": " + std::regex_replace((*it)[2].str(), std::regex("<[^>]+>"), ""));
  }
  return out;
}

// The pictures' titles and descriptions and the cells' spans of a flat file, in reading order.
inline std::vector<std::string> objects_of(const std::string& fodt) {
  std::vector<std::string> out;
  const std::regex item("<svg:(title|desc)>([^<]*)</svg:\\1>|table:number-(rows|columns)-spanned=\"([0-9]+)\"");
  for (auto it = std::sregex_iterator(fodt.begin(), fodt.end(), item); it != std::sregex_iterator(); ++it) {
    out.push_back((*it)[1].matched ? (*it)[1].str() + " " + (*it)[2].str() : (*it)[3].str() + " " + (*it)[4].str());
  }
  return out;
}

// LibreOffice's text of every saved copy (files ending in `ext`) equals its original's.
inline void expect_saved_text_equals_original(const Workspace& ws, const std::string& ext) {
  ws.soffice("orig", "txt:Text (encoded):UTF8", Workspace::all(ext), "orig_txt");
  ws.soffice("saved", "txt:Text (encoded):UTF8", Workspace::all(ext), "saved_txt");
  for (const auto& name : kNames) {
    const auto original = lines_of(slurp(ws.dir() / "orig_txt" / (name + ".txt")));
    auto saved = lines_of(slurp(ws.dir() / "saved_txt" / (name + ".txt")));
    ASSERT_FALSE(original.empty()) << name;
    EXPECT_EQ(saved, original) << name;
  }
}

// The comments' anchors and the tracked changes' regions of the saved copies stand where the
// originals' do, as LibreOffice's flat files show them.
inline void expect_review_marks_stand(const Workspace& ws, const std::string& ext) {
  const std::string files = " 'comments" + ext + "' 'changes" + ext + "'";
  ws.soffice("orig", "fodt", files, "orig_fodt");
  ws.soffice("saved", "fodt", files, "saved_fodt");
  for (const std::string name : {"comments", "changes"}) {
    const auto original = review_marks(slurp(ws.dir() / "orig_fodt" / (name + ".fodt")));
    ASSERT_FALSE(original.empty()) << name;
    EXPECT_EQ(review_marks(slurp(ws.dir() / "saved_fodt" / (name + ".fodt"))), original) << name;
  }
}

// The saved copies hold the originals' notes (as many, of the same kinds, with the same texts),
// and their pictures' alternative texts and merged cells, as LibreOffice reads them.
inline void expect_notes_and_objects_stand(const Workspace& ws, const std::string& ext) {
  const std::string files = " 'notes" + ext + "' 'objects" + ext + "'";
  ws.soffice("orig", "fodt", files, "orig_objects");
  ws.soffice("saved", "fodt", files, "saved_objects");
  const auto notes = notes_of(slurp(ws.dir() / "orig_objects" / "notes.fodt"));
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes_of(slurp(ws.dir() / "saved_objects" / "notes.fodt")), notes);
  const auto objects = objects_of(slurp(ws.dir() / "orig_objects" / "objects.fodt"));
  ASSERT_FALSE(objects.empty());
  EXPECT_EQ(objects_of(slurp(ws.dir() / "saved_objects" / "objects.fodt")), objects);
}

}  // namespace velmora_text_interop
