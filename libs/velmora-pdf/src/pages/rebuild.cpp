// Page copying on libqpdf. Annotations are taken off the source pages while the pages are
// copied and put back afterwards, so that a link to any page of the new file finds that
// page's copy whatever the order; a link to a page left out loses its target and is dropped.
// The outline is built anew the same way, after the pages.
#include "velmora/pdf/pages/rebuild.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/Buffer.hh>

#include <algorithm>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <utility>

#include "pages/document_info.h"
#include "pages/picture_pages.h"
#include "qpdf_io/page_tree.h"
#include "qpdf_io/qpdf_file.h"
#include "update/annotation_drawing.h"
#include "velmora/json/rfc3339.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_pdf::pages {

namespace {

struct Source {
  std::unique_ptr<QPDF> pdf;
  std::unique_ptr<QPDFAcroFormDocumentHelper> forms;  // made when a page with annotations is copied
};

// A page of a source as it goes into the new file.
struct Placement {
  std::size_t source;
  std::size_t page;  // 0-based
  int rotation;      // 0, 90, 180 or 270
};

using PageKey = std::pair<std::size_t, std::size_t>;

constexpr int kMaxFieldDepth = 32;

// A form whose field tree reaches into the page tree (a page or pages node as a field's parent,
// kid or annotation) or loops makes libqpdf fail half-way through copying annotations, and the
// new file it leaves behind cannot even be destroyed. Such links are cut before copying.
void cut_bad_field_links(QPDF& pdf) {
  std::set<QPDFObjGen> page_tree;
  QPDFObjectHandle root_pages = pdf.getRoot().getKey("/Pages");
  if (root_pages.isIndirect()) page_tree.insert(root_pages.getObjGen());
  for (QPDFObjectHandle page : pdf.getAllPages()) {
    QPDFObjectHandle node = page;
    for (int depth = 0; depth < kMaxFieldDepth && node.isDictionary() && node.isIndirect(); ++depth) {
      if (!page_tree.insert(node.getObjGen()).second) break;
      node = node.getKey("/Parent");
    }
  }
  auto in_page_tree = [&](QPDFObjectHandle h) { return h.isIndirect() && page_tree.count(h.getObjGen()) > 0; };

  for (QPDFObjectHandle page : pdf.getAllPages()) {
    QPDFObjectHandle annots = page.getKey("/Annots");
    if (!annots.isArray()) continue;
    std::vector<QPDFObjectHandle> kept;
    for (auto& annot : annots.getArrayAsVector()) {
      if (!annot.isDictionary() || in_page_tree(annot)) continue;
      kept.push_back(annot);
      // Up the parents: the first that is no field, or that was met before, is cut off.
      std::set<QPDFObjGen> seen;
      QPDFObjectHandle node = annot;
      for (int depth = 0;; ++depth) {
        if (node.isIndirect()) seen.insert(node.getObjGen());
        QPDFObjectHandle parent = node.getKey("/Parent");
        if (parent.isNull()) break;
        if (!parent.isDictionary() || in_page_tree(parent) || depth >= kMaxFieldDepth ||
            (parent.isIndirect() && seen.count(parent.getObjGen()) > 0)) {
          node.removeKey("/Parent");
          break;
        }
        node = parent;
      }
    }
    if (kept.size() != static_cast<std::size_t>(annots.getArrayNItems()))
      page.replaceKey("/Annots", QPDFObjectHandle::newArray(kept));
  }

  // Down the fields' kids: pages, repeats and anything but dictionaries leave the lists.
  QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
  if (!form.isDictionary()) return;
  std::set<QPDFObjGen> visited;
  auto clean = [&](auto& self, QPDFObjectHandle holder, const char* key, int depth) -> void {
    QPDFObjectHandle list = holder.getKey(key);
    if (!list.isArray()) {
      if (!list.isNull()) holder.removeKey(key);
      return;
    }
    std::vector<QPDFObjectHandle> kept;
    for (auto& kid : list.getArrayAsVector()) {
      if (!kid.isDictionary() || in_page_tree(kid) || depth >= kMaxFieldDepth) continue;
      if (kid.isIndirect() && !visited.insert(kid.getObjGen()).second) continue;
      kept.push_back(kid);
      self(self, kid, "/Kids", depth + 1);
    }
    if (kept.size() != static_cast<std::size_t>(list.getArrayNItems())) holder.replaceKey(key, QPDFObjectHandle::newArray(kept));
  };
  clean(clean, form, "/Fields", 0);
}

PdfResult<Source> open_source(const std::string& bytes, std::size_t number) {
  const std::string label = "file " + std::to_string(number);
  // Where opening finds the header: anywhere in the first kilobyte, as readers look for it.
  if (!sign::pdf_header_offset(bytes))
    return PdfError::invalid_pdf(label + ": File does not begin with %PDF- header");
  Source s{std::make_unique<QPDF>(), nullptr};
  s.pdf->setSuppressWarnings(true);
  try {
    s.pdf->processMemoryFile(label.c_str(), bytes.data(), bytes.size());
  } catch (const QPDFExc& e) {
    // qpdf's "invalid password" would blame a password nobody typed.
    return PdfError::invalid_pdf(label + ": " + update::describe(e));
  }
  // A file that opens without a password is reorganised as its owner allows.
  if (s.pdf->isEncrypted() && !s.pdf->allowModifyAssembly())
    return PdfError::invalid_pdf(label + ": the file's owner does not allow reorganising its pages");
  update::settle_page_tree(*s.pdf);
  if (s.pdf->getAllPages().size() > kMaxPages)
    return PdfError::invalid_pdf(label + ": more than " + std::to_string(kMaxPages) + " pages");
  // Inherited media boxes, resources and rotation must travel with each page.
  s.pdf->pushInheritedAttributesToPage();
  cut_bad_field_links(*s.pdf);
  return s;
}

int normal_rotation(int degrees) { return ((degrees % 360) + 360) % 360; }

bool links_nowhere(QPDFObjectHandle annot) {
  if (!annot.isDictionary() || !annot.getKey("/Subtype").isNameAndEquals("/Link")) return false;
  auto target_lost = [](QPDFObjectHandle dest) {
    return dest.isArray() && dest.getArrayNItems() > 0 && dest.getArrayItem(0).isNull();
  };
  if (target_lost(annot.getKey("/Dest"))) return true;
  QPDFObjectHandle action = annot.getKey("/A");
  return action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo") && target_lost(action.getKey("/D"));
}

// Points every annotation of `page` at it and drops links whose target page was left out.
void settle_annotations(QPDFObjectHandle page) {
  QPDFObjectHandle annots = page.getKey("/Annots");
  if (!annots.isArray()) return;
  std::vector<QPDFObjectHandle> kept;
  for (auto& annot : annots.getArrayAsVector()) {
    if (links_nowhere(annot)) continue;
    if (annot.isDictionary() && annot.hasKey("/P")) annot.replaceKey("/P", page);
    kept.push_back(annot);
  }
  if (kept.size() != static_cast<std::size_t>(annots.getArrayNItems()))
    page.replaceKey("/Annots", QPDFObjectHandle::newArray(kept));
}

// What makes the file what it is beyond its pages goes with them when they all come from one
// file: its XMP metadata (a PDF/A claim among it), output intents and language; its structure
// tree and /MarkInfo only when every page of it is there exactly once, so that the tree's page
// references and the pages' marked-content numbers still match. A mix of files claims none of it.
void carry_document_parts(QPDF& out, std::vector<Source>& sources, const std::vector<Placement>& placements) {
  const std::size_t from = placements.front().source;
  for (const auto& p : placements) {
    if (p.source != from) return;
  }
  QPDF& source = *sources[from].pdf;
  QPDFObjectHandle catalog = source.getRoot();
  QPDFObjectHandle root = out.getRoot();
  auto carry = [&](const char* key) {
    if (!catalog.hasKey(key)) return;
    QPDFObjectHandle value = catalog.getKey(key);
    // Only indirect objects cross between files; a direct one goes as it was, its references copied.
    if (value.isIndirect()) return root.replaceKey(key, out.copyForeignObject(value));
    root.replaceKey(key, out.copyForeignObject(source.makeIndirectObject(value)).shallowCopy());
  };
  for (const char* key : {"/Metadata", "/OutputIntents", "/Lang"}) carry(key);
  const std::size_t count = source.getAllPages().size();
  std::set<std::size_t> pages;
  for (const auto& p : placements) pages.insert(p.page);
  if (pages.size() != placements.size() || pages.size() != count) return;
  // The pages are copied already: the tree's /Pg references land on those copies.
  for (const char* key : {"/StructTreeRoot", "/MarkInfo"}) carry(key);
}

// A named destination from the catalog's name tree or its older /Dests dictionary; null when
// the file names no such place.
QPDFObjectHandle named_destination(QPDF& pdf, QPDFObjectHandle name) {
  QPDFObjectHandle root = pdf.getRoot();
  QPDFObjectHandle found;
  if (name.isString()) {
    QPDFObjectHandle tree = root.getKey("/Names").getKey("/Dests");
    if (tree.isDictionary()) QPDFNameTreeObjectHelper(tree, pdf).findObject(name.getUTF8Value(), found);
  } else if (name.isName()) {
    QPDFObjectHandle dests = root.getKey("/Dests");
    if (dests.isDictionary()) found = dests.getKey(name.getName());
  }
  if (found.isInitialized() && found.isDictionary()) found = found.getKey("/D");
  return found.isInitialized() && found.isArray() ? found.shallowCopy() : QPDFObjectHandle::newNull();
}

// A link to a named place is pointed at the place itself before it is copied: the new file has
// no name tree, and so the link follows its page's copy like any other, or goes with the page.
void name_link_targets(QPDF& pdf, QPDFObjectHandle annots) {
  if (!annots.isArray()) return;
  for (auto& annot : annots.getArrayAsVector()) {
    if (!annot.isDictionary() || !annot.getKey("/Subtype").isNameAndEquals("/Link")) continue;
    QPDFObjectHandle dest = annot.getKey("/Dest");
    if (dest.isString() || dest.isName()) {
      if (QPDFObjectHandle place = named_destination(pdf, dest); place.isArray()) annot.replaceKey("/Dest", place);
      continue;
    }
    QPDFObjectHandle action = annot.getKey("/A");
    if (!action.isDictionary() || !action.getKey("/S").isNameAndEquals("/GoTo")) continue;
    QPDFObjectHandle d = action.getKey("/D");
    if (!d.isString() && !d.isName()) continue;
    if (QPDFObjectHandle place = named_destination(pdf, d); place.isArray()) {
      QPDFObjectHandle explicit_action = action.shallowCopy();
      explicit_action.replaceKey("/D", place);
      annot.replaceKey("/A", explicit_action);
    }
  }
}

// One outline entry of the new file, before it is linked into the tree.
struct OutlineEntry {
  QPDFObjectHandle item;  // title, destination or action, colour and style
  bool open = false;
  std::vector<OutlineEntry> kids;
};

constexpr int kMaxOutlineDepth = 64;

// Walks one file's outline itself: libqpdf's outline helpers follow a /Next chain that loops
// for ever. Every item is visited once, however the file links them.
class OutlineCopier {
 public:
  OutlineCopier(QPDF& out, QPDF& source, const std::map<QPDFObjGen, QPDFObjectHandle>& copies)
      : out_(out), source_(source), copies_(copies) {}

