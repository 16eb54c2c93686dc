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
// lists, comments, tracked changes, and a long document with its own look.
inline const fs::path kFixtures = fs::path(VELMORA_SOURCE_DIR) / "tests/interop/text";
inline const std::vector<std::string> kNames = {"notes", "tabs", "lists", "comments", "changes", "long"};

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
// List labels are LibreOffice's own drawing of a list's kind: numbers of any style read alike.
inline std::string plain_label(const std::string& line) {
  static const std::regex label("^(\\s+)([0-9]+|[a-zA-Z]+)[.)] ");
  return std::regex_replace(line, label, "$1#. ");
}

inline std::vector<std::string> lines_of(std::string text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(plain_label(line));
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// The annotations (author, text, the words they cover) and the change regions (kind, the text
// the region keeps, the text it marks in the body) as LibreOffice writes them in a flat file.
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
    out.push_back("comment " + creator + ": " + text + " on [" + covered + "]");
    rest = after;
  }
  const std::regex region("<text:changed-region[^>]* text:id=\"([^\"]*)\"[^>]*><text:(insertion|deletion)>(.*?)</text:\\2>");
  for (auto it = std::sregex_iterator(fodt.begin(), fodt.end(), region); it != std::sregex_iterator(); ++it) {
    const std::string id = (*it)[1].str();
    std::string kept = (*it)[3].str();
    kept = plain(kept.substr(kept.find("</office:change-info>") == std::string::npos ? 0 : kept.find("</office:change-info>")));
    const std::string start = "<text:change-start text:change-id=\"" + id + "\"/>";
    const std::size_t from = fodt.find(start);
    const std::size_t to = fodt.find("<text:change-end text:change-id=\"" + id + "\"/>");
    const std::string marked = from != std::string::npos && to != std::string::npos && to > from
                                   ? plain(fodt.substr(from + start.size(), to - from - start.size()))
                                   : std::string();
    out.push_back((*it)[2].str() + " [" + kept + marked + "]");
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

// The notes of notes.fodt as the saved copy ends with them, in reading order.
inline const std::vector<std::string> kNotes = {"[1] The first note.", "[2] An endnote.", "[3] Note in a table."};

// Notes are kept as the editor keeps its own: "[n]" where LibreOffice shows a note's own number
// (footnotes and endnotes counted apart), and after a rule the notes' lines. Takes the rule and
// the notes off the saved copy's lines, returns the notes, and puts LibreOffice's numbers back.
inline std::vector<std::string> kept_notes(std::vector<std::string>& saved) {
  if (saved.size() < kNotes.size() + 1) return {};
  std::vector<std::string> notes(saved.end() - static_cast<long>(kNotes.size()), saved.end());
  saved.resize(saved.size() - kNotes.size() - 1);
  const std::vector<std::pair<std::string, std::string>> shown = {{"[1]", "1"}, {"[2]", "i"}, {"[3]", "2"}};
  for (auto& line : saved) {
    for (const auto& [ours, theirs] : shown) {
      if (auto at = line.find(ours); at != std::string::npos) line.replace(at, ours.size(), theirs);
    }
  }
  return notes;
}

// LibreOffice's text of every saved copy (files ending in `ext`) equals its original's. Notes are
// kept as the editor keeps its own: "[n]" where LibreOffice shows the note's number, and the notes'
// lines after the text.
inline void expect_saved_text_equals_original(const Workspace& ws, const std::string& ext) {
  ws.soffice("orig", "txt:Text (encoded):UTF8", Workspace::all(ext), "orig_txt");
  ws.soffice("saved", "txt:Text (encoded):UTF8", Workspace::all(ext), "saved_txt");
  for (const auto& name : kNames) {
    const auto original = lines_of(slurp(ws.dir() / "orig_txt" / (name + ".txt")));
    auto saved = lines_of(slurp(ws.dir() / "saved_txt" / (name + ".txt")));
    ASSERT_FALSE(original.empty()) << name;
    if (name == "notes") {
      EXPECT_EQ(kept_notes(saved), kNotes);
    }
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

}  // namespace velmora_text_interop
