/* The peer of xlsx_write_bench: libxlsxwriter writing the same 1,000,000 cells (numbers, texts,
   two formats besides the default) as the bench's workbook, in its normal mode or in its
   constant-memory mode (rows written as they come, texts inline). */
#include <xlsxwriter.h>

static const char* const kWords[8] = {"Ankara", "İzmir", "çalışma", "report", "Ödeme", "value", "şube", "total"};

int xlsx_write_peer_mode(const char* path, int rows, int cols, int constant_memory) {
  lxw_workbook_options options = {.constant_memory = constant_memory ? LXW_TRUE : LXW_FALSE};
  lxw_workbook* wb = workbook_new_opt(path, &options);
  if (!wb) return 1;
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  lxw_format* fixed = workbook_add_format(wb);
  format_set_num_format(fixed, "0.00");
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const long k = (long)r * cols + c;
      lxw_format* f = k % 3 == 1 ? bold : k % 3 == 2 ? fixed : NULL;
      if (k % 4 == 1) {
        worksheet_write_string(ws, (lxw_row_t)r, (lxw_col_t)c, kWords[(r * 7 + c) % 8], f);
      } else {
        worksheet_write_number(ws, (lxw_row_t)r, (lxw_col_t)c, (double)((k * 37) % 1000000) / 100.0, f);
      }
    }
  }
  return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}

int xlsx_write_peer(const char* path, int rows, int cols) { return xlsx_write_peer_mode(path, rows, cols, 0); }