  std::vector<OutlineEntry> entries_under(QPDFObjectHandle parent, int depth) {
    std::vector<OutlineEntry> entries;
    if (depth > kMaxOutlineDepth) return entries;
    if (depth == 0 && parent.isIndirect()) seen_.insert(parent.getObjGen());
    for (QPDFObjectHandle item = parent.getKey("/First"); item.isDictionary(); item = item.getKey("/Next")) {
      if (item.isIndirect() && !seen_.insert(item.getObjGen()).second) break;
      if (auto entry = copy(item, depth)) entries.push_back(std::move(*entry));
    }
    return entries;
  }

 private:
  // The entry with its kept descendants, pointing at the first copy of its page; nothing when
  // neither it nor any descendant leads anywhere in the new file (a page left out, a broken target).
  std::optional<OutlineEntry> copy(QPDFObjectHandle source, int depth) {
    OutlineEntry entry;
    entry.kids = entries_under(source, depth + 1);
    entry.item = QPDFObjectHandle::newDictionary();
    bool leads = false;
    QPDFObjectHandle action = source.getKey("/A");
    QPDFObjectHandle dest = source.getKey("/Dest");
    if (dest.isNull() && action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo")) dest = action.getKey("/D");
    // Named destinations are resolved here: the new file has no name tree.
    if (dest.isString() || dest.isName()) dest = named_destination(source_, dest);
    if (dest.isArray() && dest.getArrayNItems() > 0) {
      QPDFObjectHandle page = dest.getArrayItem(0);
      auto copy = page.isIndirect() ? copies_.find(page.getObjGen()) : copies_.end();
      if (copy != copies_.end()) {
        std::vector<QPDFObjectHandle> items{copy->second};
        for (int i = 1; i < dest.getArrayNItems() && i < 6; ++i) {
          QPDFObjectHandle v = dest.getArrayItem(i);
          items.push_back(v.isNumber() || v.isName() ? v.shallowCopy() : QPDFObjectHandle::newNull());
        }
        entry.item.replaceKey("/Dest", QPDFObjectHandle::newArray(items));
        leads = true;
      }
    } else if (action.isDictionary() && action.getKey("/S").isName() && !action.getKey("/S").isNameAndEquals("/GoTo")) {
      // A web address or another action without a page of this file goes as it was.
      entry.item.replaceKey("/A", out_.copyForeignObject(action.isIndirect() ? action : source_.makeIndirectObject(action)));
      leads = true;
    }
    if (!leads && entry.kids.empty()) return std::nullopt;
    QPDFObjectHandle title = source.getKey("/Title");
    entry.item.replaceKey("/Title", QPDFObjectHandle::newString(title.isString() ? title.getStringValue() : ""));
    QPDFObjectHandle colour = source.getKey("/C");
    if (colour.isArray() && colour.getArrayNItems() == 3) {
      std::vector<QPDFObjectHandle> rgb;
      for (int i = 0; i < 3; ++i) {
        QPDFObjectHandle c = colour.getArrayItem(i);
        rgb.push_back(QPDFObjectHandle::newReal(c.isNumber() ? c.getNumericValue() : 0.0, 3));
      }
      entry.item.replaceKey("/C", QPDFObjectHandle::newArray(rgb));
    }
    if (QPDFObjectHandle style = source.getKey("/F"); style.isInteger())
      entry.item.replaceKey("/F", QPDFObjectHandle::newInteger(style.getIntValue()));
    QPDFObjectHandle count = source.getKey("/Count");
    entry.open = count.isInteger() && count.getIntValue() > 0;
    return entry;
  }

  QPDF& out_;
  QPDF& source_;
  const std::map<QPDFObjGen, QPDFObjectHandle>& copies_;
  std::set<QPDFObjGen> seen_;
};

// Links `entries` under `parent`; answers how many of them show while `parent` is open.
long long link_outline(QPDF& out, QPDFObjectHandle parent, std::vector<OutlineEntry>& entries) {
  long long shown = 0;
  QPDFObjectHandle previous;
  for (auto& entry : entries) {
    QPDFObjectHandle item = out.makeIndirectObject(entry.item);
    item.replaceKey("/Parent", parent);
    if (previous.isInitialized()) {
      previous.replaceKey("/Next", item);
      item.replaceKey("/Prev", previous);
    } else {
      parent.replaceKey("/First", item);
    }
    parent.replaceKey("/Last", item);
    previous = item;
    ++shown;
    if (entry.kids.empty()) continue;
    const long long below = link_outline(out, item, entry.kids);
    item.replaceKey("/Count", QPDFObjectHandle::newInteger(entry.open ? below : -below));
    if (entry.open) shown += below;
  }
  return shown;
}

// The outlines of the files the pages come from, in the order the files first appear, each
// entry leading to the first copy of its page; entries leading to pages left out go, their
// kept descendants staying under them. An outline that cannot be read leaves the pages as they are.
void carry_outlines(QPDF& out, std::vector<Source>& sources, const std::vector<Placement>& placements,
                    const std::vector<QPDFObjectHandle>& placed) {
  std::vector<std::size_t> order;
  std::map<std::size_t, std::map<QPDFObjGen, QPDFObjectHandle>> copies;
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const auto& p = placements[i];
    if (std::find(order.begin(), order.end(), p.source) == order.end()) order.push_back(p.source);
    copies[p.source].emplace(sources[p.source].pdf->getAllPages()[p.page].getObjGen(), placed[i]);
  }
  std::vector<OutlineEntry> top;
  for (std::size_t s : order) {
    QPDF& pdf = *sources[s].pdf;
    QPDFObjectHandle outlines = pdf.getRoot().getKey("/Outlines");
    if (!outlines.isDictionary()) continue;
    try {
      auto entries = OutlineCopier(out, pdf, copies[s]).entries_under(outlines, 0);
      for (auto& e : entries) top.push_back(std::move(e));
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception&) {
      // This file's outline is damaged; the others still go.
    }
  }
  if (top.empty()) return;
  QPDFObjectHandle root = out.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
  root.replaceKey("/Count", QPDFObjectHandle::newInteger(link_outline(out, root, top)));
  out.getRoot().replaceKey("/Outlines", root);
}

PdfResult<std::string> rebuild(const RebuildRequest& request) {
  if (request.pages.empty()) return PdfError::invalid_pdf("no pages to write");
  if (request.pages.size() > kMaxPages)
    return PdfError::invalid_pdf("more than " + std::to_string(kMaxPages) + " pages");
  std::size_t total = 0;
  for (const auto& s : request.sources) total += s.size();
  if (total > kMaxSourceBytes) return PdfError::invalid_pdf("the files together are larger than 512 MiB");

  // Blank and picture pages become pages of one drawn file, placed after the real sources.
  std::vector<detail::DrawnPage> drawn;
  std::vector<std::size_t> drawn_positions;
  std::vector<Placement> placements;
  placements.reserve(request.pages.size());
  const std::size_t drawn_source = request.sources.size();
  for (std::size_t i = 0; i < request.pages.size(); ++i) {
    const auto& page = request.pages[i];
    if (const auto* copied = std::get_if<SourcePage>(&page)) {
      if (copied->source >= request.sources.size())
        return PdfError::invalid_pdf("page " + std::to_string(i + 1) + ": there is no file " +
                                     std::to_string(copied->source + 1));
      if (copied->rotation % 90 != 0)
        return PdfError::invalid_pdf("page " + std::to_string(i + 1) + ": rotation " +
                                     std::to_string(copied->rotation) + " is not a multiple of 90");
      if (copied->page == 0)
        return PdfError::invalid_pdf("page " + std::to_string(i + 1) + ": page numbers start at 1");
      placements.push_back({copied->source, copied->page - 1, normal_rotation(copied->rotation)});
    } else {
      placements.push_back({drawn_source, drawn.size(), 0});
      drawn_positions.push_back(i + 1);
      if (const auto* blank = std::get_if<BlankPage>(&page)) drawn.emplace_back(*blank);
      else drawn.emplace_back(std::get<PicturePage>(page));
    }
  }

  std::vector<Source> sources;
  sources.reserve(request.sources.size() + 1);
  for (std::size_t i = 0; i < request.sources.size(); ++i) {
    auto opened = open_source(request.sources[i], i + 1);
    if (!opened.ok()) return opened.error();
    sources.push_back(std::move(opened).value());
  }
  std::string drawn_file;
  if (!drawn.empty()) {
    auto made = detail::draw_pages(drawn, drawn_positions);
    if (!made.ok()) return made.error();
    drawn_file = std::move(made).value();
    auto opened = open_source(drawn_file, drawn_source + 1);
    if (!opened.ok()) return opened.error();
    sources.push_back(std::move(opened).value());
  }
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const auto& p = placements[i];
    const std::size_t count = sources[p.source].pdf->getAllPages().size();
    if (p.page >= count)
      return PdfError::invalid_pdf("page " + std::to_string(i + 1) + ": file " + std::to_string(p.source + 1) +
                                   " has no page " + std::to_string(p.page + 1) + " (it has " +
                                   std::to_string(count) + ")");
  }

