// The central directory of an archive: the end records (ZIP64 included) and one record per
// listed entry, with names decoded to UTF-8. Reading it touches no entry data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/zipxml/result.h"

namespace velmora_zipxml::detail {

struct DirectoryEnd {
  std::uint64_t entry_count = 0;
  std::uint64_t directory_offset = 0;
  std::uint64_t directory_size = 0;
  // Where the end records begin; nothing of an entry may lie at or past it.
  std::uint64_t end_records_offset = 0;
};

struct CentralRecord {
  std::string name;  // decoded: UTF-8 as the flags or a valid Unicode Path field say, else CP437
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  std::uint64_t local_header_offset = 0;
  std::uint32_t external_attributes = 0;
};

// Finds and checks the end-of-central-directory record (and its ZIP64 form). Zip when there
// is none, when the archive spans disks, or when the directory lies outside the bytes.
Result<DirectoryEnd> read_directory_end(std::string_view bytes);

// Reads `end.entry_count` records. Zip on any record that does not fit the directory.
Result<std::vector<CentralRecord>> read_central_records(std::string_view bytes,
                                                        const DirectoryEnd& end);

// Name bytes as the ZIP format prescribes: UTF-8 (invalid sequences become U+FFFD) or CP437.
std::string decode_entry_name(std::string_view raw, bool utf8);

}  // namespace velmora_zipxml::detail
