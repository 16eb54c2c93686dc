#include "velmora/model/slides/presentation_json.h"

#include "slides/slides_codecs.h"

namespace velmora_model::slides {

namespace vj = velmora_json;

vj::Result<Presentation> read_presentation_json(vj::Reader& r) {
  Presentation deck{};
  VJ_TRY(vj::read_json(r, deck));
  return deck;
}

vj::Result<Presentation> read_presentation_buffered(const vj::Content& c) {
  Presentation deck{};
  VJ_TRY(vj::from_content(c, deck));
  return deck;
}

vj::Result<Presentation> read_presentation_value(const vj::Value& v) {
  Presentation deck{};
  VJ_TRY(vj::from_value(v, deck));
  return deck;
}

void write_presentation_json(vj::Writer& w, const Presentation& deck) { vj::write_json(w, deck); }

void write_presentation_json(const Presentation& deck, std::string& out) {
  vj::Writer w(out);
  vj::write_json(w, deck);
}

}  // namespace velmora_model::slides
