// The page organizer's cards and what they become: the page list of the rebuild command and the
// annotations that follow their pages.
import type { PdfAnnotation } from "../../model";
import type { RebuildPdfPage } from "../../backend/types";
import { boxToView, pointToView } from "./page_space";
import { parsePageRange } from "./page_range";

export interface OrganizerCard {
  uid: string;
  /** Index into the organizer's sources (0 is the open document); -1 for a blank page. */
  source: number;
  /** 1-based page of that source. */
  sourcePageNum: number;
  sourceLabel: string;
  rotation: number;
  thumbUrl: string | null;
  checked: boolean;
  blank: boolean;
}

export const BLANK_PAGE_SIZE = { widthPt: 595, heightPt: 842 } as const;

/**
 * A card's name: the page it shows in its own file, whatever place the card has now (a merged
 * file's pages carry that file's name too); a blank page its label.
 */
export function cardLabel(c: Pick<OrganizerCard, "source" | "sourcePageNum" | "sourceLabel" | "blank">): string {
  if (c.blank || c.source < 0) return c.sourceLabel;
  return c.source === 0 ? `P${c.sourcePageNum}` : `${c.sourceLabel} · P${c.sourcePageNum}`;
}

export function initialCards(pageCount: number, label: string, thumbs: ReadonlyMap<number, string>): OrganizerCard[] {
  const n = Math.max(1, pageCount);
  return Array.from({ length: n }, (_, i) => ({
    uid: `orig-${i + 1}`,
    source: 0,
    sourcePageNum: i + 1,
    sourceLabel: label,
    rotation: 0,
    thumbUrl: thumbs.get(i + 1) ?? null,
    checked: false,
    blank: false,
  }));
}

export function moveCard(cards: readonly OrganizerCard[], index: number, delta: -1 | 1): OrganizerCard[] {
  const j = index + delta;
  if (index < 0 || index >= cards.length || j < 0 || j >= cards.length) return [...cards];
  const out = [...cards];
  [out[index], out[j]] = [out[j], out[index]];
  return out;
}

export function rotateCard(card: OrganizerCard, by = 90): OrganizerCard {
  return { ...card, rotation: (((card.rotation + by) % 360) + 360) % 360 };
}

function randomBase36(n: number): string {
  let s = "";
  for (let i = 0; i < n; i++) s += Math.floor(Math.random() * 36).toString(36);
  return s;
}

export function duplicateCard(cards: readonly OrganizerCard[], index: number, now: number): OrganizerCard[] {
  const copy = { ...cards[index], uid: `dup-${now}-${randomBase36(4)}`, checked: false };
  return [...cards.slice(0, index + 1), copy, ...cards.slice(index + 1)];
}

export function blankCard(now: number, count: number, label: string): OrganizerCard {
  return { uid: `blank-${now}-${count}`, source: -1, sourcePageNum: 1, sourceLabel: label, rotation: 0, thumbUrl: null, checked: false, blank: true };
}

export type QuickSelection = "all" | "odd" | "even" | "clear";

export function quickSelect(cards: readonly OrganizerCard[], which: QuickSelection): OrganizerCard[] {
  return cards.map((c, i) => ({
    ...c,
    checked: which === "all" || (which === "odd" && i % 2 === 0) || (which === "even" && i % 2 === 1),
  }));
}

/** Checks exactly the positions the range names. */
export function selectRange(cards: readonly OrganizerCard[], text: string): OrganizerCard[] {
  const picked = parsePageRange(text, cards.length);
  return cards.map((c, i) => ({ ...c, checked: picked.has(i + 1) }));
}

/** The rebuild command's page list for these cards. */
export function rebuildPages(cards: readonly OrganizerCard[]): RebuildPdfPage[] {
  return cards.map((c) =>
    c.blank || c.source < 0
      ? { blank: true, ...BLANK_PAGE_SIZE }
      : { source: c.source, page: c.sourcePageNum, rotation: c.rotation },
  );
}

/**
 * The document's annotations on the new pages: each goes to the first card showing its page (of
 * source 0), its box and ink turned with the card; those of pages without a card go, and seal
 * marks go whatever happens (the rebuilt file carries no seal).
 */
export function remapAnnotations(list: readonly PdfAnnotation[], cards: readonly OrganizerCard[]): PdfAnnotation[] {
  const firstCard = new Map<number, number>();
  cards.forEach((c, i) => {
    if (!c.blank && c.source === 0 && !firstCard.has(c.sourcePageNum - 1)) firstCard.set(c.sourcePageNum - 1, i);
  });
  const out: PdfAnnotation[] = [];
  for (const a of list) {
    if (a.kind === "signature") continue;
    const at = firstCard.get(a.pageIndex);
    if (at === undefined) continue;
    const rotation = cards[at].rotation;
    const box = boxToView(a, rotation);
    out.push({
      ...a,
      pageIndex: at,
      ...box,
      points: a.points === null ? null : a.points.map((p) => pointToView(p, rotation)),
    });
  }
  return out;
}

/** "Report.PDF" and 2 pages give "Report (2p).pdf"; an empty title gives "document (2p).pdf". */
export function extractTitle(title: string, count: number): string {
  const base = title.replace(/\.pdf$/i, "").trim() || "document";
  return `${base} (${count}p).pdf`;
}

/** Whether the bytes begin with the PDF header. */
/** Whether "%PDF-" begins within the first kilobyte, where readers (and the back end) look for it. */
export function hasPdfHeader(bytes: Uint8Array): boolean {
  const header = [0x25, 0x50, 0x44, 0x46, 0x2d]; // %PDF-
  const last = Math.min(1023, bytes.length - header.length);
  for (let at = 0; at <= last; at++) {
    if (header.every((b, i) => bytes[at + i] === b)) return true;
  }
  return false;
}

export const NOT_PDF_MESSAGE = "Invalid PDF document: File does not begin with %PDF- header";

/**
 * Whether the rebuilt file can keep the open file's structure tree (its tags): every page of it
 * is there exactly once and nothing else is, so the tree still points at the pages it describes.
 */
export function keepsStructure(cards: readonly Pick<OrganizerCard, "source" | "sourcePageNum" | "blank">[], total: number): boolean {
  const pages = new Set<number>();
  for (const c of cards) {
    if (c.blank || c.source !== 0) return false;
    pages.add(c.sourcePageNum);
  }
  return pages.size === cards.length && pages.size === total;
}
