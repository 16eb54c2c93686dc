// A password-protected Office file is a compound file, not a ZIP: it is named as such whatever
// its extension, and compound files that only resemble one (or are broken) go on as before.
#include "documents/encrypted_package.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "temp_dir.h"
#include "velmora/core/document_service.h"

namespace velmora_core::service {
namespace {

constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kEnd = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;

void put16(std::string& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

void put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct Entry {
  std::string name;
  std::uint8_t type;  // 1 storage, 2 stream, 5 root
};

struct Layout {
  int shift = 9;
  // Entries of each directory sector, in chain order (four fit a 512-byte sector).
  std::vector<std::vector<Entry>> directory;
  // The directory's last sector leads back to its first instead of ending.
  bool loop = false;
};

// A compound file with sector 0 as its allocation table and the directory in sectors 1, 2, ...
std::string compound_file(const Layout& layout) {
  const std::size_t size = std::size_t{1} << layout.shift;
  const std::size_t sectors = 1 + layout.directory.size();
  std::string bytes((sectors + 1) * size, '\0');
  bytes.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  put16(bytes, 0x18, 0x3E);
  put16(bytes, 0x1A, layout.shift == 9 ? 3 : 4);
  put16(bytes, 0x1C, 0xFFFE);
  put16(bytes, 0x1E, static_cast<std::uint16_t>(layout.shift));
  put16(bytes, 0x20, 6);
  put32(bytes, 0x2C, 1);
  put32(bytes, 0x30, 1);
  put32(bytes, 0x38, 4096);
  put32(bytes, 0x3C, kEnd);
  put32(bytes, 0x44, kEnd);
  for (std::size_t i = 0; i < 109; ++i) put32(bytes, 0x4C + i * 4, i == 0 ? 0 : kFree);
  const std::size_t fat = size;
  for (std::size_t i = 0; i < size / 4; ++i) put32(bytes, fat + i * 4, kFree);
  put32(bytes, fat, kFatSector);
  for (std::size_t d = 0; d < layout.directory.size(); ++d) {
    const bool last = d + 1 == layout.directory.size();
    put32(bytes, fat + (1 + d) * 4, last ? (layout.loop ? 1 : kEnd) : static_cast<std::uint32_t>(2 + d));
    std::size_t at = (2 + d) * size;
    for (const Entry& e : layout.directory[d]) {
      for (std::size_t i = 0; i < e.name.size(); ++i) put16(bytes, at + i * 2, static_cast<unsigned char>(e.name[i]));
      put16(bytes, at + 0x40, static_cast<std::uint16_t>((e.name.size() + 1) * 2));
      bytes[at + 0x42] = static_cast<char>(e.type);
      at += 128;
    }
  }
  return bytes;
}

const Entry kRoot{"Root Entry", 5};
const Entry kSpaces{"\x06" "DataSpaces", 1};
const Entry kInfo{"EncryptionInfo", 2};
const Entry kPackage{"EncryptedPackage", 2};

TEST(EncryptedPackage, RecognisedOnlyWhenBothStreamsAreThere) {
  const std::string encrypted = compound_file({.directory = {{kRoot, kSpaces, kInfo}, {kPackage}}});
  const struct {
    const char* name;
    std::string bytes;
    bool expected;
  } cases[] = {
      {"streams in two directory sectors", encrypted, true},
      {"4096-byte sectors", compound_file({.shift = 12, .directory = {{kRoot, kPackage, kInfo}}}), true},
      {"names in another letter case", compound_file({.directory = {{kRoot, {"ENCRYPTIONINFO", 2}, {"encryptedpackage", 2}}}}), true},
      {"only the information stream", compound_file({.directory = {{kRoot, kInfo}}}), false},
      {"storages of those names", compound_file({.directory = {{kRoot, {"EncryptionInfo", 1}, {"EncryptedPackage", 1}}}}), false},
      {"a directory chain that loops", compound_file({.directory = {{kRoot, kInfo}, {kSpaces}}, .loop = true}), false},
      {"cut inside the directory", encrypted.substr(0, 3 * 512 + 100), false},
      {"the header alone", encrypted.substr(0, 512), false},
      {"a ZIP package", std::string("PK\x03\x04", 4) + std::string(600, '\0'), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::is_encrypted_package(c.bytes), c.expected) << c.name;

  std::string huge_table = encrypted;
  put32(huge_table, 0x2C, 0x7FFFFFFF);
  EXPECT_FALSE(detail::is_encrypted_package(huge_table));
}

TEST(EncryptedPackage, OpeningSaysPasswordProtectedWhateverTheExtension) {
  testing::TempDir dir;
  const std::string encrypted = compound_file({.directory = {{kRoot, kSpaces, kInfo}, {kPackage}}});
  for (const char* name : {"Bütçe.xlsx", "rapor.docx", "deck.pptx", "noextension", "renamed.txt"}) {
    const std::string path = (dir.path() / name).string();
    testing::write_file(path, encrypted);
    auto opened = open_document(path);
    ASSERT_FALSE(opened.ok()) << name;
    EXPECT_EQ(opened.error().message(),
              "Unsupported format or mismatched document type: Parola korumalı dosya açılamaz: " + path);
  }
  // A compound file of another kind still goes to the reader its extension names.
  const std::string path = (dir.path() / "old.docx").string();
  testing::write_file(path, compound_file({.directory = {{kRoot, {"WordDocument", 2}}}}));
  auto opened = open_document(path);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().kind(), CoreError::Kind::Ooxml) << opened.error().message();
}

}  // namespace
}  // namespace velmora_core::service
