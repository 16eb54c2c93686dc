#include "qpdf_io/page_tree.h"

#include <qpdf/QPDFExc.hh>

#include <array>
#include <set>
#include <vector>

namespace velmora_pdf::update {

namespace {

// Deeper trees are not made by any writer; past this the walk goes no further down.
constexpr std::size_t kMaxDepth = 256;

constexpr std::array<const char*, 4> kInherited = {"/MediaBox", "/CropBox", "/Resources", "/Rotate"};

struct Node {
  QPDFObjectHandle node;
  int next = 0;
};

// What the page would inherit from the nodes above it, written onto the page itself.
void take_inherited(QPDFObjectHandle page, std::vector<Node>& above) {
  for (const char* key : kInherited) {
    if (page.hasKey(key)) continue;
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
      QPDFObjectHandle value = it->node.getKey(key);
      if (value.isNull()) continue;
      page.replaceKey(key, value.isIndirect() ? value : value.shallowCopy());
      break;
    }
  }
}

// Depth first in tree order; a node met a second time (the loop, or a repeat) is passed over.
std::vector<QPDFObjectHandle> reachable_pages(QPDF& pdf, QPDFObjectHandle root) {
  std::vector<QPDFObjectHandle> pages;
  if (!root.isDictionary()) return pages;
  std::set<QPDFObjGen> seen;
  if (root.isIndirect()) seen.insert(root.getObjGen());
  std::vector<Node> stack{{root, 0}};
  while (!stack.empty()) {
    QPDFObjectHandle kids = stack.back().node.getKey("/Kids");
    const int at = stack.back().next++;
    if (!kids.isArray() || at >= kids.getArrayNItems()) {
      stack.pop_back();
      continue;
    }
    QPDFObjectHandle kid = kids.getArrayItem(at);
    if (!kid.isDictionary()) continue;
    if (kid.isIndirect() && !seen.insert(kid.getObjGen()).second) continue;
    if (kid.hasKey("/Kids")) {
      if (stack.size() < kMaxDepth) stack.push_back({kid, 0});
      continue;
    }
    if (!kid.isIndirect()) kid = pdf.makeIndirectObject(kid);
    take_inherited(kid, stack);
    pages.push_back(kid);
  }
  return pages;
}

}  // namespace

bool settle_page_tree(QPDF& pdf) {
  try {
    pdf.getAllPages();
    return false;
  } catch (const QPDFExc& e) {
    if (e.getErrorCode() != qpdf_e_pages) throw;
    std::vector<QPDFObjectHandle> pages = reachable_pages(pdf, pdf.getRoot().getKey("/Pages"));
    if (pages.empty()) throw;
    QPDFObjectHandle node = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    QPDFObjectHandle kids = QPDFObjectHandle::newArray();
    for (QPDFObjectHandle& page : pages) {
      page.replaceKey("/Parent", node);
      kids.appendItem(page);
    }
    node.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
    node.replaceKey("/Kids", kids);
    node.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(pages.size())));
    pdf.getRoot().replaceKey("/Pages", node);
    pdf.updateAllPagesCache();
    pdf.getAllPages();
    return true;
  }
}

}  // namespace velmora_pdf::update
