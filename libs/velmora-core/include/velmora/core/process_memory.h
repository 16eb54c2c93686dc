#pragma once
// Allocator settings for processes that carry whole documents through commands.

namespace velmora_core {

// Keeps freed memory in the process for the next command instead of handing it back to the
// system at once: a large document's trees and cells are rebuilt on every command, and faulting
// their pages in again costs more than the parsing itself. Call once at start-up, before threads.
// Does nothing where the allocator has no such settings.
void keep_freed_memory_for_reuse();

// Hands the pages of freed memory back to the system now, where the settings above would keep
// them: for a command about to build something larger than what it has just freed. Does
// nothing where the allocator cannot.
void give_back_free_memory();

}  // namespace velmora_core
