// ZipBuilder: assembles every package the suite writes. Entries come out in name order with
// a fixed time stamp, so the same set of entries gives the same bytes whatever the order in
// which they were added; an optional entry ("mimetype" of OpenDocument) is written first and
// stored.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/model/common/passthrough_part.h"
#include "velmora/zipxml/result.h"

namespace velmora_zipxml::zip_builder {

using velmora_model::common::PassthroughPart;

// Takes the bytes of an entry as they are made.
class EntrySink {
 public:
  virtual Status<> append(std::string_view bytes) = 0;

 protected:
  ~EntrySink() = default;
};
// Makes an entry's bytes when the archive is written, handing them to the sink piece by piece.
using EntryProducer = std::function<Status<>(EntrySink&)>;

class ZipBuilder {
 public:
  // Sets the entry written first, uncompressed; replaces an earlier one. UnsafePath when the
  // name fails the entry-name guard.
  Status<> set_stored_first(std::string_view name, std::string bytes);

  // Stores the bytes under the normalised name, replacing an entry of that name. On
  // UnsafePath nothing is added.
  Status<> add_bytes(std::string_view name, std::string bytes);
  Status<> add_utf8(std::string_view name, std::string_view text);

  // Writes back, in list order, the preserved parts the writer did not produce itself: a part
  // whose path is already an entry (or the stored-first entry), or that is the relationship
  // part "…/_rels/NAME.rels" of an entry NAME, is skipped without being decoded. Fails with
  // UnsafePath or Base64 (strict decoding); parts before the failing one stay added.
  Status<> add_passthrough(const std::vector<PassthroughPart>& parts);

  // An entry whose bytes are made only while the archive is written to a file (finish_to), so
  // that a large part is never held whole: it gets the bytes it would get from add_bytes.
  // `at_least`: a size the entry is known to reach (a large entry is then never held whole
  // while its size is unknown).
  Status<> add_streamed(std::string_view name, EntryProducer produce, std::uint64_t at_least = 0);

  // True when an entry (or the stored-first entry) has this normalised name.
  bool contains(std::string_view name) const;
  // The names that finish() will write, in their order: the stored-first entry, then the
  // others by name. The OOXML writers derive their content types from it.
  std::vector<std::string> entry_names() const;

  // The archive's bytes: stored-first entry stored, every other entry Deflate (level 6; an entry
  // of 4 MiB or more in pieces), all dated 1980-01-01 00:00:00 with mode 0644. Zip
  // when an entry repeats the stored-first entry's name or the archive would need ZIP64
  // structures.
  // Fails for an archive with streamed entries.
  Result<std::string> finish() &&;
  // The same bytes written to `fd` from its current offset (streamed entries made on the way,
  // compressed in pieces on a few threads, about a MiB held at once); the number of
  // bytes written.
  Result<std::uint64_t> finish_to(int fd) &&;

 private:
  std::optional<std::pair<std::string, std::string>> stored_first_;
  std::map<std::string, std::string, std::less<>> entries_;
  struct Streamed {
    EntryProducer produce;
    std::uint64_t at_least = 0;
  };
  std::map<std::string, Streamed, std::less<>> streamed_;
};

}  // namespace velmora_zipxml::zip_builder

namespace velmora_zipxml {
using zip_builder::EntryProducer;
using zip_builder::EntrySink;
using zip_builder::ZipBuilder;
}  // namespace velmora_zipxml
