#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora_model::common {

// The named paper chosen for a page; the page's real size is always the one in
// PageSetup::width_pt/height_pt.
enum class PageSizeKind : std::uint8_t { a4, letter, a5, custom };

// JSON word of a paper size ("a4", "letter", "a5", "custom").
std::string_view page_size_kind_name(PageSizeKind kind);

// Margins in points, kept in the order top, bottom, left, right.
struct PageMargins {
  double top_pt = 72.0;
  double bottom_pt = 72.0;
  double left_pt = 72.0;
  double right_pt = 72.0;

  bool operator==(const PageMargins&) const = default;
};

// The page of a text document. The default is portrait A4 with 72-point
// margins, no watermark and one column.
struct PageSetup {
  PageSizeKind size = PageSizeKind::a4;
  double width_pt = 595.28;
  double height_pt = 841.89;
  bool landscape = false;
  PageMargins margins;
  std::optional<std::string> watermark;
  std::uint8_t columns = 1;

  bool operator==(const PageSetup&) const = default;
};

// Replaces every non-finite length by the default page setup's value for that
// field, so that a stored document never holds NaN or infinity.
void sanitize_page_setup(PageSetup& setup);

}  // namespace velmora_model::common
