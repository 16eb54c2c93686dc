// A small reference manager: the source library in local storage and the APA, IEEE and MLA texts.
import { timedId } from "./ids";

export const CITATIONS_KEY = "velmora.citations.v1";

export type CitationKind = "book" | "article" | "web" | "report";
export type CitationStyle = "apa" | "ieee" | "mla";

export interface CitationEntry {
  id: string;
  kind: string;
  author: string;
  title: string;
  year: string;
  publisher: string;
  url: string;
}

type Store = Pick<Storage, "getItem" | "setItem">;

const isText = (v: unknown): v is string => typeof v === "string";

/** Whatever another program or an older version left there: unusable values give an empty library. */
export function parseLibrary(raw: string | null): CitationEntry[] {
  if (raw === null || raw === "") return [];
  let value: unknown;
  try {
    value = JSON.parse(raw);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  const out: CitationEntry[] = [];
  for (const e of value) {
    if (e === null || typeof e !== "object" || Array.isArray(e)) continue;
    const o = e as Record<string, unknown>;
    if (!isText(o.id) || !isText(o.author) || !isText(o.title) || !isText(o.year)) continue;
    out.push({
      id: o.id,
      kind: isText(o.kind) ? o.kind : "book",
      author: o.author,
      title: o.title,
      year: o.year,
      publisher: isText(o.publisher) ? o.publisher : "",
      url: isText(o.url) ? o.url : "",
    });
  }
  return out;
}

export function readLibrary(store: Store | null): CitationEntry[] {
  try {
    return parseLibrary(store?.getItem(CITATIONS_KEY) ?? null);
  } catch {
    return [];
  }
}

/** Replaces the stored library; a full or missing storage is ignored (the shown list stays). */
export function writeLibrary(store: Store | null, list: readonly CitationEntry[]): boolean {
  try {
    if (!store) return false;
    store.setItem(CITATIONS_KEY, JSON.stringify(list.map(({ id, kind, author, title, year, publisher, url }) => ({ id, kind, author, title, year, publisher, url }))));
    return true;
  } catch {
    return false;
  }
}

export interface CitationFields {
  kind: CitationKind;
  author: string;
  title: string;
  year: string;
  publisher: string;
  url: string;
}

/** A new entry, or null while author or title is blank; a blank year is this year. */
export function newCitation(f: CitationFields, now: number = Date.now()): CitationEntry | null {
  const author = f.author.trim();
  const title = f.title.trim();
  if (author === "" || title === "") return null;
  const year = f.year.trim();
  return {
    id: timedId("cit-", now),
    kind: f.kind,
    author,
    title,
    year: year === "" ? String(new Date(now).getFullYear()) : year,
    publisher: f.publisher.trim(),
    url: f.url.trim(),
  };
}

export function citationSurname(author: string): string {
  const a = author.trim();
  if (a === "") return "Anon.";
  const comma = a.indexOf(",");
  if (comma >= 0) return a.slice(0, comma).trim();
  const words = a.split(/\s+/);
  return words[words.length - 1];
}

const yearOf = (e: CitationEntry) => e.year.trim() || "n.d.";

export function inTextCitation(e: CitationEntry, style: CitationStyle, n: number): string {
  const s = citationSurname(e.author);
  if (style === "ieee") return `[${Math.max(n, 1)}]`;
  if (style === "mla") return `(${s} ${yearOf(e)})`;
  return `(${s}, ${yearOf(e)})`;
}

export function bibliographyEntry(e: CitationEntry, style: CitationStyle, n: number): string {
  const a = e.author.trim() || "Anon.";
  const t = e.title.trim();
  const y = yearOf(e);
  const p = e.publisher.trim();
  const u = e.url.trim();
  if (style === "ieee") return `[${Math.max(n, 1)}] ${a}, "${t},"${p ? ` ${p},` : ""} ${y}.${u ? ` Available: ${u}` : ""}`;
  if (style === "mla") return `${a}. "${t}."${p ? ` ${p},` : ""} ${y}.${u ? ` ${u}.` : ""}`;
  return `${a} (${y}). ${t}.${p ? ` ${p}.` : ""}${u ? ` ${u}` : ""}`;
}

const collator = new Intl.Collator("tr-TR");

/** IEEE keeps library order; APA and MLA sort by the whole author text. */
export function bibliography(library: readonly CitationEntry[], style: CitationStyle): string[] {
  const ordered = style === "ieee" ? [...library] : [...library].sort((x, y) => collator.compare(x.author, y.author));
  return ordered.map((e, i) => bibliographyEntry(e, style, i + 1));
}
