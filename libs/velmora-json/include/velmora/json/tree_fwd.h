#pragma once

namespace velmora_json {

struct ValueTag;
struct ContentTag;
template <class Tag>
class BasicTree;
// Command-side value tree: object keys in ascending byte order, each once (the last repeat wins).
using Value = BasicTree<ValueTag>;
// Buffered content: keeps member order, repeated keys and the integer/float distinction.
using Content = BasicTree<ContentTag>;

}  // namespace velmora_json
