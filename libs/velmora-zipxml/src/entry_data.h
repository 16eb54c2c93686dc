// One entry's data: where it lies in the archive and how it is inflated under the size limit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "central_directory.h"
#include "velmora/zipxml/result.h"

namespace velmora_zipxml::detail {

// The byte range of an entry (its local header up to the end of its data).
struct EntrySpan {
  std::uint64_t begin = 0;
  std::uint64_t data_begin = 0;
  std::uint64_t end = 0;
  bool header_ok = false;  // false: the local header is damaged or out of range
};

// Reads the local header to find where the data starts; a damaged header gives a span of the
// bare header size with header_ok false.
EntrySpan locate_entry(std::string_view archive, const CentralRecord& record);

// Zip when two entries' spans overlap each other or the central directory: such an archive
// lets a small file inflate the same data many times over.
Status<> check_no_overlap(std::vector<EntrySpan> spans, std::uint64_t directory_begin,
                          std::uint64_t directory_end);

// One inflate state reused for every entry of an archive, so that opening allocates it once.
class Inflater {
 public:
  Inflater();
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  // The stream, reset for a new entry; nullptr when zlib could not start.
  void* fresh();

 private:
  void* stream_;
  bool ready_ = false;
};

// Inflates (or copies) the entry, producing at most `max_size + 1` bytes so that a size above
// the limit is seen without producing more. Io on corrupt Deflate data, truncated data or a
// checksum mismatch once the end is reached. The buffer starts at the declared size but at
// most 1 MiB and grows as data arrives.
Result<std::string> read_entry_data(std::string_view archive, const CentralRecord& record,
                                    const EntrySpan& span, std::uint64_t max_size, Inflater& inflater);

}  // namespace velmora_zipxml::detail
