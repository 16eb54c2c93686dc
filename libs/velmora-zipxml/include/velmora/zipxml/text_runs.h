// The pass the small property parts (core.xml, meta.xml) are read with: a current element is
// set by a start tag to its local name and cleared by any end tag (empty tags leave it); each
// stretch of character data between two pieces of markup, its text and references decoded and
// joined, is handed over with the current element. CDATA sections contribute nothing. The pass
// stops quietly at the first syntax error, after handing over the run it was in.
#pragma once

#include <string>
#include <string_view>

#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_zipxml::xml {

// on_run(std::string_view local_name, std::string run), called only while an element is current.
template <class OnRun>
void for_each_text_run(std::string_view document, OnRun&& on_run) {
  XmlReader reader(document);
  std::string_view current;
  bool has_current = false;
  std::string run;
  bool in_run = false;
  auto flush = [&] {
    if (in_run && has_current) on_run(current, std::move(run));
    run.clear();
    in_run = false;
  };
  while (true) {
    const Event e = reader.next();
    switch (e.kind) {
      case EventKind::Text:
        run += xml_utils::decode_text(e.text);
        in_run = true;
        continue;
      case EventKind::GeneralRef:
        run += xml_utils::decode_general_ref(e.text);
        in_run = true;
        continue;
      case EventKind::Eof:
      case EventKind::Error:
        flush();
        return;
      default:
        break;
    }
    flush();
    if (e.kind == EventKind::Start) {
      current = e.tag.local_name();
      has_current = true;
    } else if (e.kind == EventKind::End) {
      has_current = false;
    }
  }
}

}  // namespace velmora_zipxml::xml
