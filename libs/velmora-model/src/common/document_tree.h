#pragma once
// The envelope read from a tree: the argument tree of a command (keys sorted,
// so "kind" always comes first) or held content (text order, repeats kept,
// read as the text reader reads it).

#include "velmora/json/json.h"
#include "velmora/model/common/office_document.h"

namespace velmora_model::common {

velmora_json::Result<OfficeDocument> read_document_tree(const velmora_json::Value& v);
velmora_json::Result<OfficeDocument> read_document_tree(const velmora_json::Content& v);

}  // namespace velmora_model::common
