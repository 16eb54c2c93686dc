// Whether memory asked for in huge pages would come without compaction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora_json {

// Whether the kernel holds enough memory free in blocks of a huge page that a large document's
// memory can have them without compaction; true where it does not say. Read again at most every
// few milliseconds: callers ask for each large buffer.
bool huge_pages_at_hand();

// The bytes of the free blocks of at least `block_bytes` that a /proc/buddyinfo text lists
// (per zone, the count of free blocks of 1, 2, 4, ... pages of `page_size`); lines it cannot
// read count nothing.
std::uint64_t free_bytes_in_blocks(std::string_view buddyinfo, std::size_t page_size, std::size_t block_bytes);

}  // namespace velmora_json
