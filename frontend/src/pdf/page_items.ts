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

interface ViewportLike {
  width: number;
  height: number;
  convertToViewportRectangle(rect: number[]): number[];
}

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

/** A rectangle in viewport pixels as left, top, width, height. */
export function viewportBox(rect: number[], viewport: ViewportLike) {
  const [x1, y1, x2, y2] = viewport.convertToViewportRectangle(rect);
  return { left: Math.min(x1, x2), top: Math.min(y1, y2), width: Math.abs(x2 - x1), height: Math.abs(y2 - y1) };
}

export function linkBox(rect: unknown, viewport: ViewportLike) {
  if (!isRect(rect)) return null;
  const box = viewportBox(rect, viewport);
  return box.width >= 4 && box.height >= 4 ? box : null;
}

const clamp = (v: number, lo: number, hi: number) => Math.min(Math.max(v, lo), hi);

export function fieldFromWidget(a: Record<string, unknown>, page: number, index: number, viewport: ViewportLike): PageField | null {
  const isText = a.fieldType === "Tx";
  const isCheck = a.fieldType === "Btn" && a.checkBox === true;
  if ((!isText && !isCheck) || !isRect(a.rect)) return null;
  const box = viewportBox(a.rect, viewport);
  if (box.width < 10 || box.height < 10) return null;
  const fieldName = typeof a.fieldName === "string" && a.fieldName !== "" ? a.fieldName : null;
  const widgetId = typeof a.id === "string" && a.id !== "" ? a.id : null;
  return {
    id: `${page}:${fieldName ?? widgetId ?? index}`,
    name: fieldName ?? `Field ${index}`,
    kind: isCheck ? "checkbox" : "text",
    ...box,
    xNorm: clamp(box.left / viewport.width, 0, 0.98),
    yNorm: clamp(box.top / viewport.height, 0, 0.98),
    wNorm: clamp(box.width / viewport.width, 0.03, 1),
    hNorm: clamp(box.height / viewport.height, 0.02, 1),
  };
}
