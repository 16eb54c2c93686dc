// Floating pictures in a text document LibreOffice made (odt and docx of lo_floating.fodt): a red
// one the words run round, beside its paragraph; a green one at a place on the page the words
// pass above and below; a blue one behind the words of its character. After our untouched save,
// and across to the other format, LibreOffice prints each picture where it printed the original;
// our PDF export places the page's ones there too and sets no words over the two the text keeps
// clear of. Needs soffice and pdftoppm (label interop).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/ooxml/docx_writer.h"
#include "velmora/pdf/export/exports.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora_ooxml::interop;
using velmora_model::writer::WriterBlock;
using velmora_model::writer::WriterDocument;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-ooxml/interop";
constexpr int kDpi = 20;

// Where one colour covers page 1, in pixels at kDpi.
struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool empty() const { return right < left; }
};
std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

struct Raster {
  int w = 0, h = 0;
  std::string rgb;
  unsigned char at(int x, int y, int c) const { return static_cast<unsigned char>(rgb[(static_cast<std::size_t>(y) * w + x) * 3 + c]); }
};

Raster page_one(const fs::path& pdf, const fs::path& dir) {
  run("pdftoppm -f 1 -l 1 -r " + std::to_string(kDpi) + " " + quote(pdf) + " " + quote(dir / "page"));
  std::string ppm;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".ppm") ppm = read_file(e.path());
  }
  Raster r;
  std::istringstream in(ppm);
  std::string magic;
  int max = 0;
  in >> magic >> r.w >> r.h >> max;
  in.get();
  if (magic != "P6") return {};
  r.rgb = ppm.substr(static_cast<std::size_t>(in.tellg()));
  if (r.rgb.size() < static_cast<std::size_t>(r.w) * r.h * 3) return {};
  return r;
}

