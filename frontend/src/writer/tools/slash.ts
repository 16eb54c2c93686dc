// The quick-insert ("/") menu: its items, the filter, and the test that opens it while typing.
import type { EditorState } from "prosemirror-state";
import { writerSchema } from "../schema/schema";

export type SlashId =
  | "h1" | "h2" | "h3" | "bullet" | "ordered" | "checklist" | "table" | "quote" | "code" | "equation"
  | "divider" | "pageBreak" | "date" | "chipApproved" | "chipProgress" | "chipReview" | "chipBlocked";

export interface SlashItem {
  id: SlashId;
  labelKey: string;
  keywords: string;
}

export const SLASH_ITEMS: readonly SlashItem[] = [
  { id: "h1", labelKey: "writer.heading1", keywords: "h1 heading baslik 1 title" },
  { id: "h2", labelKey: "writer.heading2", keywords: "h2 heading baslik 2 subtitle" },
  { id: "h3", labelKey: "writer.heading3", keywords: "h3 heading baslik 3" },
  { id: "bullet", labelKey: "writer.bulletList", keywords: "bullet list madde ul" },
  { id: "ordered", labelKey: "writer.orderedList", keywords: "ordered number list numara ol" },
  { id: "checklist", labelKey: "writer.insertChecklist", keywords: "check todo task gorev kontrol" },
  { id: "table", labelKey: "writer.insertTable", keywords: "table tablo grid 3x3" },
  { id: "quote", labelKey: "writer.blockquote", keywords: "quote callout alinti not" },
  { id: "code", labelKey: "writer.codeBlock", keywords: "code kod block snippet" },
  { id: "equation", labelKey: "writer.equationBtn", keywords: "equation math denklem formul" },
  { id: "divider", labelKey: "writer.insertDivider", keywords: "hr divider line cizgi ayirici" },
  { id: "pageBreak", labelKey: "writer.pageBreak", keywords: "page break sayfa sonu" },
  { id: "date", labelKey: "writer.insertDate", keywords: "date today tarih bugun" },
  { id: "chipApproved", labelKey: "writer.chipApproved", keywords: "chip status badge approved onaylandi ok done" },
  { id: "chipProgress", labelKey: "writer.chipProgress", keywords: "chip status badge progress devam wip" },
  { id: "chipReview", labelKey: "writer.chipReview", keywords: "chip status badge review incelemede pending" },
  { id: "chipBlocked", labelKey: "writer.chipBlocked", keywords: "chip status badge blocked engellendi risk" },
];

export interface Chip {
  textKey: string;
  highlight: string;
  color: string;
}

export const CHIPS: Readonly<Partial<Record<SlashId, Chip>>> = {
  chipApproved: { textKey: "writer.chipApprovedText", highlight: "#dcfce7", color: "#166534" },
  chipProgress: { textKey: "writer.chipProgressText", highlight: "#dbeafe", color: "#1e40af" },
  chipReview: { textKey: "writer.chipReviewText", highlight: "#fef3c7", color: "#92400e" },
  chipBlocked: { textKey: "writer.chipBlockedText", highlight: "#ffe4e6", color: "#9f1239" },
};

const trLower = (s: string) => s.toLocaleLowerCase("tr-TR");

/** Items whose translated label, keywords or id contain the query, in menu order. */
export function filterSlashItems(query: string, label: (key: string) => string): SlashItem[] {
  const q = trLower(query.trim());
  if (q === "") return SLASH_ITEMS.slice();
  return SLASH_ITEMS.filter((item) => trLower(label(item.labelKey)).includes(q) || item.keywords.includes(q) || item.id.toLowerCase().includes(q));
}

const SLASH_AT_CURSOR = /(?:^|\s)\/([^\s/]{0,24})$/;

/** The typed slash text before an empty cursor in a paragraph: its query and range; null otherwise. */
export function slashQuery(state: EditorState): { query: string; from: number; to: number } | null {
  const { selection } = state;
  if (!selection.empty) return null;
  const $from = selection.$from;
  if ($from.parent.type !== writerSchema.nodes.paragraph) return null;
  const before = $from.parent.textBetween(0, $from.parentOffset, undefined, "\uFFFC");
  const match = SLASH_AT_CURSOR.exec(before);
  if (match === null) return null;
  const query = match[1];
  return { query, from: $from.pos - (query.length + 1), to: $from.pos };
}

/** Where the menu stands: anchor held inside the window with a 12-point margin. */
export function slashPlace(anchor: { x: number; y: number }, size: { width: number; height: number }, win: { width: number; height: number }) {
  const left = Math.max(12, Math.min(anchor.x, win.width - size.width - 12));
  const top = Math.max(12, Math.min(anchor.y, win.height - size.height - 12));
  return { left, top };
}

/** The height counted before the menu is measured. */
export const estimatedSlashHeight = (items: number) => Math.min(296, Math.max(84, items * 30 + 36));