  // Take the annotations off every page that will be copied.
  std::map<PageKey, QPDFObjectHandle> held_annotations;
  for (const auto& p : placements) {
    QPDFObjectHandle page = sources[p.source].pdf->getAllPages()[p.page];
    if (held_annotations.count({p.source, p.page}) || !page.hasKey("/Annots")) continue;
    name_link_targets(*sources[p.source].pdf, page.getKey("/Annots"));
    held_annotations.emplace(PageKey{p.source, p.page}, page.getKey("/Annots"));
    page.removeKey("/Annots");
  }

  QPDF out;
  out.emptyPDF();
  out.setSuppressWarnings(true);
  std::map<PageKey, QPDFObjectHandle> first_copies;
  std::vector<QPDFObjectHandle> placed;
  std::vector<bool> is_first;
  placed.reserve(placements.size());
  for (const auto& p : placements) {
    const PageKey key{p.source, p.page};
    auto found = first_copies.find(key);
    if (found == first_copies.end()) {
      out.addPage(sources[p.source].pdf->getAllPages()[p.page], false);
      placed.push_back(out.getAllPages().back());
      first_copies.emplace(key, placed.back());
      is_first.push_back(true);
    } else {
      out.addPage(out.makeIndirectObject(found->second.shallowCopy()), false);
      placed.push_back(out.getAllPages().back());
      is_first.push_back(false);
    }
  }