// The pixels of a strong colour: 0 red, 1 green, 2 blue.
Box colour_box(const Raster& r, int colour) {
  Box b{r.w, r.h, -1, -1};
  for (int y = 0; y < r.h; ++y) {
    for (int x = 0; x < r.w; ++x) {
      bool strong = r.at(x, y, colour) > 150;
      for (int c = 0; c < 3; ++c) strong = strong && (c == colour || r.at(x, y, c) < 90);
      if (!strong) continue;
      b.left = std::min(b.left, x);
      b.top = std::min(b.top, y);
      b.right = std::max(b.right, x);
      b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

// Dark pixels (words) inside a box, its edge pixels left out.
int dark_inside(const Raster& r, const Box& b) {
  int n = 0;
  for (int y = b.top + 1; y < b.bottom; ++y) {
    for (int x = b.left + 1; x < b.right; ++x) {
      if (r.at(x, y, 0) < 110 && r.at(x, y, 1) < 110 && r.at(x, y, 2) < 110) ++n;
    }
  }
  return n;
}

// Pixels inside a picture's box, its edges left out, that are not its colour: words drawn over it.
int marked_inside(const Raster& r, const Box& b, int colour) {
  int n = 0;
  for (int y = b.top + 1; y < b.bottom; ++y) {
    for (int x = b.left + 1; x < b.right; ++x) {
      bool strong = r.at(x, y, colour) > 150;
      for (int c = 0; c < 3; ++c) strong = strong && (c == colour || r.at(x, y, c) < 90);
      if (!strong) ++n;
    }
  }
  return n;
}

// Grey or dark pixels (small words at this resolution) inside a box, its edges included.
int inked(const Raster& r, const Box& b) {
  int n = 0;
  for (int y = std::max(b.top, 0); y <= std::min(b.bottom, r.h - 1); ++y) {
    for (int x = std::max(b.left, 0); x <= std::min(b.right, r.w - 1); ++x) {
      if (r.at(x, y, 0) < 200 && r.at(x, y, 1) < 200 && r.at(x, y, 2) < 200) ++n;
    }
  }
  return n;
}

bool near(const Box& a, const Box& b, int slack) {
  return std::abs(a.left - b.left) <= slack && std::abs(a.top - b.top) <= slack && std::abs(a.right - b.right) <= slack &&
         std::abs(a.bottom - b.bottom) <= slack;
}

struct Scratch {
  fs::path dir;
  explicit Scratch(const std::string& name)
      : dir(fs::temp_directory_path() / ("velmora-floating-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Scratch() {
    if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
  }
  // LibreOffice's conversion of `file` (in the scratch folder) into `sub`.
  fs::path convert(const std::string& file, const std::string& to, const std::string& sub) {
    run("cd " + quote(dir) + " && timeout 300 soffice --headless -env:UserInstallation=file://" + (dir / "profile").string() +
        " --convert-to '" + to + "' --outdir " + sub + " " + quote(file));
    return dir / sub / (fs::path(file).stem().string() + "." + to.substr(0, to.find(':')));
  }
  // The boxes of the red, green and blue pictures on page 1 of LibreOffice's print of `file`.
  std::vector<Box> printed(const std::string& file, const std::string& sub) {
    const fs::path pdf = convert(file, "pdf", sub);
    const fs::path pages = dir / (sub + "-pages");
    fs::create_directories(pages);
    const Raster r = page_one(pdf, pages);
    return {colour_box(r, 0), colour_box(r, 1), colour_box(r, 2)};
  }
};

std::optional<WriterDocument> read_as(const std::string& format, const std::string& bytes) {
  if (format == "odt") {
    auto doc = velmora_odf::odt::read_odt(bytes);
    return doc.ok() ? std::optional(std::move(doc.value())) : std::nullopt;
  }
  auto doc = velmora_ooxml::docx::read_docx(bytes);
  return doc.ok() ? std::optional(std::move(doc.value())) : std::nullopt;
}

std::string write_as(const std::string& format, const WriterDocument& doc) {
  if (format == "odt") {
    auto out = velmora_odf::odt::write_odt(doc);
    return out.ok() ? out.value() : std::string();
  }
  auto out = velmora_ooxml::docx::write_docx(doc);
  return out.ok() ? out.value() : std::string();
}

struct Case {
  std::string from, to;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.from << " to " << c.to; }

class FloatingSave : public ::testing::TestWithParam<Case> {};

TEST_P(FloatingSave, LibreOfficePrintsEachPictureWhereTheOriginalHadIt) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftoppm"}, {}));
  const Case c = GetParam();
  Scratch s(c.from + "-" + c.to);
  fs::copy_file(kHere / "lo_floating.fodt", s.dir / "floating.fodt");
  const fs::path original = s.convert("floating.fodt", c.from == "docx" ? "docx:MS Word 2007 XML" : "odt", "made");
  fs::copy_file(original, s.dir / ("original." + c.from));
  const std::vector<Box> want = s.printed("original." + c.from, "first");
  for (const Box& b : want) ASSERT_FALSE(b.empty()) << "LibreOffice printed no picture of a colour";

  const auto doc = read_as(c.from, read_file(original));
  ASSERT_TRUE(doc);
  const std::string saved = write_as(c.to, *doc);
  ASSERT_FALSE(saved.empty());
  write_file(s.dir / ("saved." + c.to), saved);
  const std::vector<Box> got = s.printed("saved." + c.to, "again");
  const char* names[] = {"red (square wrap)", "green (top and bottom)", "blue (behind)"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(near(got[i], want[i], 2)) << names[i] << ": printed at " << got[i] << ", the original at " << want[i];
  }
  // Read again, the save holds the same floating pictures.
  const auto again = read_as(c.to, saved);
  ASSERT_TRUE(again);
  auto anchored = [](const WriterDocument& d) {
    int n = 0;
    for (const WriterBlock& b : d.blocks) {
      if (const auto* img = std::get_if<WriterBlock::Image>(&b.value); img && img->anchor) ++n;
    }
    return n;
  };
  EXPECT_EQ(anchored(*again), anchored(*doc));
}

INSTANTIATE_TEST_SUITE_P(Formats, FloatingSave,
                         ::testing::Values(Case{"odt", "odt"}, Case{"docx", "docx"}, Case{"odt", "docx"}, Case{"docx", "odt"}),
                         [](const auto& info) { return info.param.from + "_to_" + info.param.to; });

// Our own print: the pictures placed on the page (the green one at its place on the page, the red
// one beside its paragraph's first lines) and no words over the two the text keeps clear of.
TEST(FloatingExport, PicturesStandWhereAnchoredAndWordsKeepClear) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftoppm"}, {}));
  for (const std::string format : {"odt", "docx"}) {
    SCOPED_TRACE(format);
    Scratch s("export-" + format);
    fs::copy_file(kHere / "lo_floating.fodt", s.dir / "floating.fodt");
    const fs::path original = s.convert("floating.fodt", format == "docx" ? "docx:MS Word 2007 XML" : "odt", "made");
    fs::copy_file(original, s.dir / ("original." + format));
    const std::vector<Box> want = s.printed("original." + format, "first");
    const auto doc = read_as(format, read_file(original));
    ASSERT_TRUE(doc);
    write_file(s.dir / "ours.pdf", velmora_pdf::exports::export_writer_to_pdf(*doc));
    fs::create_directories(s.dir / "ours");
    const Raster r = page_one(s.dir / "ours.pdf", s.dir / "ours");
    const Box red = colour_box(r, 0), green = colour_box(r, 1);
    EXPECT_TRUE(near(green, want[1], 2)) << "green at " << green << ", LibreOffice's at " << want[1];
    // Beside its paragraph, which starts a line lower or higher than LibreOffice's.
    EXPECT_TRUE(near(red, want[0], 4)) << "red at " << red << ", LibreOffice's at " << want[0];
    EXPECT_EQ(dark_inside(r, red), 0) << "words over the red picture";
    EXPECT_EQ(dark_inside(r, green), 0) << "words over the green picture";
  }
}

// Two pictures in one paragraph (lo_wrap.fodt): a red one at its left the words pass on its right,
// a blue one lower at its right they pass on its left. Our print, like LibreOffice's, narrows only
// the lines beside each picture: words beside both, none over them, and the lines between and
// below them at the whole width again, back at the left margin under the red one and across the
// place of the blue one under it.
TEST(FloatingExport, OnlyTheLinesBesideEachPictureAreNarrowed) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftoppm"}, {}));
  Scratch s("wrap");
  fs::copy_file(kHere / "lo_wrap.fodt", s.dir / "wrap.fodt");
  const fs::path made = s.convert("wrap.fodt", "odt", "made");
  fs::copy_file(made, s.dir / "original.odt");
  const fs::path theirs = s.convert("original.odt", "pdf", "printed");
  fs::create_directories(s.dir / "printed-pages");
  const Raster lo = page_one(theirs, s.dir / "printed-pages");
  const auto doc = read_as("odt", read_file(made));
  ASSERT_TRUE(doc);
  write_file(s.dir / "ours.pdf", velmora_pdf::exports::export_writer_to_pdf(*doc));
  fs::create_directories(s.dir / "ours");
  const Raster ours = page_one(s.dir / "ours.pdf", s.dir / "ours");
  for (const auto& [name, r] : {std::pair{"LibreOffice's", &lo}, std::pair{"ours", &ours}}) {
    SCOPED_TRACE(name);
    const Box red = colour_box(*r, 0), blue = colour_box(*r, 2);
    ASSERT_FALSE(red.empty() || blue.empty());
    ASSERT_LT(red.bottom + 6, blue.top);
    EXPECT_TRUE(near(red, colour_box(lo, 0), 3)) << "red at " << red << ", LibreOffice's at " << colour_box(lo, 0);
    EXPECT_TRUE(near(blue, colour_box(lo, 2), 3)) << "blue at " << blue << ", LibreOffice's at " << colour_box(lo, 2);
    EXPECT_EQ(marked_inside(*r, red, 0), 0) << "words over the red picture";
    EXPECT_EQ(marked_inside(*r, blue, 2), 0) << "words over the blue picture";
    const struct {
      const char* where;
      Box strip;
    } words[] = {
        {"right of the red picture", {red.right + 2, red.top, red.right + 14, red.bottom}},
        {"left of the blue picture", {blue.left - 14, blue.top, blue.left - 2, blue.bottom}},
        {"under the red picture", {red.left, red.bottom + 3, red.right, blue.top - 1}},
        {"under the blue picture", {blue.left, blue.bottom + 2, blue.right, blue.bottom + 8}},
    };
    for (const auto& w : words) EXPECT_GT(inked(*r, w.strip), 0) << "no words " << w.where << " " << w.strip;
  }
}

}  // namespace
