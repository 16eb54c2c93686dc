// Text in columns prints as LibreOffice prints it: a paragraph goes on in the next column before
// the page turns, a section in columns that the next follows on the same page ends with its
// columns balanced, a column break starts the next column, and a list's labels take its level's
// size. The files come from python-docx (column_files.py) and the odt LibreOffice makes of each;
// they are opened and exported through velmora-cli, and both PDFs are read back by poppler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "interop/interop_test.h"

namespace velmora_pdf::exports {
namespace {

namespace fs = std::filesystem;
using namespace velmora_pdf::testing;

struct Word {
  int page = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string text;
};

struct Printed {
  double width = 0;
  int pages = 0;
  std::vector<Word> words;
};

double attribute(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(name + "=\"");
  return at == std::string::npos ? 0 : std::stod(line.substr(at + name.size() + 2));
}

// The words of every page with their boxes, as pdftotext -bbox gives them.
Printed printed(const std::string& bbox) {
  Printed out;
  std::size_t from = 0;
  while (from < bbox.size()) {
    const std::size_t end = std::min(bbox.find('\n', from), bbox.size());
    const std::string line = bbox.substr(from, end - from);
    from = end + 1;
    if (line.find("<page ") != std::string::npos) {
      ++out.pages;
      out.width = attribute(line, "width");
    } else if (line.find("<word ") != std::string::npos) {
      const std::size_t open = line.find('>') + 1;
      out.words.push_back({out.pages, attribute(line, "xMin"), attribute(line, "yMin"), attribute(line, "xMax"),
                           attribute(line, "yMax"), line.substr(open, line.find("</word>") - open)});
    }
  }
  return out;
}

// The column a word stands in: the text area between python-docx's margins of 90 points cut in
// `columns` alike, a little give to the left for columns of unequal widths.
int column_of(const Word& word, double page_width, int columns) {
  const double across = (page_width - 180) / columns;
  int k = 0;
  while (k + 1 < columns && word.x0 >= 90 + across * (k + 1) - 12) ++k;
  return k;
}

// The words in reading order: page by page, column by column, line by line.
std::vector<std::string> reading_order(std::vector<Word> words, double page_width, int columns) {
  std::sort(words.begin(), words.end(), [&](const Word& a, const Word& b) {
    return std::make_tuple(a.page, column_of(a, page_width, columns), std::round(a.y0), a.x0) <
           std::make_tuple(b.page, column_of(b, page_width, columns), std::round(b.y0), b.x0);
  });
  std::vector<std::string> out;
  for (const auto& w : words) out.push_back(w.text);
  return out;
}

std::vector<std::string> paragraphs(int count, int words) {
  std::vector<std::string> out;
  for (int k = 0; k < count; ++k) {
    for (int i = 0; i < words; ++i) out.push_back("p" + std::to_string(k) + "w" + (i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i));
  }
  return out;
}

// The paragraphs of a section: its name and number, then `words` words.
std::vector<std::string> section_words(const std::string& name, int count, int words) {
  std::vector<std::string> out;
  for (int k = 0; k < count; ++k) {
    out.push_back(name + (k < 10 ? "0" : "") + std::to_string(k));
    for (int i = 0; i < words; ++i) out.push_back(name.substr(0, 2) + std::to_string(k) + "x00" + std::to_string(i));
  }
  return out;
}

class ColumnsInterop : public InteropTest {
 protected:
  ColumnsInterop() : InteropTest("velmora-columns-") {}

  void SetUp() override {
    InteropTest::SetUp();
    const std::string script = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-pdf/tests/interop/column_files.py";
    ASSERT_EQ(run_tool("/usr/bin/python3 '" + script + "' '" + dir_.string() + "'", dir_).exit_code, 0)
        << "python3-docx: " << read_file(dir_ / "tool.err");
    for (const char* name : {"flow", "flow3", "sections", "labels", "breaks"}) {
      const std::string docx = (dir_ / (std::string(name) + ".docx")).string();
      for (const char* to : {"odt", "pdf"}) {
        ASSERT_EQ(run_tool("soffice -env:UserInstallation=file://" + (dir_ / "lo").string() + " --headless --convert-to " + to +
                               " --outdir '" + (dir_ / "lo-out").string() + "' '" + docx + "'",
                           dir_)
                      .exit_code,
                  0)
            << "soffice: " << read_file(dir_ / "tool.err");
      }
      fs::rename(dir_ / "lo-out" / (std::string(name) + ".odt"), dir_ / (std::string(name) + ".odt"));
    }
  }


