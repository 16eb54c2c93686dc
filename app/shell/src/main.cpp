#include "run.h"
#include "velmora/core/process_memory.h"

int main(int argc, char** argv) {
  velmora_core::restart_with_huge_page_heap(argv);
  velmora_core::keep_freed_memory_for_reuse();
  return velmora_lib::run(argc, argv);
}
