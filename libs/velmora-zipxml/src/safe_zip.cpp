/*
 * Opens a ZIP archive held in memory, reads its file entries into a map under the given limits,
 * and answers lookups from that map. from_bytes_with_limits goes from directory to spans to
 * entries and stops at the first error, so a caller gets a complete archive or none. Lookups and
 * passthrough collection share find, which tolerates differences in letter case and percent
 * escapes. Views handed out point into the map and must not outlive the archive.
 */
#include "velmora/zipxml/safe_zip.h"

#include <limits>
#include <unordered_map>

#include "central_directory.h"
#include "entry_data.h"
#include "velmora/json/base64.h"
#include "velmora/json/utf8.h"
#include "zip_format.h"

namespace velmora_zipxml::safe_zip {
namespace {

using detail::CentralRecord;

// Entries declared at 1 MiB or less skip the ratio test, as small repetitive data can compress
// very well.
constexpr std::uint64_t kRatioTestedAbove = 1'048'576;

// The upper 16 bits of the attributes hold the Unix mode. Mode 0xA1FF has both bits of 0xA000 and
// matches; a regular file's 0x81A4 leaves only 0x8000 and does not.
bool is_symlink(const CentralRecord& r) {
  const std::uint32_t mode = r.external_attributes >> 16;
  return mode != 0 && (mode & 0xA000) == 0xA000;
}

// Looks at the raw name, before backslashes are normalised, so both separators count.
bool is_directory(std::string_view name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// Judges the directory's claims before anything is inflated. The claims may be false, so the real
// size is tested again after reading.
Status<> check_declared(const std::string& name, const CentralRecord& r, const ZipLimits& limits) {
  if (r.uncompressed_size > limits.max_entry_size) {
    return ZipXmlError::limit_exceeded("entry '" + name + "' declared size " +
                                       std::to_string(r.uncompressed_size) + " exceeds limit");
  }
  if (r.uncompressed_size > kRatioTestedAbove) {
    // A compressed size of 0 counts as 1, which avoids dividing by zero and makes the ratio the
    // full declared size.
    const std::uint64_t compressed = r.compressed_size == 0 ? 1 : r.compressed_size;
    // The division drops the remainder: with a limit of 100, a ratio of 100.9 becomes 100 and
    // passes, while 101 is refused.
    if (r.uncompressed_size / compressed > limits.max_compression_ratio) {
      return ZipXmlError::limit_exceeded("entry '" + name + "' compression ratio exceeds " +
                                         std::to_string(limits.max_compression_ratio) + ":1");
    }
  }
  return {};
}

// The text of the standard UTF-8 decoder's fault at the first invalid sequence.
std::string utf8_fault(std::string_view s) {
  // The text must hold an invalid sequence; the loop stops there, and s[i] below relies on it.
  std::size_t i = 0;
  while (i < s.size()) {
    std::uint32_t cp = 0;
    const std::size_t len = velmora_json::utf8::decode(s, i, cp);
    if (len == 0) break;
    i += len;
  }
  // Length of the maximal prefix of a valid sequence at i, as the standard decoder reports it.
  const auto c = static_cast<unsigned char>(s[i]);
  // Stays 0 for a byte that can start no sequence, such as a lone continuation byte, 0xC0 or 0xFF.
  std::size_t need = 0;
  if (c >= 0xC2 && c <= 0xDF) need = 2;
  else if (c >= 0xE0 && c <= 0xEF) need = 3;
  else if (c >= 0xF0 && c <= 0xF4) need = 4;
  std::size_t valid = need == 0 ? 0 : 1;
  for (std::size_t k = 1; k < need && i + k < s.size(); ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    unsigned char lo = 0x80, hi = 0xBF;
    // Only the second byte has narrower ranges: they shut out overlong forms (E0, F0), surrogates
    // (ED) and values above U+10FFFF (F4).
    if (k == 1) {
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    }
    if (b < lo || b > hi) break;
    ++valid;
  }
  // Incomplete means that the text ends inside a sequence that was valid so far. "a" followed by
  // E2 82 gives "incomplete ... from index 1"; with a "b" after it, the same bytes give "invalid
  // utf-8 sequence of 2 bytes from index 1".
  if (need != 0 && valid < need && i + valid == s.size()) {
    return "incomplete utf-8 byte sequence from index " + std::to_string(i);
  }
  return "invalid utf-8 sequence of " + std::to_string(valid == 0 ? 1 : valid) +
         " bytes from index " + std::to_string(i);
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool has_capital(std::string_view s) {
  for (char c : s) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%20" and its kin to their bytes; a '%' that starts no escape stays as it is.
std::string percent_decoded(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Both digits must lie inside the string, so a '%' among the last two characters is copied
    // literally.
    const int hi = s[i] == '%' && i + 2 < s.size() ? hex_digit(s[i + 1]) : -1;
    const int lo = hi >= 0 ? hex_digit(s[i + 2]) : -1;
    if (lo < 0) {
      out.push_back(s[i]);
      continue;
    }
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

}  // namespace

// Tries the exact name, then its lower-case form, then the same two steps on the percent-decoded
// name. The exact spelling goes first, so an entry that really has '%' or capitals in its name
// wins over a looser match.
SafeZipArchive::EntryMap::const_iterator SafeZipArchive::find(std::string_view name) const {
  if (const auto it = entries_.find(name); it != entries_.end()) return it;
  auto folded = [&](std::string_view n) {
    // A stored name without capitals is found directly under the lowered key; one with capitals is
    // reached through folded_, which maps its lowered form to the stored spelling. Only ASCII
    // letters are folded.
    const std::string lower = ascii_lower(n);
    if (const auto it = entries_.find(lower); it != entries_.end()) return it;
    if (const auto f = folded_.find(lower); f != folded_.end()) return entries_.find(f->second);
    return entries_.end();
  };
  if (const auto it = folded(name); it != entries_.end()) return it;
  // Without a '%' decoding would change nothing, so the search can end here.
  if (name.find('%') == std::string_view::npos) return entries_.end();
  const std::string decoded = percent_decoded(name);
  if (const auto it = entries_.find(decoded); it != entries_.end()) return it;
  return folded(decoded);
}

std::optional<std::string_view> SafeZipArchive::entry_name(std::string_view name) const {
  const auto it = find(name);
  if (it == entries_.end()) return std::nullopt;
  return std::string_view(it->first);
}

template <class Set>
std::vector<PassthroughPart> SafeZipArchive::collect(const Set& consumed) const {
  // A reader names a part as its relationship does; the entry it read may be spelt otherwise.
  std::set<std::string_view> taken;
  // Names that match no entry are ignored. A consumed "Word/A.xml" marks a stored "word/a.xml" as
  // taken, so the part is not passed through a second time.
  for (const std::string& name : consumed) {
    if (const auto stored = entry_name(name)) taken.insert(*stored);
  }
  std::vector<PassthroughPart> parts;
  for (const auto& [name, bytes] : entries_) {
    if (taken.contains(name)) continue;
    parts.push_back({name, velmora_json::base64_encode(bytes)});
  }
  return parts;
}

Result<SafeZipArchive> SafeZipArchive::from_bytes_with_limits(std::string_view bytes,
                                                              const ZipLimits& limits) {
  VZ_TRY_ASSIGN(const detail::DirectoryEnd end, detail::read_directory_end(bytes));
  // Tested before the records are read, so an excessive count is refused before a list is built
  // for it.
  if (end.entry_count > limits.max_entries) {
    return ZipXmlError::limit_exceeded("entry count " + std::to_string(end.entry_count) +
                                       " exceeds " + std::to_string(limits.max_entries));
  }
  VZ_TRY_ASSIGN(const std::vector<CentralRecord> records, detail::read_central_records(bytes, end));

  std::vector<detail::EntrySpan> spans;
  spans.reserve(records.size());
  for (const CentralRecord& r : records) spans.push_back(detail::locate_entry(bytes, r));
  // Covers every record, including directories and the duplicates skipped below.
  VZ_TRY(detail::check_no_overlap(spans, end.directory_offset,
                                  end.directory_offset + end.directory_size));

  // A name the directory lists twice: only the later record is seen.
  std::unordered_map<std::string_view, std::size_t> last_record;
  // Later indexes overwrite earlier ones: a name at records 2 and 5 ends up with 5, and the loop
  // below passes over 2. The keys point into records, which must stay unchanged meanwhile.
  for (std::size_t i = 0; i < records.size(); ++i) last_record[records[i].name] = i;

  SafeZipArchive archive;
  detail::Inflater inflater;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const CentralRecord& r = records[i];
    if (last_record[r.name] != i) continue;
    if ((r.flags & detail::kFlagEncrypted) != 0) {
      return ZipXmlError::zip("entry '" + r.name + "' is encrypted");
    }
    if (r.method != detail::kMethodStored && r.method != detail::kMethodDeflate) {
      return ZipXmlError::zip("entry '" + r.name + "' uses unsupported compression method " +
                              std::to_string(r.method));
    }
    if (!spans[i].header_ok) {
      return ZipXmlError::zip("damaged local header or data out of range for entry '" + r.name + "'");
    }
    if (is_symlink(r)) return ZipXmlError::symlink(r.name);
    // Placed after the encryption, method, header and symlink tests, so those hold for directory
    // entries too; no data is read or stored for them.
    if (is_directory(r.name)) continue;
    VZ_TRY_ASSIGN(std::string name, validate_entry_path(r.name));
    VZ_TRY(check_declared(name, r, limits));
    VZ_TRY_ASSIGN(std::string data, detail::read_entry_data(bytes, r, spans[i], limits.max_entry_size, inflater));
    // read_entry_data stops one byte past the limit, so this comparison catches an entry whose
    // declared size was too small.
    if (data.size() > limits.max_entry_size) {
      return ZipXmlError::limit_exceeded("entry '" + name + "' actual uncompressed size exceeds limit");
    }
    // The sum sticks at the maximum instead of wrapping, since a wrapped total would slip under
    // the limit.
    total = data.size() > std::numeric_limits<std::uint64_t>::max() - total
                ? std::numeric_limits<std::uint64_t>::max()
                : total + data.size();
    if (total > limits.max_total_size) {
      return ZipXmlError::limit_exceeded("total uncompressed size exceeds " +
                                         std::to_string(limits.max_total_size) + " bytes");
    }
    // Names that differ only in their separators, such as "a\b" and "a/b", meet here under one
    // key, and the later record replaces the earlier.
    archive.entries_.insert_or_assign(std::move(name), std::move(data));
  }
  for (const auto& [name, data] : archive.entries_) {
    // emplace keeps the first name when several fold to the same key, so the map's order decides
    // which one a loose lookup finds.
    if (has_capital(name)) archive.folded_.emplace(ascii_lower(name), name);
  }
  return archive;
}

// Copies what get_utf8_view finds, so the result may outlive the archive.
Result<std::optional<std::string>> SafeZipArchive::get_utf8(std::string_view name) const {
  auto view = get_utf8_view(name);
  if (!view.ok()) return view.error();
  if (!*view) return std::optional<std::string>();
  return std::optional<std::string>(std::string(**view));
}

// An absent entry is a success holding an empty optional; only an entry that is present but not
// valid UTF-8 is an error. The check runs again on each call.
Result<std::optional<std::string_view>> SafeZipArchive::get_utf8_view(std::string_view name) const {
  const auto it = find(name);
  if (it == entries_.end()) return std::optional<std::string_view>();
  if (!velmora_json::utf8::valid(it->second)) {
    return ZipXmlError::invalid_utf8(std::string(name), utf8_fault(it->second));
  }
  return std::optional<std::string_view>(it->second);
}

std::optional<std::string_view> SafeZipArchive::get_bytes(std::string_view name) const {
  const auto it = find(name);
  if (it == entries_.end()) return std::nullopt;
  return std::string_view(it->second);
}

std::vector<PassthroughPart> SafeZipArchive::collect_passthrough(
    const std::set<std::string>& consumed) const {
  return collect(consumed);
}

std::vector<PassthroughPart> SafeZipArchive::collect_passthrough(
    const std::unordered_set<std::string>& consumed) const {
  return collect(consumed);
}

}  // namespace velmora_zipxml::safe_zip
