#include "velmora/model/workbook/sheet.h"

#include <charconv>
#include <utility>

namespace velmora_model::calc {

Sheet Sheet::blank(std::string id, std::string name) {
  Sheet sheet;
  sheet.id = std::move(id);
  sheet.name = std::move(name);
  return sheet;
}

std::string comment_key(std::uint32_t row, std::uint32_t col) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, row);
  *res.ptr++ = ':';
  res = std::to_chars(res.ptr, buf + sizeof buf, col);
  return std::string(buf, res.ptr);
}

}  // namespace velmora_model::calc
