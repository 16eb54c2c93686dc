#pragma once
// Allocator settings for processes that carry whole documents through commands.

namespace velmora_core {

// Keeps freed memory in the process for the next command instead of handing it back to the
// system at once: a large document's trees and cells are rebuilt on every command, and faulting
// their pages in again costs more than the parsing itself. Call once at start-up, before threads.
// Does nothing where the allocator has no such settings.
void keep_freed_memory_for_reuse();

}  // namespace velmora_core
