#include "velmora/model/common/common_codecs.h"

namespace vj = velmora_json;
using velmora_model::common::PageMargins;
using velmora_model::common::PageSetup;

void vj::Codec<PageMargins>::write(vj::Writer& w, const PageMargins& margins) {
  PageSetup holder;
  holder.margins = margins;
  velmora_model::common::sanitize_page_setup(holder);
  vj::RecordCodec<PageMargins>::write(w, holder.margins);
}

void vj::Codec<PageSetup>::write(vj::Writer& w, const PageSetup& setup) {
  PageSetup copy = setup;
  velmora_model::common::sanitize_page_setup(copy);
  vj::RecordCodec<PageSetup>::write(w, copy);
}
