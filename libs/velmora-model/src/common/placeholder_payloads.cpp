/*
 * Reads and writes the four document payloads by way of local mirror structs that have field
 * tables for the JSON library. Reading starts from a mirror of a default document, lets the codec
 * overwrite the keys that are present, and hands the result to model(), which refuses filled
 * element lists and moves the rest into the real document type. Writing goes the other way through
 * mirror() and leaves the element lists empty. The functions at the end only pair a mirror with
 * its document type; the templates read_text, read_tree and write do the work.
 */
#include "placeholder_payloads.h"

#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "velmora/model/common/common_codecs.h"

namespace velmora_model::common::placeholder {
namespace {

namespace vj = velmora_json;
using List = std::vector<Content>;

// Cast by number to and from calc::FormulaLocale, so the enumerators must keep the same order and
// values as that enum. Aspect is bound to slides::SlideAspect in the same way.
enum class Locale : std::uint8_t { en, tr };
enum class Aspect : std::uint8_t { widescreen16x9, standard4x3, custom };

struct Band {
  std::string left, center, right;
  bool show_page_number = false;
};
// Filled by position in mirror() and read back by name. The members are all strings, so swapping
// two of them here would still compile and silently exchange their values.
struct Theme {
  std::string name, background, surface, primary, accent, text_primary, text_muted, font_heading,
      font_body;
};
// The sheets stay as undecoded Content, because only their number matters: model() accepts none.
// The same holds for the other List members below.
struct Book {
  DocumentMetadata metadata;
  std::uint64_t active_sheet = 0;
  Locale formula_locale = Locale::en;
  List sheets;
  std::map<std::string, std::string> defined_names;
  PassthroughList passthrough;
};
struct Text {
  DocumentMetadata metadata;
  PageSetup page_setup;
  Band header, footer;
  List blocks, comments;
  PassthroughList passthrough;
};
struct Deck {
  DocumentMetadata metadata;
  Aspect aspect = Aspect::widescreen16x9;
  double width_pt = 0, height_pt = 0;
  Theme theme;
  bool show_slide_numbers = false;
  std::optional<std::string> footer_text;
  List slides;
  PassthroughList passthrough;
};
struct Pdf {
  DocumentMetadata metadata;
  std::string pdf_base64;
  std::uint32_t page_count = 0;
  List annotations, signatures;
};

}  // namespace
}  // namespace velmora_model::common::placeholder

namespace ph = velmora_model::common::placeholder;

// The codecs sit at global scope because a specialization of a velmora_json template cannot be
// defined inside the placeholder namespace. They must also come before the functions that use
// them; the unnamed namespace opened again below is the same one as above.
template <>
struct velmora_json::Codec<ph::Locale> : velmora_json::EnumCodec<ph::Locale> {
  // The names follow the order of the enumerators, en then tr; a new enumerator needs its name at
  // the same position.
  static constexpr std::array<std::string_view, 2> names = {"en", "tr"};
};
template <>
struct velmora_json::Codec<ph::Aspect> : velmora_json::EnumCodec<ph::Aspect> {
  static constexpr std::array<std::string_view, 3> names = {"widescreen16x9", "standard4x3", "custom"};
};
// None of the four fields has kDefault, so a header or footer that is present has to be complete,
// though the whole object may be left out of the document.
template <>
struct velmora_json::Codec<ph::Band> : velmora_json::RecordCodec<ph::Band> {
  static constexpr std::string_view expecting = "struct HeaderFooter";
  static constexpr auto fields = std::make_tuple(
      field("left", &ph::Band::left), field("center", &ph::Band::center),
      field("right", &ph::Band::right), field("showPageNumber", &ph::Band::show_page_number));
};
template <>
struct velmora_json::Codec<ph::Theme> : velmora_json::RecordCodec<ph::Theme> {
  using T = ph::Theme;
  static constexpr std::string_view expecting = "struct SlideTheme";
  static constexpr auto fields = std::make_tuple(
      field("name", &T::name), field("background", &T::background), field("surface", &T::surface),
      field("primary", &T::primary), field("accent", &T::accent),
      field("textPrimary", &T::text_primary), field("textMuted", &T::text_muted),
      field("fontHeading", &T::font_heading), field("fontBody", &T::font_body));
};
// Only sheets lacks kDefault and so must be present, even if as an empty array. The expecting text
// names the document type, not the mirror, which keeps the local struct name out of messages.
template <>
struct velmora_json::Codec<ph::Book> : velmora_json::RecordCodec<ph::Book> {
  using T = ph::Book;
  static constexpr std::string_view expecting = "struct Workbook";
  static constexpr auto fields = std::make_tuple(
      field("metadata", &T::metadata, kDefault), field("activeSheet", &T::active_sheet, kDefault),
      field("formulaLocale", &T::formula_locale, kDefault), field("sheets", &T::sheets),
      field("definedNames", &T::defined_names, kDefault),
      field("passthrough", &T::passthrough, kDefault));
};
// Only blocks is required here; comments may be absent, but when given it has to be empty as well.
template <>
struct velmora_json::Codec<ph::Text> : velmora_json::RecordCodec<ph::Text> {
  using T = ph::Text;
  static constexpr std::string_view expecting = "struct WriterDocument";
  static constexpr auto fields = std::make_tuple(
      field("metadata", &T::metadata, kDefault), field("pageSetup", &T::page_setup, kDefault),
      field("header", &T::header, kDefault), field("footer", &T::footer, kDefault),
      field("blocks", &T::blocks), field("comments", &T::comments, kDefault),
      field("passthrough", &T::passthrough, kDefault));
};
// Both page measures and slides are required. A missing aspect keeps the default of the model and
// is not worked out from widthPt and heightPt.
template <>
struct velmora_json::Codec<ph::Deck> : velmora_json::RecordCodec<ph::Deck> {
  using T = ph::Deck;
  static constexpr std::string_view expecting = "struct Presentation";
  static constexpr auto fields = std::make_tuple(
      field("metadata", &T::metadata, kDefault), field("aspect", &T::aspect, kDefault),
      field("widthPt", &T::width_pt), field("heightPt", &T::height_pt),
      field("theme", &T::theme, kDefault), field("showSlideNumbers", &T::show_slide_numbers, kDefault),
      field("footerText", &T::footer_text, kDefault), field("slides", &T::slides),
      field("passthrough", &T::passthrough, kDefault));
};
// The PDF bytes and the page count are required. The count is taken as given and not compared with
// the content of pdfBase64.
template <>
struct velmora_json::Codec<ph::Pdf> : velmora_json::RecordCodec<ph::Pdf> {
  using T = ph::Pdf;
  static constexpr std::string_view expecting = "struct PdfDocumentState";
  static constexpr auto fields = std::make_tuple(
      field("metadata", &T::metadata, kDefault), field("pdfBase64", &T::pdf_base64),
      field("pageCount", &T::page_count), field("annotations", &T::annotations, kDefault),
      field("signatures", &T::signatures, kDefault));
};

