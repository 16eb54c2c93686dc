#pragma once
// Bodies as the round trip's worker sends them deflated (indexed_streams.h), for the tests.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora_lib::test_bodies {

inline std::string zlib(const std::string& text, int level = Z_BEST_SPEED) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
            static_cast<uLong>(text.size()), level);
  out.resize(size);
  return out;
}

// One entry of a body as the worker writes it: a run sent under its id, a run referred to by its id
// (`text` is what the host must put in its place), entries of a held run named anew, or literal text
// between runs.
struct Entry {
  enum Kind { kSent, kReferred, kPart, kLiteral } kind;
  std::uint64_t id;
  std::string text;
  // For a part: the held run and its entries taken.
  std::uint64_t of = 0;
  std::size_t first = 0;
  std::size_t count = 0;
};

inline Entry sent(std::uint64_t id, std::string text) { return {Entry::kSent, id, std::move(text)}; }
inline Entry referred(std::uint64_t id, std::string text) { return {Entry::kReferred, id, std::move(text)}; }
inline Entry part(std::uint64_t id, std::uint64_t of, std::size_t first, std::size_t count, std::string text) {
  return {Entry::kPart, id, std::move(text), of, first, count};
}
inline Entry literal(std::string text) { return {Entry::kLiteral, 0, std::move(text)}; }

inline std::string body(const std::vector<Entry>& entries) {
  std::string index;
  std::string packed;
  for (const auto& e : entries) {
    if (!index.empty()) index += " ";
    if (e.kind == Entry::kReferred) {
      index += "=" + std::to_string(e.id);
      continue;
    }
    if (e.kind == Entry::kPart) {
      index += "~" + std::to_string(e.id) + " " + std::to_string(e.of) + " " + std::to_string(e.first) + " " +
               std::to_string(e.count);
      continue;
    }
    std::string stream = zlib(e.text);
    if (e.kind == Entry::kSent) index += "#" + std::to_string(e.id) + " ";
    index += std::to_string(stream.size()) + " " + std::to_string(e.text.size());
    packed += stream;
  }
  return index + "\n" + packed;
}

// The argument text a body stands for.
inline std::string text(const std::vector<Entry>& entries) {
  std::string out;
  for (const auto& e : entries) out += e.text;
  return out;
}

}  // namespace velmora_lib::test_bodies
