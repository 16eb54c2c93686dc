// Pulls every event of any text and hands each to the helpers that consume it, then walks it
// as the property parts are read.
#include "fuzz_target.h"
#include "velmora/zipxml/text_runs.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora_zipxml;
  const std::string_view text = velmora_fuzz::as_text(data, size);
  XmlReader reader(text);
  for (Event e = reader.next(); e.kind != EventKind::Eof; e = reader.next()) {
    switch (e.kind) {
      case EventKind::Start:
      case EventKind::Empty:
        (void)e.tag.local_name();
        (void)xml_utils::get_attr(e.tag, "Id");
        (void)xml_utils::get_attr(e.tag, "r:id");
        for (const xml::Attribute& a : e.tag.attributes()) (void)xml_utils::normalize_attr_value(a.raw_value);
        break;
      case EventKind::Text:
        (void)xml_utils::decode_text(e.text);
        (void)xml_utils::normalize_hex_bare(e.text);
        (void)xml_utils::parse_odf_length_pt(e.text);
        (void)xml_utils::xml_escape(e.text);
        break;
      case EventKind::GeneralRef:
        (void)xml_utils::decode_general_ref(e.text);
        break;
      default:
        break;
    }
  }
  std::size_t runs = 0;
  xml::for_each_text_run(text, [&](std::string_view, std::string run) { runs += run.size(); });
  (void)runs;
  return 0;
}
