// How a printed sheet's columns share out over pages.

// The width of cells one page takes, in CSS pixels: an A4 or Letter portrait page's width less its
// margins. Columns past it go onto further pages, down the rows first, then across.
export const PRINT_BAND_WIDTH = 640;

/** The columns in page-wide bands, in order; a column wider than a page has a band of its own. */
export function columnBands(cols: readonly number[], widthOf: (col: number) => number, bandWidth = PRINT_BAND_WIDTH): number[][] {
  const bands: number[][] = [];
  let used = Infinity;
  for (const c of cols) {
    const w = Math.max(0, widthOf(c));
    if (used + w > bandWidth) {
      bands.push([]);
      used = 0;
    }
    bands[bands.length - 1].push(c);
    used += w;
  }
  return bands;
}
