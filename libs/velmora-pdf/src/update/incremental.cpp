/*
 * Turns new objects and a trailer into the bytes that follow a file's last one. write_update lays
 * the objects out first, noting each one's offset in a map keyed by object number, and then hands
 * the map to write_table or write_stream. Both writers rely on the map's ascending order, since a
 * section is written as runs of consecutive numbers.
 */
#include "update/incremental.h"

#include <algorithm>
#include <map>

namespace velmora_pdf::update {
namespace {

// The meaning of the two fields depends on the type: offset and generation for 1, the object
// stream's number and the place inside it for 2.
struct Entry {
  int type = 1;  // 0 free, 1 at an offset, 2 in an object stream
  std::uint64_t field2 = 0;
  std::uint32_t field3 = 0;
};

using Entries = std::map<std::uint32_t, Entry>;

// A value wider than `width` stays whole; the comparison keeps the unsigned subtraction from
// wrapping.
std::string padded(std::uint64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  return std::string(digits.size() < width ? width - digits.size() : 0, '0') + digits;
}

// Runs of consecutive numbers: first number and count.
std::vector<std::pair<std::uint32_t, std::uint32_t>> runs(const Entries& entries) {
  // Numbers 0, 4, 5, 6 and 9 give (0, 1), (4, 3) and (9, 1).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  for (const auto& [number, entry] : entries) {
    if (!out.empty() && out.back().first + out.back().second == number) {
      ++out.back().second;
    } else {
      out.emplace_back(number, 1);
    }
  }
  return out;
}

std::string trailer_keys(const UpdateTrailer& trailer, std::uint32_t size) {
  std::string out = "/Size " + std::to_string(size) + " /Root " + trailer.root;
  if (!trailer.info.empty()) out += " /Info " + trailer.info;
  if (!trailer.id.empty()) out += " /ID " + trailer.id;
  if (!trailer.encrypt.empty()) out += " /Encrypt " + trailer.encrypt;
  if (trailer.prev) out += " /Prev " + std::to_string(*trailer.prev);
  return out;
}

void write_table(std::string& out, const Entries& entries, const UpdateTrailer& trailer, std::uint32_t size) {
  out += "xref\n";
  auto at = entries.begin();
  for (const auto& [first, count] : runs(entries)) {
    out += std::to_string(first) + " " + std::to_string(count) + "\n";
    // `at` runs on across the subsections, which works because runs() walked the same map in the
    // same order.
    for (std::uint32_t i = 0; i < count; ++i, ++at) {
      const Entry& e = at->second;
      // Each entry must be exactly 20 bytes, hence the space before the line feed. A table has no
      // form for type 2, so such entries need `trailer.stream`.
      out += padded(e.field2, 10) + " " + padded(e.field3, 5) + (e.type == 0 ? " f \n" : " n \n");
    }
  }
  out += "trailer\n<< " + trailer_keys(trailer, size) + " >>\n";
}

// 0 still takes one byte, 65535 takes two and 65536 three. Stopping at 8 avoids a shift by 64
// bits, which is undefined.
int bytes_for(std::uint64_t value) {
  int n = 1;
  while (n < 8 && (value >> (8 * n)) != 0) ++n;
  return n;
}

void write_stream(std::string& out, Entries entries, const UpdateTrailer& trailer, std::uint32_t number,
                  std::uint64_t offset) {
  // The section is an object itself and must list itself, so this comes before the widths and runs
  // are worked out.
  entries[number] = {1, offset, 0};
  std::uint64_t largest2 = 0;
  std::uint64_t largest3 = 0;
  for (const auto& [n, e] : entries) {
    largest2 = std::max(largest2, e.field2);
    largest3 = std::max<std::uint64_t>(largest3, e.field3);
  }
  const int w2 = bytes_for(largest2);
  const int w3 = std::max(2, bytes_for(largest3));
  std::string data;
  auto put = [&](std::uint64_t value, int width) {
    // Fields are written with the high byte first, as the format asks.
    for (int i = width - 1; i >= 0; --i) data.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  std::string index;
  for (const auto& [first, count] : runs(entries)) index += std::to_string(first) + " " + std::to_string(count) + " ";
  for (const auto& [n, e] : entries) {
    put(static_cast<std::uint64_t>(e.type), 1);
    put(e.field2, w2);
    put(e.field3, w3);
  }
  // Drops the last space; the index is never empty because the stream's own entry is in the map.
  index.pop_back();
  out += std::to_string(number) + " 0 obj\n<< /Type /XRef " + trailer_keys(trailer, number + 1) + " /W [1 " +
         std::to_string(w2) + " " + std::to_string(w3) + "] /Index [" + index + "] /Length " +
         std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
}

}  // namespace

std::string write_update(std::string_view file, std::size_t header, const std::vector<NewObject>& objects,
                         const UpdateTrailer& trailer) {
  std::string out;
  std::size_t expected = 512;
  for (const auto& o : objects) expected += o.body.size() + 64;
  out.reserve(expected);
  if (file.empty() || file.back() != '\n') out.push_back('\n');
  // Offsets count from the header, as readers of the file count them.
  const std::uint64_t base = file.size() - header;

  Entries entries;
  // Without an earlier section this one stands alone, so it also needs object 0, the head of the
  // free list.
  if (!trailer.prev) {
    entries[0] = {0, 0, 65535};
    for (const Located& l : trailer.existing) {
      entries[l.number] = l.compressed ? Entry{2, l.offset, l.index} : Entry{1, l.offset, l.generation};
    }
  }
  std::uint32_t size = trailer.size;
  for (const NewObject& o : objects) {
    // Noted before the object is written, so out.size() is its start, the leading line feed
    // included. A number already taken from `existing` is overwritten, so the new object replaces
    // the old.
    entries[o.number] = {1, base + out.size(), o.generation};
    out += std::to_string(o.number) + " " + std::to_string(o.generation) + " obj\n";
    out += o.body;
    out += "\nendobj\n";
    size = std::max(size, o.number + 1);
  }
  for (const auto& [number, entry] : entries) size = std::max(size, number + 1);

  // For a stream this is also the offset of its own object, whose number is `size`, the first one
  // free.
  const std::uint64_t xref = base + out.size();
  if (trailer.stream) {
    write_stream(out, std::move(entries), trailer, size, xref);
  } else {
    write_table(out, entries, trailer, size);
  }
  out += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace velmora_pdf::update
