// Dropped capitals print as LibreOffice prints them: the letters as tall as the lines they drop
// into, those lines starting past them and the lines below back at the margin. The files are a
// flat odt written by hand (drop_caps.fodt: a letter three lines tall with a gap, a whole word two
// lines tall) as LibreOffice saves it, and a docx python-docx writes with a capital Word's way
// (docx_drop_caps_make.py of the odt interop tests); each is opened and exported through velmora-cli, and ours and
// LibreOffice's PDFs are read back by poppler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "interop/interop_test.h"

namespace velmora_pdf::exports {
namespace {

namespace fs = std::filesystem;
using namespace velmora_pdf::testing;

const fs::path kFixtures = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-pdf/tests/interop";

struct Word {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string text;
};

double attribute(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(name + "=\"");
  return at == std::string::npos ? 0 : std::stod(line.substr(at + name.size() + 2));
}

// The words of the first page with their boxes, as pdftotext -bbox gives them.
std::vector<Word> first_page(const std::string& bbox) {
  std::vector<Word> out;
  std::size_t from = 0;
  int pages = 0;
  while (from < bbox.size()) {
    const std::size_t end = std::min(bbox.find('\n', from), bbox.size());
    const std::string line = bbox.substr(from, end - from);
    from = end + 1;
    if (line.find("<page ") != std::string::npos) ++pages;
    if (pages == 1 && line.find("<word ") != std::string::npos) {
      const std::size_t open = line.find('>') + 1;
      out.push_back({attribute(line, "xMin"), attribute(line, "yMin"), attribute(line, "xMax"), attribute(line, "yMax"),
                     line.substr(open, line.find("</word>") - open)});
    }
  }
  return out;
}

// What a print shows of one dropped capital: its height over a body word's, how many lines of
// text stand beside it (starting past its right edge), whether the text starts right of it, and
// how far from the capital's left edge the first line after them starts.
struct Dropped {
  double tall = 0;
  int beside = 0;
  bool after_cap = false;
  double below = 1e9;
};

Dropped dropped(const std::vector<Word>& words, const std::string& cap, const std::string& next, const std::string& body) {
  Dropped out;
  const auto find = [&](const std::string& text) {
    return std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == text; });
  };
  const auto c = find(cap), n = find(next), b = find(body);
  if (c == words.end() || n == words.end() || b == words.end()) return out;
  out.tall = (c->y1 - c->y0) / (b->y1 - b->y0);
  out.after_cap = n->x0 > c->x1 - 0.5 && n->y0 < c->y1;
  // The lines from the capital's on, in reading order: those starting past it, then the first
  // that does not.
  double top = n->y0;
  out.beside = 1;
  for (auto w = n; w != words.end(); ++w) {
    if (std::abs(w->y0 - top) < 2) continue;
    top = w->y0;
    if (w->x0 <= c->x1 - 0.5) {
      out.below = std::abs(w->x0 - c->x0);
      break;
    }
    ++out.beside;
  }
  return out;
}

class DropCapsInterop : public InteropTest {
 protected:
  DropCapsInterop() : InteropTest("velmora-drop-caps-") {}

  void soffice(const std::string& to, const fs::path& file) {
    ASSERT_EQ(run_tool("soffice -env:UserInstallation=file://" + (dir_ / "lo").string() + " --headless --convert-to " + to +
                           " --outdir '" + (dir_ / "lo-out").string() + "' '" + file.string() + "'",
                       dir_)
                  .exit_code,
              0)
        << "soffice: " << read_file(dir_ / "tool.err");
  }
  // The file opened and exported as the app does, its first page read back by poppler.
  std::vector<Word> exported(const fs::path& file) {
    const std::string pdf = checked(file.stem().string() + "-ours.pdf", exported_pdf(file));
    return first_page(run_tool("pdftotext -bbox '" + pdf + "' -", dir_).out);
  }
  std::vector<Word> libreoffice(const std::string& stem) {
    return first_page(run_tool("pdftotext -bbox '" + (dir_ / "lo-out" / (stem + ".pdf")).string() + "' -", dir_).out);
  }
};

TEST_F(DropCapsInterop, DroppedCapitalsStandInTheirLinesAsLibreOfficePrintsThem) {
  fs::copy_file(kFixtures / "drop_caps.fodt", dir_ / "caps.fodt");
  soffice("odt", dir_ / "caps.fodt");
  fs::rename(dir_ / "lo-out/caps.odt", dir_ / "caps.odt");
  ASSERT_EQ(run_tool("/usr/bin/python3 '" + (fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop/docx_drop_caps_make.py").string() + "' '" + (dir_ / "word.docx").string() + "'", dir_)
                .exit_code,
            0)
      << "python3-docx: " << read_file(dir_ / "tool.err");
  soffice("pdf", dir_ / "caps.odt");
  soffice("pdf", dir_ / "word.docx");
  const struct {
    const char* file;
    const char* cap;
    const char* next;
    const char* body;
    int lines;
  } cases[] = {
      {"caps.odt", "D", "ropped", "capital", 3},
      {"caps.odt", "Wholeword", "drops", "Between", 2},
      {"word.docx", "D", "ropped", "capital", 3},
  };
  for (const auto& c : cases) {
    const Dropped theirs = dropped(libreoffice(fs::path(c.file).stem().string()), c.cap, c.next, c.body);
    const Dropped ours = dropped(exported(dir_ / c.file), c.cap, c.next, c.body);
    // The fixture shows what is compared: LibreOffice drops the capital.
    ASSERT_EQ(theirs.beside, c.lines) << c.file << " " << c.cap;
    ASSERT_TRUE(theirs.after_cap) << c.file << " " << c.cap;
    EXPECT_EQ(ours.beside, theirs.beside) << c.file << " " << c.cap;
    EXPECT_TRUE(ours.after_cap) << c.file << " " << c.cap;
    EXPECT_NEAR(ours.tall, theirs.tall, 0.25 * theirs.tall) << c.file << " " << c.cap;
    EXPECT_LT(ours.below, 2) << c.file << " " << c.cap;
    EXPECT_LT(theirs.below, 2) << c.file << " " << c.cap;
  }
}

}  // namespace
}  // namespace velmora_pdf::exports
