/* The libxlsxwriter peer as a program of its own, so that whole processes can be set side by side:
     xlsx_write_peer PATH [ROWS] [COLS] [constant]   (constant: libxlsxwriter's constant-memory mode) */
#include <stdlib.h>
#include <string.h>

int xlsx_write_peer_mode(const char* path, int rows, int cols, int constant_memory);

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int rows = argc > 2 ? atoi(argv[2]) : 50000;
  const int cols = argc > 3 ? atoi(argv[3]) : 20;
  const int constant = argc > 4 && strcmp(argv[4], "constant") == 0;
  return xlsx_write_peer_mode(argv[1], rows, cols, constant);
}
