// Text helpers of the inspector: list markers, letter case, the first link, layer names.
import type { SlideElement } from "../../model";

const BULLET = /^\s*[•\-*]\s+/;
const NUMBERED = /^\s*\d+[.)]\s+/;
const ANY_MARKER = /^\s*(?:[•\-*]|\d+[.)])\s+/;

/** Adds bullets or running numbers to the non-blank lines, or takes them off when all carry them. */
export function toggleListMarkers(text: string, kind: "bullet" | "numbered"): string {
  const lines = text.split(/\r?\n/);
  const filled = lines.filter((l) => l.trim() !== "");
  if (filled.length === 0) return text;
  const marker = kind === "bullet" ? BULLET : NUMBERED;
  if (filled.every((l) => marker.test(l))) return lines.map((l) => (l.trim() === "" ? l : l.replace(ANY_MARKER, ""))).join("\n");
  let n = 0;
  return lines
    .map((l) => {
      if (l.trim() === "") return l;
      const bare = l.replace(ANY_MARKER, "");
      n++;
      return kind === "bullet" ? `• ${bare}` : `${n}. ${bare}`;
    })
    .join("\n");
}

/** Upper, lower or title case by the locale's rules (Turkish dotted and dotless i with "tr-TR"). */
export function changeCase(text: string, mode: "upper" | "lower" | "title", locale: string): string {
  if (text === "") return text;
  if (mode === "upper") return text.toLocaleUpperCase(locale);
  const lower = text.toLocaleLowerCase(locale);
  if (mode === "lower") return lower;
  let out = "";
  let start = true;
  for (const ch of lower) {
    out += start && /\p{L}/u.test(ch) ? ch.toLocaleUpperCase(locale) : ch;
    start = /[\s\-/(•]/u.test(ch);
  }
  return out;
}

/** The first web or mail link of a text, without trailing full stops, commas and semicolons. */
export function firstLink(text: string | null): string | null {
  if (!text) return null;
  const m = /\b((?:https?:\/\/|mailto:)[^\s<>()[\]]+)/i.exec(text);
  return m ? m[1].replace(/[.,;]+$/, "") : null;
}

const graphemes = typeof Intl !== "undefined" && "Segmenter" in Intl ? new Intl.Segmenter(undefined, { granularity: "grapheme" }) : null;

/** The first n characters as a reader sees them: a letter with its accents or a joined emoji stays whole. */
export function firstCharacters(text: string, n: number): string {
  if (graphemes === null) return Array.from(text).slice(0, n).join("");
  let out = "";
  let count = 0;
  for (const { segment } of graphemes.segment(text)) {
    if (count++ === n) break;
    out += segment;
  }
  return out;
}

/** The layer list's name for an element. */
export function layerName(e: SlideElement, t: (key: string) => string): string {
  const text = (e.text ?? "").trim();
  if (text !== "") return firstCharacters(text.split(/\r?\n/)[0], 26);
  switch (e.kind) {
    case "shape":
      return e.shape ?? "shape";
    case "table":
      return e.table ? `${t("slides.addTable")} (${e.table.length}×${e.table[0]?.length ?? 0})` : e.kind;
    case "chart":
      return e.chart ? e.chart.title || t("slides.addChart") : e.kind;
    case "image":
      return t("slides.addImage");
    default:
      return e.kind;
  }
}