  // The document of a file as the app opens it.
  std::string opened(const std::string& file) { return opened_document(dir_ / file); }

  // The file opened and exported as the app does, read back by poppler.
  Printed exported(const std::string& file) {
    const std::string pdf = (dir_ / (file + ".pdf")).string();
    checked(file + ".pdf", exported_pdf(dir_ / file));
    return read_back(pdf);
  }

  Printed read_back(const std::string& pdf) { return printed(run_tool("pdftotext -bbox '" + pdf + "' -", dir_).out); }
  Printed libreoffice(const std::string& name) { return read_back((dir_ / "lo-out" / (name + ".pdf")).string()); }
};

// A paragraph reaching a column's foot goes on at the top of the next column; only after the
// last column does the page turn, so every page but the last fills all its columns.
TEST_F(ColumnsInterop, TextFillsEachColumnBeforeThePageTurns) {
  const struct {
    const char* name;
    int columns;
    std::vector<std::string> text;
  } cases[] = {
      {"flow", 2, paragraphs(6, 170)},
      {"flow3", 3, paragraphs(6, 120)},  // unequal widths and a rule between them
  };
  for (const auto& c : cases) {
    const Printed theirs = libreoffice(c.name);
    for (const std::string ext : {".docx", ".odt"}) {
      const std::string file = c.name + ext;
      const Printed ours = exported(file);
      for (const auto* print : {&theirs, &ours}) {
        const char* who = print == &theirs ? "LibreOffice" : "velmora";
        EXPECT_EQ(reading_order(print->words, print->width, c.columns), c.text) << who << " " << file;
        std::map<int, std::set<int>> filled;
        for (const auto& w : print->words) filled[w.page].insert(column_of(w, print->width, c.columns));
        for (int page = 1; page < print->pages; ++page) {
          EXPECT_EQ(filled[page].size(), static_cast<std::size_t>(c.columns)) << who << " " << file << " page " << page;
        }
      }
      // No more pages than LibreOffice's, but for the taller lines our export lays out.
      auto line_step = [&](const Printed& print) {
        std::set<double> tops;
        for (const auto& w : print.words) {
          if (w.page == 1 && column_of(w, print.width, c.columns) == 0) tops.insert(std::round(w.y0 * 10) / 10);
        }
        return tops.size() < 2 ? 0.0 : (*tops.rbegin() - *tops.begin()) / (tops.size() - 1);
      };
      ASSERT_GT(line_step(theirs), 0) << file;
      EXPECT_LE(ours.pages, std::ceil(theirs.pages * line_step(ours) / line_step(theirs) - 0.05)) << file;
    }
  }
}

// Columns stand where the file puts them, alike with the file's gap between them or each at its
// own width, each at its own left edge and no word running past its right one: in our export of
// the docx and of LibreOffice's odt of it, of our docx and odt saves of either, and as LibreOffice
// prints those saves.
TEST_F(ColumnsInterop, ColumnsKeepTheFilesWidthsAndGaps) {
  const struct {
    const char* name;
    int columns;
    double steps[2];  // from one column's left edge to the next's, as the fixture sets them
    std::string words;   // the words compared: those starting so
    std::vector<std::string> from;
  } cases[] = {
      {"flow", 2, {234, 0}, "p", {".docx", ".odt"}},     // alike, 36 points apart as Word's files have them
      {"flow3", 3, {166, 146}, "p", {".docx", ".odt"}},  // 130, 110 and 120 points wide, 36 points apart
      // A section in three columns alike, between others on its page.
      {"sections", 3, {156, 156}, "th", {".docx", ".odt"}},
  };
  for (const auto& c : cases) {
    // Each column's left and right edge on page 1.
    auto edges = [&](const Printed& print) {
      std::vector<std::pair<double, double>> out(c.columns, {1e9, 0});
      for (const auto& w : print.words) {
        if (w.page != 1 || !w.text.starts_with(c.words)) continue;
        auto& [left, right] = out[column_of(w, print.width, c.columns)];
        left = std::min(left, w.x0);
        right = std::max(right, w.x1);
      }
      return out;
    };
    const auto theirs = edges(libreoffice(c.name));
    for (int k = 0; k + 1 < c.columns; ++k) ASSERT_NEAR(theirs[k + 1].first - theirs[k].first, c.steps[k], 3) << c.name;
    std::vector<std::pair<std::string, Printed>> prints;
    for (const std::string& from : c.from) {
      const std::string file = c.name + from;
      prints.emplace_back("velmora " + file, exported(file));
      for (const std::string format : {"docx", "odt"}) {
        const std::string saved = std::string("saved-") + c.name + "-" + from.substr(1) + "." + format;
        const auto reply = invoke("save_document_cmd", "{\"path\":\"" + (dir_ / saved).string() + "\",\"format\":\"" + format +
                                                           "\",\"document\":" + opened(file) + "}");
        ASSERT_EQ(reply.exit_code, 0) << read_file(dir_ / "tool.err");
        ASSERT_EQ(run_tool("soffice -env:UserInstallation=file://" + (dir_ / "lo").string() + " --headless --convert-to pdf --outdir '" +
                               (dir_ / "lo-out").string() + "' '" + (dir_ / saved).string() + "'",
                           dir_)
                      .exit_code,
                  0);
        prints.emplace_back("LibreOffice, our " + saved, libreoffice(saved.substr(0, saved.rfind('.'))));
        prints.emplace_back("velmora, our " + saved, exported(saved));
      }
    }
    for (const auto& [who, print] : prints) {
      const auto ours = edges(print);
      for (int k = 0; k < c.columns; ++k) {
        EXPECT_NEAR(ours[k].first, theirs[k].first, 3) << who << " column " << k;
        const double right = k + 1 < c.columns ? theirs[k + 1].first - 36 : print.width - 90;
        EXPECT_LT(ours[k].second, right + 2) << who << " column " << k;
      }
    }
  }
}

// Two columns, then three, then two holding a single line, each section ended by the next on the
// same page: each has its columns as even as its paragraphs allow (the single line in the first),
// read in order, below the section before; all on page 1.
TEST_F(ColumnsInterop, ASectionFollowedOnItsPageBalancesItsColumns) {
  const struct {
    std::string name;
    int columns;
    int paragraphs, words;
    std::size_t filled;  // columns holding words
  } sections[] = {{"two", 2, 12, 5, 2}, {"three", 3, 12, 5, 3}, {"solo", 2, 1, 2, 1}};
  const Printed theirs = libreoffice("sections");
  for (const std::string file : {"sections.docx", "sections.odt"}) {
    const Printed ours = exported(file);
    for (const auto* print : {&theirs, &ours}) {
      const std::string who = (print == &theirs ? "LibreOffice " : "velmora ") + file;
      double above = 0;  // the foot of what came before
      for (const auto& w : print->words) {
        if (w.text == "Opening") above = w.y1;
      }
      ASSERT_GT(above, 0) << who;
      for (const auto& s : sections) {
        std::vector<Word> own;
        for (const auto& w : print->words) {
          if (w.text.starts_with(s.name.substr(0, 2))) own.push_back(w);
        }
        EXPECT_EQ(reading_order(own, print->width, s.columns), section_words(s.name, s.paragraphs, s.words)) << who;
        std::vector<double> feet(s.columns, 0);
        double top = 1e9, foot = 0;
        for (const auto& w : own) {
          EXPECT_EQ(w.page, 1) << who << " " << w.text;
          double& f = feet[column_of(w, print->width, s.columns)];
          f = std::max(f, w.y1);
          top = std::min(top, w.y0);
          foot = std::max(foot, w.y1);
        }
        EXPECT_GT(top, above - 1) << who << " " << s.name;
        // The first columns hold words, each within two lines of the longest: a paragraph does
        // not start on a column's last line.
        for (std::size_t k = 0; k < feet.size(); ++k) {
          if (k < s.filled) EXPECT_GT(feet[k], foot - 36) << who << " " << s.name << " column " << k;
          if (k >= s.filled) EXPECT_EQ(feet[k], 0) << who << " " << s.name << " column " << k;
        }
        above = foot;
      }
      for (const auto& w : print->words) {
        if (w.text == "Closing") {
          EXPECT_GT(w.y0, above - 1) << who;
          EXPECT_EQ(w.page, 1) << who;
        }
      }
    }
  }
}

// Text after a column break starts at the top of the next column; after the last column's, at
// the top of the next page. So it does from LibreOffice's odt of the file (where the breaks are
// its paragraphs' styles'), and after our docx and odt saves of either, as LibreOffice reopens them.
TEST_F(ColumnsInterop, AColumnBreakStartsTheNextColumn) {
  std::vector<std::pair<std::string, Printed>> prints = {{"LibreOffice", libreoffice("breaks")}};
  for (const char* from : {"breaks.docx", "breaks.odt"}) {
    prints.emplace_back(std::string("velmora, ") + from, exported(from));
    for (const char* format : {"docx", "odt"}) {
      const std::string saved = "saved-" + fs::path(from).extension().string().substr(1) + "." + format;
      const auto reply = invoke("save_document_cmd", "{\"path\":\"" + (dir_ / saved).string() + "\",\"format\":\"" + format +
                                                         "\",\"document\":" + opened(from) + "}");
      ASSERT_EQ(reply.exit_code, 0) << read_file(dir_ / "tool.err");
      ASSERT_EQ(run_tool("soffice -env:UserInstallation=file://" + (dir_ / "lo").string() + " --headless --convert-to pdf --outdir '" +
                             (dir_ / "lo-out").string() + "' '" + (dir_ / saved).string() + "'",
                         dir_)
                    .exit_code,
                0);
      prints.emplace_back("LibreOffice, our " + saved, libreoffice(saved.substr(0, saved.find('.'))));
      // Our export of the saved file, as the app reopens it.
      prints.emplace_back("velmora, our " + saved, exported(saved));
    }
  }
  const struct {
    const char* word;
    int page, column;
  } cases[] = {{"Leftfirst", 1, 0}, {"Rightsecond", 1, 1}, {"Rightthird", 1, 1}, {"Pagetwo", 2, 0}};
  // The second column's break ends its paragraph: the paragraph's empty last line opens page 2.
  double below = 0;
  for (const auto& [who, print] : prints) {
    std::map<std::string, Word> found;
    for (const auto& w : print.words) found.emplace(w.text, w);
    if (below == 0) below = found["Pagetwo"].y0 - found["Leftfirst"].y0;
    for (const auto& c : cases) {
      ASSERT_TRUE(found.contains(c.word)) << who << " " << c.word;
      EXPECT_EQ(found[c.word].page, c.page) << who << " " << c.word;
      EXPECT_EQ(column_of(found[c.word], print.width, 2), c.column) << who << " " << c.word;
    }
    EXPECT_NEAR(found["Rightsecond"].y0, found["Leftfirst"].y0, 3) << who;
    EXPECT_NEAR(found["Pagetwo"].y0 - found["Leftfirst"].y0, below, 5) << who;
  }
}

// The bullets and numbers of a list whose level sets 16 points stand taller than its 11-point
// text, as LibreOffice draws them.
TEST_F(ColumnsInterop, ListLabelsTakeTheirLevelsSize) {
  const Printed ours = exported("labels.docx");
  const Printed theirs = libreoffice("labels");
  for (const auto* print : {&theirs, &ours}) {
    const char* who = print == &theirs ? "LibreOffice" : "velmora";
    double text = 0;
    std::map<std::string, double> labels;
    for (const auto& w : print->words) {
      if (w.text == "bullet" && text == 0) text = w.y1 - w.y0;
      // LibreOffice's bullet is the Symbol font's, with no text of its own.
      if ((w.text == "\u2022" || w.text.empty() || w.text == "\uF0B7") && !labels.contains("bullet")) labels["bullet"] = w.y1 - w.y0;
      if (w.text == "1." && !labels.contains("number")) labels["number"] = w.y1 - w.y0;
    }
    ASSERT_GT(text, 0) << who;
    ASSERT_EQ(labels.size(), 2u) << who;
    for (const auto& [kind, height] : labels) EXPECT_GT(height / text, 1.3) << who << " " << kind;
  }
}

}  // namespace
}  // namespace velmora_pdf::exports
