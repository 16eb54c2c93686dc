// Find patterns and matching. Matches never cross two text nodes; each text node is searched alone.

export interface FindOptions {
  query: string;
  matchCase: boolean;
  wholeWord: boolean;
  regex: boolean;
}

export interface Match {
  from: number;
  to: number;
}

/** The pattern text and flags of a search; null when there is nothing to look for. */
export function patternSource(opts: FindOptions): { source: string; flags: string } | null {
  const query = opts.query.trim();
  if (query === "") return null;
  let source = opts.regex ? query : query.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
  if (opts.wholeWord) source = `(?<![\\p{L}\\p{N}_])(?:${source})(?![\\p{L}\\p{N}_])`;
  return { source, flags: opts.matchCase ? "gu" : "giu" };
}

/** The compiled pattern, "invalid" when it does not compile, null when there is nothing to find. */
export function compilePattern(opts: FindOptions): RegExp | "invalid" | null {
  const p = patternSource(opts);
  if (p === null) return null;
  try {
    return new RegExp(p.source, p.flags);
  } catch {
    return "invalid";
  }
}

/** Matches in one text, as offsets into it; an empty match ends the search in that text. */
export function matchText(text: string, re: RegExp): [number, number][] {
  const out: [number, number][] = [];
  re.lastIndex = 0;
  for (;;) {
    const m = re.exec(text);
    if (m === null || m[0].length === 0) break;
    out.push([m.index, m.index + m[0].length]);
  }
  return out;
}

/** Regular-expression input a user typed may be slow; literal searches never are. */
export function needsBudget(opts: FindOptions): boolean {
  return opts.regex;
}
