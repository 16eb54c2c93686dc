// Annotations computed over a whole parsed tree.
#pragma once

#include "velmora/formula/expr.h"

namespace velmora_formula::parser {

// Gives every name that a LET or LAMBDA of the tree binds a dense slot (in
// order of first binding), and stores it in the matching Name nodes and in
// call nodes of the same name, which a local lambda may then shadow.
void assign_local_slots(Expr& root);

}  // namespace velmora_formula::parser
