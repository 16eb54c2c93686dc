// Cutting a text into the pieces the speech service speaks one after another.

/** White space collapsed, then pieces of at most `limit` characters, cut at a sentence end when
 * one lies past the first 40 % of the piece, else at the last space, else hard. */
export function speechChunks(text: string, limit = 1800): string[] {
  let rest = text.replace(/\s+/g, " ").trim();
  const out: string[] = [];
  while (rest.length > limit) {
    const piece = rest.slice(0, limit);
    let cut = piece.lastIndexOf(". ");
    if (cut >= 0 && cut >= limit * 0.4) cut += 1;
    else {
      cut = piece.lastIndexOf(" ");
      if (cut <= 0) cut = limit;
    }
    out.push(rest.slice(0, cut).trim());
    rest = rest.slice(cut).trim();
  }
  if (rest !== "") out.push(rest);
  return out;
}

export const SPEECH_RATES = [0.85, 1, 1.25, 1.5] as const;
