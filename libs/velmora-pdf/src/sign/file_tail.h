// The end of a PDF file around the lines this layer appends: where the last cross-reference
// offset is, how a marker line is appended after it, and whether what follows a sealed part is
// only such appended lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora_pdf::sign::detail {

// For each length, the digits after the last "startxref" keyword of bytes[0, length) (PDF white
// space between them), or none when that part holds no such keyword with a number. Keywords on
// marker lines are passed over: an annotation's text may spell one. One pass over the bytes.
std::vector<std::optional<std::string_view>> last_startxref_offsets(
    std::string_view bytes, const std::vector<std::uint64_t>& lengths);

// `input`, a line feed when it does not end with one, `marker` with `json`, a line feed, then
// "startxref", the input's last offset and "%%EOF" on lines of their own (only "%%EOF" when the
// input has no offset), each ended by a line feed.
std::string append_marker_line(std::string_view input, std::string_view marker,
                               std::string_view json);

// For each sealed length (at most bytes.size()), whether everything from there to the end is
// what this layer appends: marker lines, empty lines, "%%EOF", and "startxref" followed by a
// line holding exactly `offsets[i]`. A carriage return may only stand right before a line feed
// (readers also end lines at a lone one). Stops at the first line that is none of these.
std::vector<bool> only_appended_lines_follow(
    std::string_view bytes, const std::vector<std::uint64_t>& lengths,
    const std::vector<std::optional<std::string_view>>& offsets);

}  // namespace velmora_pdf::sign::detail
