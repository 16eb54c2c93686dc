// Faces named by a deck (a run's or an element's) as a CSS font list: where the face itself is
// missing, the browser falls back to a face of its kind, as the PDF export draws typewriter faces
// in Courier and serif ones in Times.

const GENERIC = new Set(["serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"]);

/** The kind of face a name says: a typewriter face (Courier, a "Mono" or "Code" face, Consolas,
 * Menlo), a serif one (Times, Georgia, Cambria, a "Serif" face that is not "Sans Serif"), else a
 * sans-serif one. */
export function faceKind(face: string): "monospace" | "serif" | "sans-serif" {
  const f = face.toLowerCase();
  if (["mono", "courier", "consolas", "menlo", "code", "typewriter"].some((w) => f.includes(w))) return "monospace";
  const serif =
    (f.includes("serif") && !f.includes("sans")) ||
    ["times", "georgia", "cambria", "garamond", "palatino", "book antiqua", "baskerville", "constantia"].some((w) => f.includes(w));
  return serif ? "serif" : "sans-serif";
}

/** A face or list of faces as a CSS font list, each name quoted (quotes and characters CSS would
 * read as more than a name dropped), the first face's kind after them where the list names none;
 * a sans-serif face falls back to `sansFallback`. Null for no name. */
export function faceList(faces: string | null | undefined, sansFallback: string): string | null {
  const names = (faces ?? "")
    .split(",")
    .map((n) => n.replace(/["'\\;{}<>&]/g, "").trim())
    .filter((n) => n !== "");
  if (names.length === 0) return null;
  const quoted = names.map((n) => (GENERIC.has(n.toLowerCase()) ? n.toLowerCase() : `"${n}"`));
  if (names.some((n) => GENERIC.has(n.toLowerCase()))) return quoted.join(", ");
  const kind = faceKind(names[0]);
  return `${quoted.join(", ")}, ${kind === "sans-serif" ? sansFallback : kind}`;
}
