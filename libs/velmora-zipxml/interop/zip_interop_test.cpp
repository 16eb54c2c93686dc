// Independent ZIP programs read what ZipBuilder writes (unzip -t, zipinfo -v, Python's
// zipfile), and SafeZipArchive reads what they write (Python's zipfile with ZIP64 and UTF-8
// names, Info-ZIP zip with data descriptors and forced ZIP64).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "velmora/zipxml/safe_zip.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_zipxml {
namespace {

namespace fs = std::filesystem;

struct CommandOutput {
  int status;
  std::string out;
};

CommandOutput run(const std::string& command) {
  CommandOutput r{-1, {}};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe)) r.out.append(buf.data(), n);
  r.status = pclose(pipe);
  return r;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The first eight bytes in hex, as the Python check prints them.
std::string hex_start(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes.substr(0, 8)) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

fs::path scratch(const std::string& name) {
  const fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts" / "zip-interop" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

const std::vector<std::pair<std::string, std::string>>& package_entries() {
  static const std::vector<std::pair<std::string, std::string>> entries = [] {
    std::string big;
    // Past the size that is deflated in pieces.
    for (int i = 0; i < 200000; ++i) big += "<c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string(i * 7) + "</v></c>\n";
    // Also past it: stretches that do not compress, one repeated byte and text in turn, so that
    // pieces end in stored, fixed and dynamic blocks and runs cross the pieces' ends.
    std::string mixed;
    std::uint32_t x = 3;
    for (int stretch = 0; mixed.size() < (std::size_t{5} << 20); ++stretch) {
      for (std::size_t n = 0; n < 98304;) {
        if (stretch % 3 == 0) {
          x = x * 1664525u + 1013904223u;
          mixed.push_back(static_cast<char>(x >> 24));
          ++n;
        } else if (stretch % 3 == 1) {
          mixed.push_back('z');
          ++n;
        } else {
          const std::string line = "<v>" + std::to_string(n * 31 % 1009) + "</v>";
          mixed += line;
          n += line.size();
        }
      }
    }
    return std::vector<std::pair<std::string, std::string>>{
        {"content.xml", big},
        {"Pictures/mixed.bin", mixed},
        {"Pictures/\xC3\xA7i\xC3\xA7" "ek.bin", std::string("\x00\x01\xFF\xFE", 4)},
        {"META-INF/manifest.xml", "<manifest/>"},
        {"empty.txt", ""},
    };
  }();
  return entries;
}

std::string our_package() {
  ZipBuilder b;
  for (const auto& [name, bytes] : package_entries()) EXPECT_TRUE(b.add_bytes(name, bytes).ok());
  EXPECT_TRUE(b.set_stored_first("mimetype", "application/vnd.oasis.opendocument.text").ok());
  return std::move(b).finish().value();
}

TEST(ZipInterop, UnzipTestsWhatWeWrite) {
  const fs::path dir = scratch("unzip");
  write_file(dir / "p.odt", our_package());
  const CommandOutput r = run("unzip -t " + (dir / "p.odt").string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("No errors detected"), std::string::npos) << r.out;
}

TEST(ZipInterop, ZipinfoShowsOrderMethodDateAndMode) {
  const fs::path dir = scratch("zipinfo");
  write_file(dir / "p.odt", our_package());
  const CommandOutput r = run("zipinfo -v " + (dir / "p.odt").string());
  ASSERT_EQ(r.status, 0) << r.out;
  // The first central directory entry is the stored mimetype.
  const std::size_t first = r.out.find("Central directory entry #1:");
  const std::size_t second = r.out.find("Central directory entry #2:");
  ASSERT_NE(second, std::string::npos) << r.out;
  const std::string one = r.out.substr(first, second - first);
  EXPECT_NE(one.find("mimetype"), std::string::npos) << one;
  EXPECT_NE(one.find("compression method:                             none (stored)"), std::string::npos) << one;
  std::size_t dates = 0, modes = 0, pos = 0;
  while ((pos = r.out.find("file last modified on (DOS date/time):          1980 Jan 1 00:00:00", pos)) != std::string::npos) {
    ++dates;
    ++pos;
  }
  pos = 0;
  while ((pos = r.out.find("Unix file attributes (100644 octal):            -rw-r--r--", pos)) != std::string::npos) {
    ++modes;
    ++pos;
  }
  EXPECT_EQ(dates, package_entries().size() + 1) << r.out;
  EXPECT_EQ(modes, package_entries().size() + 1) << r.out;
}

TEST(ZipInterop, PythonZipfileReadsWhatWeWrite) {
  const fs::path dir = scratch("python-read");
  write_file(dir / "p.odt", our_package());
  const CommandOutput r = run("/usr/bin/python3 -c \"import sys, zipfile\n"
                    "z = zipfile.ZipFile(sys.argv[1])\n"
                    "assert z.testzip() is None\n"
                    "for i in z.infolist(): print(i.filename, i.file_size, i.compress_type, z.read(i).hex()[:16])\" " +
                    (dir / "p.odt").string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out,
            "mimetype 39 0 6170706c69636174\n"
            "META-INF/manifest.xml 11 8 3c6d616e69666573\n"
            "Pictures/mixed.bin " + std::to_string(package_entries()[1].second.size()) + " 8 " +
                hex_start(package_entries()[1].second) + "\n"
            "Pictures/\xC3\xA7i\xC3\xA7" "ek.bin 4 8 0001fffe\n"
            "content.xml " + std::to_string(package_entries()[0].second.size()) + " 8 3c6320723d224130\n"
            "empty.txt 0 8 \n");
}

// Archives made by other programs, each with the entries it was given.
TEST(ZipInterop, WeReadWhatOthersWrite) {
  const fs::path dir = scratch("others");
  const CommandOutput py = run(
      "cd " + dir.string() + " && /usr/bin/python3 -c \"import zipfile\n"
      "with zipfile.ZipFile('py.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    z.writestr('a.xml', '<a>' + 'x' * 5000 + '</a>')\n"
      "    z.writestr(zipfile.ZipInfo('dir/'), '')\n"
      "    z.writestr('\\u015fey/\\u00e7.txt', '\\u00e7ay')\n"
      "    z.writestr('stored.bin', b'\\x00\\x01', compress_type=zipfile.ZIP_STORED)\n"
      "    with z.open('big64.xml', 'w', force_zip64=True) as f: f.write(b'<z/>' * 1000)\n\"");
  ASSERT_EQ(py.status, 0) << py.out;
  write_file(dir / "in.txt", std::string(3000, 'q'));
  const CommandOutput streamed = run("cd " + dir.string() + " && zip -q -6 - in.txt < /dev/null > /dev/null; "
                           "cat in.txt | zip -q -6 -fd - - > streamed.zip && zip -q -6 -fz forced64.zip in.txt");
  ASSERT_EQ(streamed.status, 0) << streamed.out;

  struct Expect {
    std::string file;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  const Expect cases[] = {
      {"py.zip",
       {{"a.xml", "<a>" + std::string(5000, 'x') + "</a>"},
        {"big64.xml", [] { std::string s; for (int i = 0; i < 1000; ++i) s += "<z/>"; return s; }()},
        {"stored.bin", std::string("\x00\x01", 2)},
        {"\xC5\x9F" "ey/\xC3\xA7.txt", "\xC3\xA7" "ay"}}},
      {"streamed.zip", {{"-", std::string(3000, 'q')}}},
      {"forced64.zip", {{"in.txt", std::string(3000, 'q')}}},
  };
  for (const Expect& c : cases) {
    const std::string bytes = read_file(dir / c.file);
    auto archive = SafeZipArchive::from_bytes_with_limits(bytes, {});
    ASSERT_TRUE(archive.ok()) << c.file << ": " << archive.error().message();
    std::vector<std::pair<std::string, std::string>> got(archive->entries().begin(), archive->entries().end());
    EXPECT_EQ(got, c.entries) << c.file;
  }
}

}  // namespace
}  // namespace velmora_zipxml
