// SafeZipArchive: the one way a package file is read. The whole archive is checked and
// inflated when it is opened, under the size and count limits of ZipLimits; afterwards the
// format readers only look entries up by name.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "velmora/model/common/passthrough_part.h"
#include "velmora/zipxml/result.h"

namespace velmora_zipxml::safe_zip {

using velmora_model::common::PassthroughPart;

// The one limits record used by every package reader and by format detection.
struct ZipLimits {
  // Most records the central directory may list (directories and repeated names included).
  std::uint64_t max_entries = 10'000;
  // Largest size of one entry, declared or actually inflated.
  std::uint64_t max_entry_size = 67'108'864;
  // Largest sum of the inflated sizes of all entries.
  std::uint64_t max_total_size = 268'435'456;
  // Largest declared-to-compressed quotient, tested for entries declared above 1 MiB.
  std::uint64_t max_compression_ratio = 250;

  bool operator==(const ZipLimits&) const = default;
};

class SafeZipArchive {
 public:
  using EntryMap = std::map<std::string, std::string, std::less<>>;

  // Reads the central directory and inflates every file entry. Fails with Zip (not an
  // archive, damaged structures, overlapping entries, encryption, other methods), Io (corrupt
  // Deflate data, checksum mismatch), Symlink, UnsafePath or LimitExceeded; the input may be
  // dropped afterwards.
  static Result<SafeZipArchive> from_bytes_with_limits(std::string_view bytes,
                                                       const ZipLimits& limits);

  // The stored name of the part `name` designates. Part names are case-insensitive (ASCII
  // letters) and arrive from relationship targets and links percent-encoded; an exact match
  // wins, then a case-folded one, then either of the percent-decoded name. Nothing when no
  // entry matches.
  std::optional<std::string_view> entry_name(std::string_view name) const;

  // The entry `name` designates (see entry_name) as text (a byte-order mark is kept);
  // nothing when absent; InvalidUtf8 with the name and the decoder's description otherwise.
  Result<std::optional<std::string>> get_utf8(std::string_view name) const;
  // The same, borrowed from the archive instead of copied.
  Result<std::optional<std::string_view>> get_utf8_view(std::string_view name) const;

  // The bytes of the entry `name` designates, borrowed from the archive; nothing when absent.
  std::optional<std::string_view> get_bytes(std::string_view name) const;

  // Every entry that no name in `consumed` designates, in name order, as a preserved part.
  std::vector<PassthroughPart> collect_passthrough(const std::set<std::string>& consumed) const;
  std::vector<PassthroughPart> collect_passthrough(
      const std::unordered_set<std::string>& consumed) const;

  // All file entries by normalised name, in ascending byte order.
  const EntryMap& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

 private:
  EntryMap::const_iterator find(std::string_view name) const;
  template <class Set>
  std::vector<PassthroughPart> collect(const Set& consumed) const;

  EntryMap entries_;
  // Lower-cased name -> stored name, for the entries whose stored name has capitals.
  std::map<std::string, std::string, std::less<>> folded_;
};

// The entry-name guard of the reader and the writer: turns "\" into "/" and refuses (with
// UnsafePath carrying the name as given) empty names, NUL characters, a leading "/", any ":"
// and any ".." piece. "." pieces and empty pieces are kept.
Result<std::string> validate_entry_path(std::string_view name);

}  // namespace velmora_zipxml::safe_zip

namespace velmora_zipxml {
using safe_zip::SafeZipArchive;
using safe_zip::validate_entry_path;
using safe_zip::ZipLimits;
}  // namespace velmora_zipxml