  // Annotations and form fields: first copies from their sources, then repeats from those.
  for (auto& [key, annots] : held_annotations) {
    QPDFObjectHandle page = sources[key.first].pdf->getAllPages()[key.second];
    page.replaceKey("/Annots", annots);
  }
  QPDFAcroFormDocumentHelper out_forms(out);
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const auto& p = placements[i];
    if (!is_first[i] || !held_annotations.count({p.source, p.page})) continue;
    Source& source = sources[p.source];
    if (!source.forms) source.forms = std::make_unique<QPDFAcroFormDocumentHelper>(*source.pdf);
    out_forms.fixCopiedAnnotations(placed[i], source.pdf->getAllPages()[p.page], *source.forms);
    settle_annotations(placed[i]);
  }
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const auto& p = placements[i];
    if (is_first[i] || !held_annotations.count({p.source, p.page})) continue;
    out_forms.fixCopiedAnnotations(placed[i], first_copies.at({p.source, p.page}), out_forms);
    settle_annotations(placed[i]);
  }
  for (std::size_t i = 0; i < placements.size(); ++i) {
    if (placements[i].rotation != 0) QPDFPageObjectHelper(placed[i]).rotatePage(placements[i].rotation, true);
  }

  carry_document_parts(out, sources, placements);
  carry_outlines(out, sources, placements, placed);

  // The Info dictionary and the XMP metadata carried with the pages say the same.
  std::string now = velmora_json::now_rfc3339();
  if (const std::size_t fraction = now.find('.'); fraction != std::string::npos) {
    const std::size_t zone = now.find_first_of("+-Zz", fraction);
    now.erase(fraction, zone == std::string::npos ? std::string::npos : zone - fraction);
  }
  if (now.ends_with("+00:00")) now.replace(now.size() - 6, 6, "Z");
  const detail::DocumentInfo described{request.title, request.author, "Velmora", now};
  QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
  if (!request.title.empty()) info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(request.title));
  if (!request.author.empty()) info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(request.author));
  info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(described.producer));
  if (auto date = update::pdf_date(now)) info.replaceKey("/ModDate", QPDFObjectHandle::newString(*date));
  QPDFObjectHandle metadata = out.getRoot().getKey("/Metadata");
  if (metadata.isStream()) {
    QPDFObjectHandle kept_info = sources[placements.front().source].pdf->getTrailer().getKey("/Info");
    // The packet keeps its creation date; so does the dictionary.
    if (kept_info.isDictionary() && kept_info.getKey("/CreationDate").isString())
      info.replaceKey("/CreationDate", QPDFObjectHandle::newString(kept_info.getKey("/CreationDate").getStringValue()));
    std::shared_ptr<Buffer> packet = metadata.getStreamData(qpdf_dl_generalized);
    const std::string rewritten = detail::xmp_with(
        std::string_view(reinterpret_cast<const char*>(packet->getBuffer()), packet->getSize()), described);
    metadata.replaceStreamData(rewritten, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
  }
  out.getTrailer().replaceKey("/Info", out.makeIndirectObject(info));

  QPDFWriter writer(out);
  writer.setOutputMemory();
  // Stream data goes out exactly as it came in.
  writer.setCompressStreams(false);
  writer.setDecodeLevel(qpdf_dl_none);
  std::string version = "1.4";
  for (const auto& s : sources) {
    if (s.pdf->getPDFVersion() > version) version = s.pdf->getPDFVersion();
  }
  writer.setMinimumPDFVersion(version);
  // The new file keeps the encryption, and so the restrictions, of the first encrypted source.
  for (const auto& s : sources) {
    if (!s.pdf->isEncrypted()) continue;
    writer.copyEncryptionParameters(*s.pdf);
    break;
  }
  writer.write();
  auto buffer = writer.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

}  // namespace

PdfResult<std::string> rebuild_pdf_pages(const RebuildRequest& request) {
  // The library reports damage by throwing; none of it may leave this function.
  try {
    return rebuild(request);
  } catch (const QPDFExc& e) {
    return PdfError::invalid_pdf(e.what());
  } catch (const std::bad_alloc&) {
    return PdfError::invalid_pdf("the files need more memory than is available");
  } catch (const std::exception& e) {
    return PdfError::invalid_pdf(e.what());
  } catch (...) {
    return PdfError::invalid_pdf("the file could not be read");
  }
}

}  // namespace velmora_pdf::pages