namespace velmora_model::common::placeholder {
namespace {

// Turns a filled list into an error, so that reading fails instead of dropping elements that the
// document type would never receive.
vj::Status only_empty(const List& list) {
  if (list.empty()) return vj::ok();
  return vj::Error("document content not supported by this build");
}

// Initializes by position, so the arguments must follow the member order of Book; the {} stands
// for sheets. The mirror() overloads for whole documents have to stay above start(), which finds
// them by ordinary lookup at its own definition.
Book mirror(const calc::Workbook& d) {
  return Book{d.metadata, d.active_sheet, static_cast<Locale>(d.formula_locale), {},
              d.defined_names, d.passthrough};
}
// Checks the list before moving anything. A default Workbook is filled member by member, so
// whatever has no counterpart in the mirror keeps its default.
Result<calc::Workbook> model(Book&& m) {
  VJ_TRY(only_empty(m.sheets));
  calc::Workbook d;
  d.metadata = std::move(m.metadata);
  d.active_sheet = m.active_sheet;
  d.formula_locale = static_cast<calc::FormulaLocale>(m.formula_locale);
  d.defined_names = std::move(m.defined_names);
  d.passthrough = std::move(m.passthrough);
  return d;
}

Band mirror(const writer::HeaderFooter& b) { return Band{b.left, b.center, b.right, b.show_page_number}; }
writer::HeaderFooter model(const Band& b) { return {b.left, b.center, b.right, b.show_page_number}; }
Text mirror(const writer::WriterDocument& d) {
  return Text{d.metadata, d.page_setup, mirror(d.header), mirror(d.footer), {}, {}, d.passthrough};
}
// Both lists are checked, blocks first, so one filled list is enough to refuse the document.
Result<writer::WriterDocument> model(Text&& m) {
  VJ_TRY(only_empty(m.blocks));
  VJ_TRY(only_empty(m.comments));
  writer::WriterDocument d;
  d.metadata = std::move(m.metadata);
  d.page_setup = m.page_setup;
  d.header = model(m.header);
  d.footer = model(m.footer);
  d.passthrough = std::move(m.passthrough);
  return d;
}

// Kept apart from the Deck overload so that the nine strings are matched up in one place for
// writing; model() below holds the reverse list, and both must change together.
Theme mirror(const slides::SlideTheme& t) {
  return Theme{t.name, t.background, t.surface, t.primary, t.accent, t.text_primary, t.text_muted,
               t.font_heading, t.font_body};
}
Deck mirror(const slides::Presentation& d) {
  return Deck{d.metadata, static_cast<Aspect>(d.aspect), d.width_pt, d.height_pt, mirror(d.theme),
              d.show_slide_numbers, d.footer_text, {}, d.passthrough};
}
Result<slides::Presentation> model(Deck&& m) {
  VJ_TRY(only_empty(m.slides));
  slides::Presentation d;
  d.metadata = std::move(m.metadata);
  d.aspect = static_cast<slides::SlideAspect>(m.aspect);
  d.width_pt = m.width_pt;
  d.height_pt = m.height_pt;
  // Bound as const, so the theme strings are copied, while the other strings of the deck are
  // moved.
  const Theme& t = m.theme;
  d.theme = slides::SlideTheme{t.name, t.background, t.surface, t.primary, t.accent,
                               t.text_primary, t.text_muted, t.font_heading, t.font_body};
  d.show_slide_numbers = m.show_slide_numbers;
  d.footer_text = std::move(m.footer_text);
  d.passthrough = std::move(m.passthrough);
  return d;
}

Pdf mirror(const pdf::PdfDocumentState& d) {
  return Pdf{d.metadata, d.pdf_base64, d.page_count, {}, {}};
}
Result<pdf::PdfDocumentState> model(Pdf&& m) {
  VJ_TRY(only_empty(m.annotations));
  VJ_TRY(only_empty(m.signatures));
  pdf::PdfDocumentState d;
  d.metadata = std::move(m.metadata);
  d.pdf_base64 = std::move(m.pdf_base64);
  d.page_count = m.page_count;
  return d;
}

// Each mirror starts from the model's defaults, so absent keys take them.
template <class M, class D>
M start() { return mirror(D{}); }

// Reads text in two stages. Errors of read_json are returned as they come, but a refusal from
// model() is made without any knowledge of the text, so the reader is asked to locate it.
template <class M, class D>
Result<D> read_text(Reader& r) {
  M m = start<M, D>();
  VJ_TRY(vj::read_json(r, m));
  auto d = model(std::move(m));
  if (!d.ok()) return r.locate(std::move(d).error());
  return d;
}

// Serves both Content and Value. A tree has no reader to ask for a position, so errors from
// model() go back as they are.
template <class M, class D, class Tree>
Result<D> read_tree(const Tree& t) {
  M m = start<M, D>();
  VJ_TRY(vj::Codec<M>::read(t, m));
  return model(std::move(m));
}

// The type of the document selects the mirror() overload. The text goes into the string given by
// the caller, through a Writer that lives only for this call.
template <class M, class D>
void write(const D& d, std::string& out) {
  vj::Writer w(out);
  vj::write_json(w, mirror(d));
}

}  // namespace

// The three forms of each reader share one mirror and one model() and so apply the same rules;
// they differ only in the source and in how a refusal is located.
Result<calc::Workbook> read_workbook_json(Reader& r) { return read_text<Book, calc::Workbook>(r); }
Result<calc::Workbook> read_workbook_buffered(const Content& c) { return read_tree<Book, calc::Workbook>(c); }
Result<calc::Workbook> read_workbook_value(const Value& v) { return read_tree<Book, calc::Workbook>(v); }
void write_workbook_json(const calc::Workbook& d, std::string& out) { write<Book>(d, out); }

Result<writer::WriterDocument> read_writer_document_json(Reader& r) {
  return read_text<Text, writer::WriterDocument>(r);
}
Result<writer::WriterDocument> read_writer_document_buffered(const Content& c) {
  return read_tree<Text, writer::WriterDocument>(c);
}
Result<writer::WriterDocument> read_writer_document_value(const Value& v) {
  return read_tree<Text, writer::WriterDocument>(v);
}
void write_writer_document_json(const writer::WriterDocument& d, std::string& out) { write<Text>(d, out); }

Result<slides::Presentation> read_presentation_json(Reader& r) {
  return read_text<Deck, slides::Presentation>(r);
}
Result<slides::Presentation> read_presentation_buffered(const Content& c) {
  return read_tree<Deck, slides::Presentation>(c);
}
Result<slides::Presentation> read_presentation_value(const Value& v) {
  return read_tree<Deck, slides::Presentation>(v);
}
void write_presentation_json(const slides::Presentation& d, std::string& out) { write<Deck>(d, out); }

Result<pdf::PdfDocumentState> read_pdf_document_state_json(Reader& r) {
  return read_text<Pdf, pdf::PdfDocumentState>(r);
}
Result<pdf::PdfDocumentState> read_pdf_document_state_buffered(const Content& c) {
  return read_tree<Pdf, pdf::PdfDocumentState>(c);
}
Result<pdf::PdfDocumentState> read_pdf_document_state_value(const Value& v) {
  return read_tree<Pdf, pdf::PdfDocumentState>(v);
}
void write_pdf_document_state_json(const pdf::PdfDocumentState& d, std::string& out) { write<Pdf>(d, out); }

}  // namespace velmora_model::common::placeholder
