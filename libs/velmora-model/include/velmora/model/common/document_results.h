#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "velmora/model/common/file_format.h"
#include "velmora/model/common/office_document.h"

// Command replies that carry a whole document or workbook.
namespace velmora_model::ipc {

struct OpenDocumentResult {
  std::string path;
  std::string name;
  common::FileFormat format;
  common::OfficeDocument document;
  std::vector<std::string> warnings;

  bool operator==(const OpenDocumentResult&) const = default;
};

struct FormulaRecalcResult {
  calc::Workbook workbook;
  std::uint32_t evaluated_cells = 0;
  std::vector<std::string> circular_refs;
  double elapsed_ms = 0.0;

  bool operator==(const FormulaRecalcResult&) const = default;
};

}  // namespace velmora_model::ipc
