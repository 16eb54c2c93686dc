// A page tree other readers recover from: one that holds a reference loop.
#pragma once

#include <qpdf/QPDF.hh>

namespace velmora_pdf::update {

// Reads the file's page list. A tree that loops back into itself is read as the pages reachable
// without the loop, in tree order, and rebuilt flat in memory (inherited boxes, resources and
// rotation moved onto the pages) so that every later walk of the file finds the same pages; true
// then. Throws qpdf's own error when no page can be reached that way.
bool settle_page_tree(QPDF& pdf);

}  // namespace velmora_pdf::update
