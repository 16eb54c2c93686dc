// Reads back the files the writer produces: objects found through the cross-reference table
// (so every offset is checked on the way) and streams inflated, never compared as bytes.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmora_pdf::testing {

// Decompresses a zlib stream in rounds of 16 KiB. Z_OK means there is more to do; the end of the
// stream, damaged data or input that runs out stops the loop, and what was inflated so far is
// returned, so a caller sees short text and no error.
inline std::string inflate(std::string_view data) {
  std::string out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  char buf[16384];
  int rc;
  do {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = ::inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
  } while (rc == Z_OK);
  inflateEnd(&z);
  return out;
}

class PdfFile {
 public:
  // Walks the last cross-reference table and keeps the body of each object it points at. A return
  // before the end leaves valid_ false and size_ zero, though bodies_ may already hold the objects
  // read so far. std::stoul throws where a number is expected and no digits are found.
  explicit PdfFile(std::string bytes) : bytes_(std::move(bytes)) {
    const std::size_t sx = bytes_.rfind("startxref\n");
    if (sx == std::string::npos) return;
    const std::size_t xref = std::stoul(bytes_.substr(sx + 10));
    if (bytes_.compare(xref, 5, "xref\n") != 0) return;
    std::size_t pos = bytes_.find('\n', xref + 5);
    // For "xref\n0 6\n" the count starts at xref + 7, past "xref\n0 ", and stops before the
    // newline at xref + 8. That gives 6, meaning objects 0 to 5.
    const std::size_t count = std::stoul(bytes_.substr(xref + 7, pos - xref - 7));
    pos += 1 + 20;  // object 0
    for (std::size_t n = 1; n < count; ++n, pos += 20) {
      const std::size_t offset = std::stoul(bytes_.substr(pos, 10));
      const std::string head = std::to_string(n) + " 0 obj\n";
      if (bytes_.compare(offset, head.size(), head) != 0) return;  // offset does not point at it
      const std::size_t end = bytes_.find("\nendobj\n", offset);
      bodies_[n] = bytes_.substr(offset + head.size(), end - offset - head.size());
    }
    // Object 0 has no body, so a count of 6 needs five bodies.
    valid_ = bodies_.size() + 1 == count;
    size_ = count;
  }

  bool valid() const { return valid_; }
  std::size_t size() const { return size_; }
  const std::string& bytes() const { return bytes_; }
  const std::string& object(std::size_t n) const {
    static const std::string none;
    auto it = bodies_.find(n);
    return it == bodies_.end() ? none : it->second;
  }
  // The stream of object n, inflated when it is compressed.
  std::string stream(std::size_t n) const {
    const std::string& body = object(n);
    const std::size_t start = body.find(">>\nstream\n");
    if (start == std::string::npos) return {};
    // The last match is taken, so the same word inside the stream's data does not cut it short.
    const std::size_t end = body.rfind("\nendstream");
    std::string raw = body.substr(start + 10, end - start - 10);
    return body.find("/FlateDecode") != std::string::npos ? inflate(raw) : raw;
  }
  // Page object numbers from the page tree, in order.
  std::vector<std::size_t> pages() const {
    std::vector<std::size_t> out;
    const std::string& tree = object(2);
    std::size_t pos = tree.find("/Kids [ ");
    if (pos == std::string::npos) return out;
    pos += 8;
    while (pos < tree.size() && tree[pos] != ']') {
      const std::size_t space = tree.find(' ', pos);
      out.push_back(std::stoul(tree.substr(pos, space - pos)));
      // In "3 0 R 5 0 R ]" the first space is at 1, and 1 + 5 = 6 is where the next number starts.
      pos = space + 5;  // " 0 R "
    }
    return out;
  }
  // The inflated content of page i (0-based).
  std::string page_content(std::size_t i) const {
    const std::string& page = object(pages().at(i));
    const std::size_t c = page.find("/Contents ");
    return stream(std::stoul(page.substr(c + 10)));
  }

 private:
  std::string bytes_;
  std::map<std::size_t, std::string> bodies_;
  bool valid_ = false;
  std::size_t size_ = 0;
};

inline std::size_t count_of(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  // Moving on by one character counts overlapping matches too: "aa" is found twice in "aaa".
  for (std::size_t pos = text.find(what); pos != std::string_view::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

}  // namespace velmora_pdf::testing
