// Page ranges as users type them: "1-3, 5; 9". Out-of-range single pages are ignored, range ends clamp.

/** The 1-based pages a range text names within 1..count. */
export function parsePageRange(text: string, count: number): Set<number> {
  const pages = new Set<number>();
  if (!(count > 0)) return pages;
  for (const raw of text.split(/[,;]+/)) {
    const part = raw.trim();
    if (part === "") continue;
    const range = /^(\d+)\s*-\s*(\d+)$/.exec(part);
    if (range) {
      const a = Math.min(Math.max(Number(range[1]), 1), count);
      const b = Math.min(Math.max(Number(range[2]), 1), count);
      for (let p = Math.min(a, b); p <= Math.max(a, b); p++) pages.add(p);
    } else if (/^\d+$/.test(part)) {
      const n = Number(part);
      if (n >= 1 && n <= count) pages.add(n);
    }
  }
  return pages;
}
