// Links and form fields of a page as the view shows them: only safe link targets, only boxes
// big enough to hit.

export interface PageLink {
  id: string;
  url: string;
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface PageField {
  id: string;
  name: string;
  kind: "checkbox" | "text";
  left: number;
  top: number;
  width: number;
  height: number;
  xNorm: number;
  yNorm: number;
  wNorm: number;
  hNorm: number;
}

import { boxAround, userRectToScreen, userToPage, type PageFrame } from "./page_space";

/** http, https and mailto targets only; no line breaks that could smuggle another scheme. */
export function isSafeLink(url: unknown): url is string {
  if (typeof url !== "string") return false;
  const u = url.trim();
  if (/[\r\n]/.test(u)) return false;
  return /^(https?:\/\/|mailto:)/i.test(u);
}

function isRect(rect: unknown): rect is number[] {
  return Array.isArray(rect) && rect.length === 4 && rect.every((v) => typeof v === "number" && Number.isFinite(v));
}

export function linkBox(rect: unknown, frame: PageFrame) {
  if (!isRect(rect)) return null;
  const box = userRectToScreen(frame, rect);
  return box.width >= 4 && box.height >= 4 ? box : null;
}

const clamp = (v: number, lo: number, hi: number) => Math.min(Math.max(v, lo), hi);

export function fieldFromWidget(a: Record<string, unknown>, page: number, index: number, frame: PageFrame): PageField | null {
  const isText = a.fieldType === "Tx";
  const isCheck = a.fieldType === "Btn" && a.checkBox === true;
  if ((!isText && !isCheck) || !isRect(a.rect)) return null;
  const box = userRectToScreen(frame, a.rect);
  // The stamp a filled field becomes is stored on the upright page, whatever the view's turn.
  const onPage = boxAround([userToPage(frame, a.rect[0], a.rect[1]), userToPage(frame, a.rect[2], a.rect[3])]);
  if (box.width < 10 || box.height < 10) return null;
  const fieldName = typeof a.fieldName === "string" && a.fieldName !== "" ? a.fieldName : null;
  const widgetId = typeof a.id === "string" && a.id !== "" ? a.id : null;
  return {
    id: `${page}:${fieldName ?? widgetId ?? index}`,
    name: fieldName ?? `Field ${index}`,
    kind: isCheck ? "checkbox" : "text",
    ...box,
    xNorm: clamp(onPage.xNorm, 0, 0.98),
    yNorm: clamp(onPage.yNorm, 0, 0.98),
    wNorm: clamp(onPage.widthNorm, 0.03, 1),
    hNorm: clamp(onPage.heightNorm, 0.02, 1),
  };
}
