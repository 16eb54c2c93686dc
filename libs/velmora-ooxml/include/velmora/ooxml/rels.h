// What the xlsx, docx and pptx readers and writers share of the Open Packaging Conventions:
// relationship parts, relationship targets, media types of image parts, image data URLs and
// the core properties (docProps/core.xml). None of these functions fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "velmora/model/common/document_metadata.h"
#include "velmora/zipxml/safe_zip.h"

namespace velmora_ooxml::rels {

using velmora_model::common::DocumentMetadata;
using velmora_zipxml::SafeZipArchive;

struct Relationship {
  std::string rel_type;                    // Type; empty when missing
  std::string target;                      // Target as written
  std::optional<std::string> target_mode;  // TargetMode ("External"); absent when missing

  bool operator==(const Relationship&) const = default;
};

// Id -> relationship, with no order. Every "Relationship" element (any namespace, any depth)
// with an Id and a Target; a repeated Id keeps the later one. Stops quietly at the first
// syntax error with what it has.
using RelationshipMap = std::unordered_map<std::string, Relationship>;
RelationshipMap parse_rels(std::string_view xml);

// The part name a target designates from the folder of its source part ("word",
// "ppt/slides"): "/x" is taken from the package root as it stands; otherwise "." and empty
// pieces are dropped and ".." removes one folder (never past the root).
std::string resolve_rel_path(std::string_view base_folder, std::string_view target);

// "image/png", "image/jpeg", "image/gif", "image/svg+xml", "image/webp" by the extension
// after the last "." (any case); "application/octet-stream" otherwise.
std::string mime_from_ext(std::string_view name);

// The file extension ("jpg", "gif", "svg", "webp", "png") and the payload text after the
// first ","; ("png", "") when the text is not a data URL.
std::pair<std::string, std::string> ext_from_data_url(std::string_view data_url);

// docProps/core.xml as metadata; the empty metadata when it is absent or not UTF-8.
DocumentMetadata parse_core_props(const SafeZipArchive& archive);

// The text of docProps/core.xml: title, subject, creator (the author, or "Velmora") and keywords.
std::string build_core_props_xml(const DocumentMetadata& metadata);

}  // namespace velmora_ooxml::rels
