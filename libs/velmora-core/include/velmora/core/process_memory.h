#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "velmora/json/huge_pages.h"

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

// For a process that builds large documents (a command-line call, or a host whose commands carry a
// whole workbook each time): restarts the program once (from `argv`, before anything is read or any
// thread started) with glibc's allocator told to back its heap with transparent huge pages, where
// the system gives them only on request. Faulting fresh memory in 4 KiB pages costs such a command
// about as much as its own work; a worker thread's largest blocks are mapped afresh each time.
// The restarted program gets the caller's environment back at once, so programs it starts do
// not inherit the setting. Returns true in the restarted program, false where no restart was
// worth it (huge pages always or never given, too few of them free at start, the setting chosen
// already, not glibc or too old) or the restart failed.
bool restart_with_huge_page_heap(char** argv);

// The same setting handed to the program this one starts next (by exec, from the environment as
// it stands), where restart_with_huge_page_heap would restart: that program then starts with it
// instead of restarting itself, and hands the caller's environment on as a restarted one does.
// A program that only starts another (a launcher) spares it the restart. True when handed on.
bool hand_on_huge_page_heap();

// Whether huge pages would come without compaction (see huge_pages.h): the heap takes them on
// the same terms as the large buffers that ask for them.
using velmora_json::free_bytes_in_blocks;
using velmora_json::huge_pages_at_hand;

}  // namespace velmora_core
