// Colour arithmetic on "#rgb" / "#rrggbb" texts, the forms cell fills, themes and slide styles use
// (and "rgb(r, g, b)", as a page's style writes them).

function rgb(colour: string | null | undefined): [number, number, number] | null {
  if (typeof colour !== "string") return null;
  const c = colour.trim();
  const six = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(c);
  if (six) return [parseInt(six[1], 16), parseInt(six[2], 16), parseInt(six[3], 16)];
  const three = /^#([0-9a-f])([0-9a-f])([0-9a-f])$/i.exec(c);
  if (three) return [parseInt(three[1] + three[1], 16), parseInt(three[2] + three[2], 16), parseInt(three[3] + three[3], 16)];
  // The form a page's style gives back, as a pasted cell's fill arrives.
  const fn = /^rgb\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*\)$/i.exec(c);
  if (fn && [fn[1], fn[2], fn[3]].every((v) => Number(v) <= 255)) return [Number(fn[1]), Number(fn[2]), Number(fn[3])];
  return null;
}

function luminance([r, g, b]: [number, number, number]): number {
  const lin = (v: number) => {
    const c = v / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

/** The WCAG 2.1 contrast ratio, or null when either colour is not one of the forms above. */
export function contrastRatio(a: string | null | undefined, b: string | null | undefined): number | null {
  const x = rgb(a);
  const y = rgb(b);
  if (x === null || y === null) return null;
  const [hi, lo] = [luminance(x), luminance(y)].sort((p, q) => q - p);
  return (hi + 0.05) / (lo + 0.05);
}

export const DARK_TEXT = "#0f172a";
export const LIGHT_TEXT = "#ffffff";

/** White, unless the dark slate reads better on the background (white wins ties and unknowns). */
export function bestTextColour(background: string | null | undefined): typeof LIGHT_TEXT | typeof DARK_TEXT {
  return (contrastRatio(LIGHT_TEXT, background) ?? 1) >= (contrastRatio(DARK_TEXT, background) ?? 1) ? LIGHT_TEXT : DARK_TEXT;
}

/**
 * The text colour for a background: `preferred` while it reads there (4.5:1), else dark or light text,
 * whichever reads better. An unknown background keeps `preferred`.
 */
export function readableTextOn(background: string | null | undefined, preferred: string): string {
  if (rgb(background) === null) return preferred;
  const kept = contrastRatio(preferred, background);
  if (kept !== null && kept >= 4.5) return preferred;
  return bestTextColour(background);
}
