// Function names between the engine's and the OpenDocument form.
#pragma once

#include <string>
#include <string_view>

namespace velmora_formula::openformula::names {

// The engine's name for a function name of an OpenDocument formula (any case): the mapped
// name, or the name as written when it has none.
std::string engine_name_of(std::string_view odf_name);

// The OpenDocument name for one of the engine's function names, or the name as written.
std::string odf_name_of(std::string_view engine_name);

}  // namespace velmora_formula::openformula::names
