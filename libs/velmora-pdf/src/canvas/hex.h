// One hexadecimal digit's value, for the readers of colours and of signature strings.
#pragma once

namespace velmora_pdf::canvas::detail {

// 0 to 15, or -1 for a character that is no hexadecimal digit (either case).
inline int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace velmora_pdf::canvas::detail
