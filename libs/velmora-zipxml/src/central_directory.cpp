#include "central_directory.h"

#include <string>

#include "zip_format.h"

namespace velmora_zipxml::detail {
namespace {

ZipXmlError damaged(const std::string& what) { return ZipXmlError::zip(what); }

// Replaces the saturated 32-bit fields of a record from its ZIP64 extra field, in the order
// the format lists them.
bool apply_zip64_extra(std::string_view data, CentralRecord& r, bool need_usize, bool need_csize,
                       bool need_offset) {
  ByteReader in(data);
  if (need_usize && !in.u64(r.uncompressed_size)) return false;
  if (need_csize && !in.u64(r.compressed_size)) return false;
  if (need_offset && !in.u64(r.local_header_offset)) return false;
  return true;
}

// An Info-ZIP Unicode Path field names the entry in UTF-8 when its checksum matches the
// stored name; a stale one (the name was changed by a tool that did not know the field) is
// ignored and the stored name counts.
void apply_unicode_path(std::string_view data, std::string_view raw_name, CentralRecord& r) {
  if (data.size() < 5 || static_cast<unsigned char>(data[0]) != 1) return;
  ByteReader in(data, 1);
  std::uint32_t crc = 0;
  in.u32(crc);
  if (crc != crc32_of(raw_name)) return;
  r.name = decode_entry_name(data.substr(5), true);
}

}  // namespace

Result<DirectoryEnd> read_directory_end(std::string_view bytes) {
  if (bytes.size() < kEndOfDirectorySize) return damaged("no end-of-central-directory record");
  // The record sits at the end, followed by a comment of at most 65,535 bytes.
  const std::uint64_t last = bytes.size() - kEndOfDirectorySize;
  const std::uint64_t first = last > 0xFFFF ? last - 0xFFFF : 0;
  std::uint64_t pos = last + 1;
  for (std::uint64_t p = last + 1; p-- > first;) {
    ByteReader in(bytes, p);
    std::uint32_t sig = 0;
    in.u32(sig);
    if (sig != kEndOfDirectorySig) continue;
    std::uint16_t comment_length = 0;
    ByteReader(bytes, p + 20).u16(comment_length);
    if (p + kEndOfDirectorySize + comment_length <= bytes.size()) {
      pos = p;
      break;
    }
  }
  if (pos > last) return damaged("no end-of-central-directory record");

  ByteReader in(bytes, pos + 4);
  std::uint16_t disk = 0, directory_disk = 0, entries_here = 0, entries_total = 0;
  std::uint32_t directory_size = 0, directory_offset = 0;
  in.u16(disk);
  in.u16(directory_disk);
  in.u16(entries_here);
  in.u16(entries_total);
  in.u32(directory_size);
  in.u32(directory_offset);

  DirectoryEnd end;
  end.entry_count = entries_total;
  end.directory_size = directory_size;
  end.directory_offset = directory_offset;
  end.end_records_offset = pos;
  bool multi_disk = disk != 0 || directory_disk != 0 || entries_here != entries_total;

  std::uint32_t locator_sig = 0;
  if (pos >= kZip64LocatorSize && ByteReader(bytes, pos - kZip64LocatorSize).u32(locator_sig) &&
      locator_sig == kZip64LocatorSig) {
    ByteReader loc(bytes, pos - kZip64LocatorSize + 4);
    std::uint32_t zip64_disk = 0, disks = 0;
    std::uint64_t zip64_offset = 0;
    loc.u32(zip64_disk);
    loc.u64(zip64_offset);
    loc.u32(disks);
    if (zip64_disk != 0 || disks > 1) return damaged("archives that span several disks are not supported");
    const std::uint64_t locator_at = pos - kZip64LocatorSize;
    if (zip64_offset > locator_at || locator_at - zip64_offset < kZip64EndOfDirectorySize) {
      return damaged("ZIP64 end-of-central-directory record out of range");
    }
    ByteReader z(bytes, zip64_offset);
    std::uint32_t sig = 0, disk64 = 0, directory_disk64 = 0;
    std::uint64_t record_size = 0, here64 = 0, total64 = 0, size64 = 0, offset64 = 0;
    z.u32(sig);
    if (sig != kZip64EndOfDirectorySig) return damaged("damaged ZIP64 end-of-central-directory record");
    z.u64(record_size);
    z.skip(4);  // versions
    z.u32(disk64);
    z.u32(directory_disk64);
    z.u64(here64);
    z.u64(total64);
    z.u64(size64);
    z.u64(offset64);
    multi_disk = disk64 != 0 || directory_disk64 != 0 || here64 != total64;
    end.entry_count = total64;
    end.directory_size = size64;
    end.directory_offset = offset64;
    end.end_records_offset = zip64_offset;
  }
  if (multi_disk) return damaged("archives that span several disks are not supported");
  if (end.directory_offset > end.end_records_offset ||
      end.directory_size > end.end_records_offset - end.directory_offset) {
    return damaged("central directory out of range");
  }
  if (end.entry_count > end.directory_size / kCentralHeaderSize) {
    return damaged("central directory too small for " + std::to_string(end.entry_count) + " entries");
  }
  return end;
}

Result<std::vector<CentralRecord>> read_central_records(std::string_view bytes,
                                                        const DirectoryEnd& end) {
  const std::string_view directory = bytes.substr(end.directory_offset, end.directory_size);
  ByteReader in(directory);
  std::vector<CentralRecord> records;
  records.reserve(end.entry_count);
  for (std::uint64_t i = 0; i < end.entry_count; ++i) {
    std::uint32_t sig = 0, crc = 0, csize = 0, usize = 0, external = 0, offset = 0;
    std::uint16_t flags = 0, method = 0, name_length = 0, extra_length = 0, comment_length = 0,
                  start_disk = 0;
    if (!in.u32(sig) || sig != kCentralHeaderSig) {
      return damaged("damaged central directory record " + std::to_string(i));
    }
    in.skip(4);  // versions
    in.u16(flags);
    in.u16(method);
    in.skip(4);  // time and date
    in.u32(crc);
    in.u32(csize);
    in.u32(usize);
    in.u16(name_length);
    in.u16(extra_length);
    in.u16(comment_length);
    in.u16(start_disk);
    in.skip(2);  // internal attributes
    in.u32(external);
    std::string_view raw_name, extra;
    if (!in.u32(offset) || !in.take(name_length, raw_name) || !in.take(extra_length, extra) ||
        !in.skip(comment_length)) {
      return damaged("damaged central directory record " + std::to_string(i));
    }
    CentralRecord r;
    r.flags = flags;
    r.method = method;
    r.crc32 = crc;
    r.compressed_size = csize;
    r.uncompressed_size = usize;
    r.local_header_offset = offset;
    r.external_attributes = external;
    r.name = decode_entry_name(raw_name, (flags & kFlagUtf8) != 0);

    const bool need_usize = usize == 0xFFFFFFFF, need_csize = csize == 0xFFFFFFFF,
               need_offset = offset == 0xFFFFFFFF;
    bool zip64_done = !(need_usize || need_csize || need_offset);
    ByteReader fields(extra);
    std::uint16_t id = 0, size = 0;
    std::string_view data;
    while (fields.u16(id) && fields.u16(size) && fields.take(size, data)) {
      if (id == kExtraZip64 && !zip64_done) {
        if (!apply_zip64_extra(data, r, need_usize, need_csize, need_offset)) break;
        zip64_done = true;
      } else if (id == kExtraUnicodePath) {
        apply_unicode_path(data, raw_name, r);
      }
    }
    if (!zip64_done) return damaged("damaged ZIP64 sizes of entry '" + r.name + "'");
    records.push_back(std::move(r));
  }
  return records;
}

}  // namespace velmora_zipxml::detail
