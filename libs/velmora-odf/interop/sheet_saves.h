// Workbooks read from and saved as xlsx or ods by their extension, for the interop tests that
// carry a sheet between the two formats.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "interop_util.h"
#include "velmora/odf/ods.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "velmora/ooxml/xlsx_writer.h"

namespace velmora_odf::interop {

inline velmora_model::calc::Workbook read_either(const std::filesystem::path& file) {
  const std::string bytes = slurp(file);
  if (file.extension() == ".xlsx") {
    auto wb = velmora_ooxml::xlsx::read_xlsx(bytes);
    EXPECT_TRUE(wb.ok()) << file;
    return wb.ok() ? std::move(wb.value()) : velmora_model::calc::Workbook{};
  }
  auto wb = velmora_odf::ods::read_ods(bytes);
  EXPECT_TRUE(wb.ok()) << file;
  return wb.ok() ? std::move(wb.value()) : velmora_model::calc::Workbook{};
}

inline void save_as(const velmora_model::calc::Workbook& wb, const std::filesystem::path& to) {
  if (to.extension() == ".xlsx") {
    auto bytes = velmora_ooxml::xlsx::write_xlsx(wb);
    ASSERT_TRUE(bytes.ok());
    spit(to, bytes.value());
  } else {
    auto bytes = velmora_odf::ods::write_ods(wb);
    ASSERT_TRUE(bytes.ok());
    spit(to, bytes.value());
  }
}

}  // namespace velmora_odf::interop
