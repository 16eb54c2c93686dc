// Detection that keeps the package it opened, so that opening a file inflates it only once:
// the reader of the detected format takes the archive instead of the bytes.
#pragma once

#include <optional>
#include <string_view>

#include "velmora/core/format_detect.h"
#include "velmora/zipxml/safe_zip.h"

namespace velmora_core::detect::detail {

struct Detection {
  std::optional<FileFormat> format;
  // The package, when the bytes opened as one under the package limits and its entries
  // decided the format.
  std::optional<velmora_zipxml::SafeZipArchive> archive;
};

Detection detect_keeping_archive(std::string_view path, std::string_view bytes);

}  // namespace velmora_core::detect::detail
