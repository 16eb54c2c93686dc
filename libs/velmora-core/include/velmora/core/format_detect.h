// Which format a file holds, judged from its first bytes, its package entries or its name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "velmora/model/common/file_format.h"

namespace velmora_core::detect {

using velmora_model::common::FileFormat;

// "%PDF-" wins; then a ZIP package that opens under the package limits is judged by its
// "mimetype" entry and its main entry names; otherwise the extension decides. Never fails:
// a damaged package leaves the decision to the extension.
std::optional<FileFormat> detect_format(std::string_view path, std::string_view bytes);

// The last component of a path when it is an ordinary name ("/", "." and ".." are not) that
// is valid UTF-8; trailing slashes are ignored.
std::optional<std::string> file_name_of(std::string_view path);

// The text after the last '.' of a name; nothing when the name has no '.' or its only '.'
// is its first character.
std::optional<std::string_view> extension_of(std::string_view name);

}  // namespace velmora_core::detect
