#include "velmora/zipxml/safe_zip.h"

#include <gtest/gtest.h>

#include "raw_zip.h"
#include "velmora/json/base64.h"

namespace velmora_zipxml {
namespace {

using testing::RawEntry;
using testing::raw_zip;

Result<SafeZipArchive> open(const std::string& bytes, const ZipLimits& limits = {}) {
  return SafeZipArchive::from_bytes_with_limits(bytes, limits);
}

std::string message_of(const std::string& bytes, const ZipLimits& limits = {}) {
  auto r = open(bytes, limits);
  return r.ok() ? "opened" : r.error().message();
}

RawEntry stored(std::string name, std::string data) {
  return RawEntry(std::move(name), std::move(data), 0);
}

TEST(SafeZipArchive, LimitTable) {
  struct Case {
    const char* what;
    std::vector<RawEntry> entries;
    ZipLimits limits;
    std::string expected;
  };
  RawEntry declared_at_limit{"a.bin", "x"};
  declared_at_limit.declared_size = 67'108'864;
  declared_at_limit.payload = std::string(300'000, '\0');  // keeps the ratio below 250
  RawEntry declared_over{"a.bin", "x"};
  declared_over.declared_size = 67'108'865;
  RawEntry ratio_not_tested{"a.bin", "x"};
  ratio_not_tested.declared_size = 1'048'576;
  ratio_not_tested.payload = "\x4b";
  RawEntry ratio_262{"a.bin", "x"};
  ratio_262.declared_size = 1'048'577;
  ratio_262.payload = std::string(4'000, '\0');
  RawEntry ratio_zero{"a.bin", "x"};
  ratio_zero.declared_size = 2'000'000;
  ratio_zero.payload = "";
  RawEntry ratio_250 = stored("a.bin", "");
  ratio_250.declared_size = 2'500'000;
  ratio_250.payload = std::string(10'000, 'z');
  ratio_250.crc = testing::crc_of(std::string(10'000, 'z'));
  RawEntry understated("b.xml", std::string(101, 'q'));
  understated.declared_size = 10;
  const Case cases[] = {
      {"declared size at the limit passes the declared test (then fails its checksum, not a limit)",
       {declared_at_limit}, {}, "I/O error: corrupt Deflate data in entry 'a.bin'"},
      {"declared size over", {declared_over}, {},
       "Archive exceeds safety limit: entry 'a.bin' declared size 67108865 exceeds limit"},
      {"1 MiB declared is never ratio-tested", {ratio_not_tested}, {},
       "I/O error: truncated Deflate data in entry 'a.bin'"},
      {"quotient 262", {ratio_262}, {},
       "Archive exceeds safety limit: entry 'a.bin' compression ratio exceeds 250:1"},
      {"compressed size 0 counts as 1", {ratio_zero}, {},
       "Archive exceeds safety limit: entry 'a.bin' compression ratio exceeds 250:1"},
      {"quotient exactly 250 passes", {ratio_250}, {}, "opened"},
      {"actual size over a small limit", {understated},
       {10, 100, 1000, 250}, "Archive exceeds safety limit: entry 'b.xml' actual uncompressed size exceeds limit"},
      {"actual size at a small limit", {RawEntry{"b.xml", std::string(100, 'q')}}, {10, 100, 1000, 250}, "opened"},
      {"total over", {stored("1", std::string(60, 'a')), stored("2", std::string(60, 'b'))},
       {10, 100, 119, 250}, "Archive exceeds safety limit: total uncompressed size exceeds 119 bytes"},
      {"total exactly at the limit", {stored("1", std::string(60, 'a')), stored("2", std::string(60, 'b'))},
       {10, 100, 120, 250}, "opened"},
      {"directories do not count towards the total",
       {stored("d/", ""), stored("1", std::string(60, 'a')), stored("2", std::string(60, 'b'))},
       {10, 100, 120, 250}, "opened"},
  };
  for (const Case& c : cases) EXPECT_EQ(message_of(raw_zip(c.entries), c.limits), c.expected) << c.what;
}

TEST(SafeZipArchive, EntryCountLimitCountsEveryRecord) {
  std::vector<RawEntry> entries;
  for (int i = 0; i < 10'000; ++i) entries.push_back(stored("f" + std::to_string(i), ""));
  EXPECT_EQ(message_of(raw_zip(entries)), "opened");
  entries.push_back(stored("f0", "repeated name"));
  EXPECT_EQ(message_of(raw_zip(entries)),
            "Archive exceeds safety limit: entry count 10001 exceeds 10000");
}

TEST(SafeZipArchive, MeasuredSizeAtTheDefaultLimit) {
  // Understated in the directory, so only the measured size can catch it.
  RawEntry over{"big.xml", std::string(67'108'865, ' ')};
  over.declared_size = 1000;
  EXPECT_EQ(message_of(raw_zip({over})),
            "Archive exceeds safety limit: entry 'big.xml' actual uncompressed size exceeds limit");
}

// A declared size far above the real one (within the ratio limit) must not make the reader
// hold the declared size: memory follows what actually arrives.
TEST(SafeZipArchive, FalseDeclaredSizeCostsNoMoreThanTheData) {
  std::string noise(1'200'000, '\0');
  std::uint32_t x = 1;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  RawEntry liar("liar.bin", noise);
  liar.declared_size = 60'000'000;
  auto r = open(raw_zip({liar}));
  ASSERT_TRUE(r.ok()) << r.error().message();
  const std::string& held = r->entries().begin()->second;
  EXPECT_EQ(held, noise);
  EXPECT_LE(held.capacity(), noise.size() + noise.size() / 8 + 4096);
}

TEST(SafeZipArchive, NamesAndEntryKinds) {
  struct Case {
    const char* what;
    std::vector<RawEntry> entries;
    std::string expected;  // message, or "opened:" and the names in order
  };
  auto link = [](std::string name) {
    RawEntry e = stored(std::move(name), "target");
    e.external = 0120777u << 16;
    return e;
  };
  RawEntry dos_attributes = stored("a.txt", "x");
  dos_attributes.external = 0x20;  // archive bit only
  RawEntry mode_with_a000_only_partly = stored("b.txt", "x");
  mode_with_a000_only_partly.external = 0100644u << 16;
  const Case cases[] = {
      {"unsafe directory is skipped silently", {stored("../evil/", ""), stored("a", "1")}, "opened: a"},
      {"unsafe file", {stored("../evil", "x")}, "Unsafe archive path rejected (Zip-Slip guard): ../evil"},
      {"absolute", {stored("/etc/x", "x")}, "Unsafe archive path rejected (Zip-Slip guard): /etc/x"},
      {"backslash absolute", {stored("\\x", "x")}, "Unsafe archive path rejected (Zip-Slip guard): \\x"},
      {"drive letter", {stored("C:\\x", "x")}, "Unsafe archive path rejected (Zip-Slip guard): C:\\x"},
      {"dot-dot between backslashes", {stored("a\\..\\..\\x", "x")},
       "Unsafe archive path rejected (Zip-Slip guard): a\\..\\..\\x"},
      {"NUL", {stored(std::string("a\0b", 3), "x")},
       "Unsafe archive path rejected (Zip-Slip guard): " + std::string("a\0b", 3)},
      {"dot and double slash kept", {stored("./a//b", "x")}, "opened: ./a//b"},
      {"symlink", {link("link")}, "Symlink entry rejected for security: link"},
      {"symlink test before directory test", {link("dir/")}, "Symlink entry rejected for security: dir/"},
      {"MS-DOS attributes are never a link", {dos_attributes, mode_with_a000_only_partly}, "opened: a.txt b.txt"},
      {"backslashes normalised", {stored("xl\\workbook.xml", "w")}, "opened: xl/workbook.xml"},
      {"exact repeat: only the later record is seen", {stored("a", "first"), stored("b", ""), stored("a", "second")},
       "opened: a b"},
      {"empty archive", {}, "opened:"},
      {"directories only", {stored("a/", ""), stored("a/b/", "")}, "opened:"},
  };
  for (const Case& c : cases) {
    auto r = open(raw_zip(c.entries));
    std::string got;
    if (r.ok()) {
      got = "opened:";
      for (const auto& [name, bytes] : r->entries()) got += " " + name;
    } else {
      got = r.error().message();
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(SafeZipArchive, RepeatedNamesKeepTheLaterBytesAndCountBoth) {
  auto r = open(raw_zip({stored("a", "first"), stored("a", "second")}));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r->get_bytes("a"), "second");
  // Slash and backslash forms both count towards the total; the later bytes win.
  const ZipLimits tight{10, 100, 11, 250};
  EXPECT_EQ(message_of(raw_zip({stored("x/a", "123456"), stored("x\\a", "789012")}), tight),
            "Archive exceeds safety limit: total uncompressed size exceeds 11 bytes");
  auto both = open(raw_zip({stored("x/a", "123456"), stored("x\\a", "7890")}));
  ASSERT_TRUE(both.ok());
  EXPECT_EQ(*both->get_bytes("x/a"), "7890");
}

TEST(SafeZipArchive, NameEncodings) {
  RawEntry cp437 = stored("\x80\x94z.txt", "x");  // CP437: Ç ö
  RawEntry utf8 = stored("\xC3\xA7.txt", "x");
  utf8.flags = 0x0800;
  RawEntry bad_utf8 = stored("a\xFF.txt", "x");
  bad_utf8.flags = 0x0800;
  RawEntry unicode_path = stored("old.txt", "x");
  unicode_path.central_extra = testing::unicode_path_extra("old.txt", "\xC5\x9F" "ey.txt");
  RawEntry stale_unicode_path = stored("kept.txt", "x");
  stale_unicode_path.central_extra = testing::unicode_path_extra("kept.txt", "new.txt", 12345);
  auto r = open(raw_zip({cp437, utf8, bad_utf8, unicode_path, stale_unicode_path}));
  ASSERT_TRUE(r.ok()) << r.error().message();
  std::vector<std::string> names;
  for (const auto& [name, bytes] : r->entries()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"a\xEF\xBF\xBD.txt", "kept.txt", "\xC3\x87\xC3\xB6z.txt",
                                             "\xC3\xA7.txt", "\xC5\x9F" "ey.txt"}));
}

TEST(SafeZipArchive, StructuresTheReaderMustFollow) {
  RawEntry described{"d.xml", "<descriptor/>"};
  described.data_descriptor = true;
  RawEntry zip64{"z.xml", "<zip64/>"};
  zip64.zip64 = true;
  RawEntry stored_zip64 = stored("s.bin", "stored");
  stored_zip64.zip64 = true;
  testing::RawArchiveOptions options;
  options.zip64_end = true;
  options.comment = "archive comment with PK\x05\x06 inside";
  options.prefix = "";
  auto r = open(raw_zip({described, zip64, stored_zip64}, options));
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(*r->get_bytes("d.xml"), "<descriptor/>");
  EXPECT_EQ(*r->get_bytes("z.xml"), "<zip64/>");
  EXPECT_EQ(*r->get_bytes("s.bin"), "stored");
}

TEST(SafeZipArchive, DamagedArchives) {
  const std::string good = raw_zip({RawEntry{"a.xml", std::string(200, 'a')}, stored("b", "bbbb")});
  struct Case {
    const char* what;
    std::string bytes;
    std::string prefix;  // of the expected message
  };
  RawEntry encrypted = stored("e", "x");
  encrypted.flags = 1;
  RawEntry bzip2 = stored("c", "x");
  bzip2.method = 12;
  RawEntry bad_crc = stored("c", "x");
  bad_crc.crc = 7;
  RawEntry corrupt{"c", "x"};
  corrupt.payload = "\xFF\xFF\xFF";
  RawEntry far_offset = stored("f", "x");
  far_offset.offset = 1'000'000;
  RawEntry past_64bit = stored("f", "x");
  past_64bit.zip64 = true;
  past_64bit.offset = 0xFFFFFFFFFFFFFFF0ull;
  RawEntry huge_compressed = stored("f", "x");
  huge_compressed.compressed_size = 0xFFFFFFFF;
  testing::RawArchiveOptions huge_count;
  huge_count.zip64_end = true;
  huge_count.entry_count = 0xFFFFFFFFFFFFFFFFull;
  std::string multi_disk = good;
  multi_disk[multi_disk.size() - 22 + 4] = 1;
  const Case cases[] = {
      {"not an archive", "PK\x03\x04", "ZIP archive error: "},
      {"empty", "", "ZIP archive error: "},
      {"truncated before the end record", good.substr(0, good.size() - 1), "ZIP archive error: "},
      {"multi-disk", multi_disk, "ZIP archive error: "},
      {"encrypted", raw_zip({encrypted}), "ZIP archive error: entry 'e' is encrypted"},
      {"other method", raw_zip({bzip2}), "ZIP archive error: entry 'c' uses unsupported compression method 12"},
      {"checksum", raw_zip({bad_crc}), "I/O error: checksum mismatch in entry 'c'"},
      {"corrupt deflate", raw_zip({corrupt}), "I/O error: corrupt Deflate data in entry 'c'"},
      {"offset past the end", raw_zip({far_offset}), "ZIP archive error: "},
      {"64-bit offset near the top", raw_zip({past_64bit}), "ZIP archive error: "},
      {"compressed size past the end", raw_zip({huge_compressed}), "ZIP archive error: "},
      {"huge ZIP64 count", raw_zip({stored("a", "x")}, huge_count), "ZIP archive error: "},
  };
  for (const Case& c : cases) {
    const std::string got = message_of(c.bytes);
    EXPECT_EQ(got.substr(0, c.prefix.size()), c.prefix) << c.what << ": " << got;
  }
}

// Many entries sharing one Deflate stream would make a small file inflate it over and over.
TEST(SafeZipArchive, OverlappingEntriesAreRefused) {
  std::string data(100'000, 'x');
  RawEntry first{"a", data};
  RawEntry again{"b", data};
  again.offset = 0;  // points at the first entry's local header
  again.payload = testing::raw_deflate(data);
  const std::string twice = raw_zip({first, again});
  EXPECT_EQ(message_of(twice), "ZIP archive error: entries overlap each other or the central directory");
  RawEntry into_directory = stored("c", "x");
  into_directory.compressed_size = 60;  // runs into the directory that follows
  EXPECT_EQ(message_of(raw_zip({into_directory})).substr(0, 19), "ZIP archive error: ");
}

TEST(SafeZipArchive, TextAndBytes) {
  RawEntry bom = stored("bom.xml", "\xEF\xBB\xBF<a/>\r\n");
  auto r = open(raw_zip({bom, stored("bad1", "ab\xFF" "c"), stored("bad2", "abc\xE2\x82"),
                         stored("bad3", "a\xE2\x82" "z")}));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->get_utf8("bom.xml").value(), std::optional<std::string>("\xEF\xBB\xBF<a/>\r\n"));
  EXPECT_EQ(r->get_utf8("missing").value(), std::nullopt);
  EXPECT_EQ(r->get_bytes("missing"), std::nullopt);
  EXPECT_EQ(r->get_utf8("bad1").error().message(),
            "Invalid UTF-8 in entry bad1: invalid utf-8 sequence of 1 bytes from index 2");
  EXPECT_EQ(r->get_utf8("bad2").error().message(),
            "Invalid UTF-8 in entry bad2: incomplete utf-8 byte sequence from index 3");
  EXPECT_EQ(r->get_utf8("bad3").error().message(),
            "Invalid UTF-8 in entry bad3: invalid utf-8 sequence of 2 bytes from index 1");
  EXPECT_EQ(*r->get_bytes("bad1"), "ab\xFF" "c");
}

TEST(SafeZipArchive, PassthroughFollowsNameOrder) {
  auto r = open(raw_zip({stored("docProps/core.xml", "c"), stored("_rels/.rels", "r"),
                         stored("[Content_Types].xml", "t"), stored("xl/workbook.xml", "w")}));
  ASSERT_TRUE(r.ok());
  auto all = r->collect_passthrough(std::set<std::string>{});
  std::vector<std::string> paths;
  for (const auto& p : all) paths.push_back(p.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "docProps/core.xml",
                                             "xl/workbook.xml"}));
  EXPECT_EQ(all[0].content_base64, "dA==");
  auto rest = r->collect_passthrough(std::unordered_set<std::string>{"xl/workbook.xml", "_rels/.rels"});
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[1].path, "docProps/core.xml");
}

// Other programs' relationship targets differ from the stored names in case and carry
// percent escapes; the part they designate is still found, and not kept twice.
TEST(SafeZipArchive, PartNamesAreCaseInsensitiveAndPercentDecoded) {
  auto r = open(raw_zip({stored("xl/charts/chart1.xml", "c"), stored("xl/media/Image One.png", "i"),
                         stored("xl/100%.xml", "p"), stored("Object 1/content.xml", "o")}));
  ASSERT_TRUE(r.ok());
  struct Case {
    const char* asked;
    std::optional<std::string_view> stored;
  };
  const Case cases[] = {
      {"xl/charts/chart1.xml", "xl/charts/chart1.xml"},
      {"xl/charts/Chart1.xml", "xl/charts/chart1.xml"},
      {"XL/CHARTS/CHART1.XML", "xl/charts/chart1.xml"},
      {"xl/media/image one.png", "xl/media/Image One.png"},
      {"xl/media/Image%20One.png", "xl/media/Image One.png"},
      {"xl/media/image%20one.PNG", "xl/media/Image One.png"},
      {"Object%201/content.xml", "Object 1/content.xml"},
      {"xl/100%.xml", "xl/100%.xml"},      // a '%' that starts no escape
      {"xl/100%25.xml", "xl/100%.xml"},
      {"xl/charts/chart2.xml", std::nullopt},
      {"xl/charts/chart1.xml%", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r->entry_name(c.asked), c.stored) << c.asked;
    EXPECT_EQ(r->get_bytes(c.asked).has_value(), c.stored.has_value()) << c.asked;
  }
  EXPECT_EQ(r->get_utf8("xl/Charts/CHART1.xml").value(), std::optional<std::string>("c"));
  auto rest = r->collect_passthrough(std::set<std::string>{"xl/charts/Chart1.xml", "xl/media/Image%20One.png",
                                                           "not/there.xml"});
  std::vector<std::string> paths;
  for (const auto& p : rest) paths.push_back(p.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"Object 1/content.xml", "xl/100%.xml"}));
}

}  // namespace
}  // namespace velmora_zipxml
