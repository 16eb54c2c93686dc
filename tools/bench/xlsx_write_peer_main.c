/* The libxlsxwriter peer as a program of its own, so that whole processes can be set side by side:
     xlsx_write_peer PATH [ROWS] [COLS] */
#include <stdlib.h>

int xlsx_write_peer(const char* path, int rows, int cols);

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int rows = argc > 2 ? atoi(argv[2]) : 50000;
  const int cols = argc > 3 ? atoi(argv[3]) : 20;
  return xlsx_write_peer(argv[1], rows, cols);
}
