// A new PDF file from pages of other PDF files (copied with their resources, links, fields and
// stream data untouched), blank pages and picture pages. Used by the page organizer: reorder,
// rotate, duplicate, delete, merge and extract never rasterise a page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "velmora/pdf/pdf_error.h"

namespace velmora_pdf::pages {

// Page `page` (1-based) of sources[source], turned by `rotation` degrees (a multiple of 90,
// added to the page's own /Rotate).
struct SourcePage {
  std::size_t source = 0;
  std::uint32_t page = 1;
  int rotation = 0;
};

struct BlankPage {
  double width_pt = 595;
  double height_pt = 842;
};

// A PNG (or JPEG) data URL fitted into a white page of the given size, keeping its aspect.
struct PicturePage {
  std::string data_url;
  double width_pt = 595;
  double height_pt = 842;
};

using RebuildPage = std::variant<SourcePage, BlankPage, PicturePage>;

struct RebuildRequest {
  std::vector<std::string> sources;  // whole PDF files
  std::vector<RebuildPage> pages;    // the new file's pages, in order
  std::string title;                 // Info /Title and /Author; empty ones are left out
  std::string author;
};

inline constexpr std::size_t kMaxSourceBytes = std::size_t{512} * 1024 * 1024;
inline constexpr std::size_t kMaxPages = 20'000;

// The new file's bytes, encrypted as the first encrypted source is, its Info dictionary naming
// the title, the author, Velmora as producer and the time as modification date. When every page
// comes from one file, its XMP metadata (saying the same, and the file's creation date as its
// Info did), output intents and language go with them, and its structure tree
// and /MarkInfo too when each of its pages is there exactly once. The sources' outlines follow
// their pages, entries for pages left out dropped. Unreadable or damaged beyond
// repair sources, ones that need a password or whose owner forbids reorganising their pages, a
// page that does not exist, a bad rotation, size or picture and the limits above fail with an
// InvalidPdf error naming the cause; nothing the PDF library throws escapes.
PdfResult<std::string> rebuild_pdf_pages(const RebuildRequest& request);

}  // namespace velmora_pdf::pages
