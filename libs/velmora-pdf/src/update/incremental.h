// An incremental update: objects appended after a file's last byte with a cross-reference
// section of their own and a trailer pointing back at the file's last section, so that nothing
// before them changes and a digest or signature over the earlier bytes still holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora_pdf::update {

// One object of an update, written "N G obj", its body, "endobj".
struct NewObject {
  std::uint32_t number = 0;
  std::uint16_t generation = 0;
  std::string body;  // a dictionary, an array, "null", or a stream dictionary and its data
};

// Where an object of the file already lies, for an update that lists every object itself.
struct Located {
  std::uint32_t number = 0;
  std::uint16_t generation = 0;
  bool compressed = false;   // inside an object stream
  std::uint64_t offset = 0;  // the file offset (from the header), or the object stream's number
  std::uint32_t index = 0;   // the place inside the object stream
};

struct UpdateTrailer {
  std::string root;  // "1 0 R"
  std::string info;  // empty when the file has no document information
  std::string id;    // "[<...> <...>]", or empty
  std::string encrypt;  // the file's "/Encrypt" value, or empty
  std::uint32_t size = 0;
  // The file's last cross-reference section. Without one the update lists every object of
  // `existing` as well: a file whose table had to be rebuilt has no section to point back at.
  std::optional<std::uint64_t> prev;
  std::vector<Located> existing;
  // A cross-reference stream rather than a table: the file's last section is one, or objects
  // lie in object streams, which only a stream can list.
  bool stream = false;
};

// The bytes to append to `file` (whose header begins at `header`): a line feed when the file
// does not end with one, the objects in the order given, the section, the trailer and
// "startxref" with "%%EOF".
std::string write_update(std::string_view file, std::size_t header, const std::vector<NewObject>& objects,
                         const UpdateTrailer& trailer);

}  // namespace velmora_pdf::update
