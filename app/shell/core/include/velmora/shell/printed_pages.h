#pragma once
// The pages a print job must hold when the printer takes the file as it is (the toolkit's "print
// to file"): its page range, even or odd sheets, reverse order and copies are otherwise applied by
// the printing system, which a file handed over as the job's source never passes through.
#include <cstdint>
#include <utility>
#include <vector>

namespace velmora_lib {

enum class PrintedSheets { All, Even, Odd };

struct PrintChoice {
  // 0-based, both ends inclusive, as the print dialog gives them; an end below 0 runs to the last
  // page. Empty prints every page.
  std::vector<std::pair<int, int>> ranges;
  PrintedSheets sheets = PrintedSheets::All;
  bool reverse = false;
  int copies = 1;
  bool collate = true;
};

// The 1-based pages of a file of `page_count` pages, in the order they are to be printed: the
// ranges held to the file, in page order with overlaps printed once (as the toolkit prints them),
// then every other one of those for even or odd sheets, reversed when asked, then `copies` times,
// the whole run after run when collated and each page so often in a row when not. Empty when no
// chosen page is in the file.
std::vector<std::uint32_t> printed_page_order(std::uint32_t page_count, const PrintChoice& choice);

}  // namespace velmora_lib
