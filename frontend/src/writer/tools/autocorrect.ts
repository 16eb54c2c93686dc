// Autocorrect on a typed space: arrows, ©, ®, ™, fractions and the ellipsis.
export const AUTOCORRECT_PAIRS: readonly [string, string][] = [
  ["<-->", "↔"],
  ["-->", "→"],
  ["<--", "←"],
  ["<->", "↔"],
  ["==>", "⇒"],
  ["<==", "⇐"],
  ["(c)", "©"],
  ["(C)", "©"],
  ["(r)", "®"],
  ["(R)", "®"],
  ["(tm)", "™"],
  ["(TM)", "™"],
  ["+-", "±"],
  ["!=", "≠"],
  ["<=", "≤"],
  [">=", "≥"],
  ["1/2", "½"],
  ["1/4", "¼"],
  ["3/4", "¾"],
  ["...", "…"],
];

const OPENERS = new Set(["(", "[", "{", '"', "'", "«", "“", "–", "—"]);

/**
 * The pair that fits the end of the text before the cursor, or null. `atBlockStart` says
 * whether the text starts where the block starts (so nothing may precede a sequence there).
 */
export function autocorrectAt(before: string, atBlockStart: boolean): { typed: string; result: string } | null {
  for (const [typed, result] of AUTOCORRECT_PAIRS) {
    if (!before.endsWith(typed)) continue;
    const at = before.length - typed.length;
    if (at === 0 && atBlockStart) return { typed, result };
    if (typed === "...") return { typed, result };
    const prev = at > 0 ? before[at - 1] : "";
    if (prev !== "" && (/\s/.test(prev) || OPENERS.has(prev))) return { typed, result };
  }
  return null;
}
