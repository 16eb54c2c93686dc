#include "documents/encrypted_package.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora_core::service::detail {
namespace {

constexpr std::string_view kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderFatSlots = 109;
constexpr std::size_t kDirectoryEntrySize = 128;
// Sector numbers from here up mark free sectors and chain ends, never a place in the file.
constexpr std::uint32_t kFirstSpecialSector = 0xFFFFFFFA;
constexpr std::uint8_t kStreamEntry = 2;

std::uint32_t u32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t u16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

// Just enough of the compound file to follow sector chains: its sectors and where its
// allocation table lies. Every chain walk is bounded by the file's sector count, so loops end.
class CompoundFile {
 public:
  static std::optional<CompoundFile> open(std::string_view bytes) {
    if (bytes.size() < kHeaderSize || bytes.substr(0, kSignature.size()) != kSignature) return std::nullopt;
    const std::uint16_t shift = u16(bytes, 0x1E);
    if (shift != 9 && shift != 12) return std::nullopt;
    CompoundFile file(bytes, std::size_t{1} << shift, shift);
    const std::uint32_t fat_count = u32(bytes, 0x2C);
    if (fat_count > file.sector_count_) return std::nullopt;
    for (std::size_t i = 0; i < kHeaderFatSlots && file.fat_.size() < fat_count; ++i) {
      file.fat_.push_back(u32(bytes, 0x4C + i * 4));
    }
    // The rest of the table's sectors are listed in a chain of their own.
    std::uint32_t next = u32(bytes, 0x44);
    const std::size_t per_sector = file.sector_size_ / 4 - 1;
    for (std::size_t steps = 0; file.fat_.size() < fat_count; ++steps) {
      const std::string_view list = file.sector(next);
      if (list.empty() || steps > file.sector_count_) return std::nullopt;
      for (std::size_t i = 0; i < per_sector && file.fat_.size() < fat_count; ++i) file.fat_.push_back(u32(list, i * 4));
      next = u32(list, per_sector * 4);
    }
    return file;
  }

  // The sector's bytes; empty for a special number or a sector past the end of the file.
  std::string_view sector(std::uint32_t n) const {
    if (n >= kFirstSpecialSector) return {};
    const std::size_t offset = (static_cast<std::size_t>(n) + 1) << shift_;
    if (offset > bytes_.size() || bytes_.size() - offset < sector_size_) return {};
    return bytes_.substr(offset, sector_size_);
  }

  // The sector after `n` in its chain, by the allocation table.
  std::uint32_t next(std::uint32_t n) const {
    const std::size_t per_sector = sector_size_ / 4;
    const std::size_t slot = n / per_sector;
    if (slot >= fat_.size()) return kFirstSpecialSector;
    const std::string_view table = sector(fat_[slot]);
    if (table.empty()) return kFirstSpecialSector;
    return u32(table, (n % per_sector) * 4);
  }

  std::size_t sector_count() const { return sector_count_; }
  std::uint32_t first_directory_sector() const { return u32(bytes_, 0x30); }

 private:
  CompoundFile(std::string_view bytes, std::size_t sector_size, std::uint16_t shift)
      : bytes_(bytes), sector_size_(sector_size), shift_(shift), sector_count_(bytes.size() / sector_size) {}

  std::string_view bytes_;
  std::size_t sector_size_;
  std::uint16_t shift_;
  std::size_t sector_count_;
  std::vector<std::uint32_t> fat_;
};

// Entry names are UTF-16 and compared without regard to case.
bool named(std::string_view entry, std::string_view ascii) {
  const std::size_t length = u16(entry, 0x40);
  if (length != (ascii.size() + 1) * 2) return false;
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    const std::uint16_t unit = u16(entry, i * 2);
    const auto lower = [](std::uint16_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (lower(unit) != lower(static_cast<unsigned char>(ascii[i]))) return false;
  }
  return true;
}

}  // namespace

bool is_encrypted_package(std::string_view bytes) {
  const auto file = CompoundFile::open(bytes);
  if (!file) return false;
  bool info = false;
  bool package = false;
  std::uint32_t at = file->first_directory_sector();
  for (std::size_t steps = 0; steps <= file->sector_count(); ++steps) {
    const std::string_view entries = file->sector(at);
    if (entries.empty()) break;
    for (std::size_t offset = 0; offset + kDirectoryEntrySize <= entries.size(); offset += kDirectoryEntrySize) {
      const std::string_view entry = entries.substr(offset, kDirectoryEntrySize);
      if (static_cast<std::uint8_t>(entry[0x42]) != kStreamEntry) continue;
      info = info || named(entry, "EncryptionInfo");
      package = package || named(entry, "EncryptedPackage");
    }
    if (info && package) return true;
    at = file->next(at);
  }
  return false;
}

CoreError password_protected_file(std::string_view path) {
  return CoreError::unsupported("Parola korumalı dosya açılamaz: " + std::string(path));
}

}  // namespace velmora_core::service::detail
