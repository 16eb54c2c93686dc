// Where a point of a page stands on the screen, and back. Three spaces meet here:
//   user:   the page's own coordinates in points, y up, as its content draws them;
//   page:   fractions of the page standing upright (its own rotation applied), y down, from its
//           top-left corner; annotations are stored in this space, so turning the view never
//           moves them on the page;
//   screen: CSS pixels, the view's rotation and zoom applied, from the page's top-left corner on
//           the screen (`origin`; 0, 0 for pixels inside the page element).
// Every tool maps through `pageToScreen` and `screenToPage`; PDF.js's viewport of the same page,
// scale and rotation agrees with `userToScreen` (the tests hold them side by side).

export type Point = readonly [number, number];

export interface PageFrame {
  /** The page's box in user space: [x0, y0, x1, y1] (PDF.js's `page.view`). */
  view: readonly [number, number, number, number];
  /** The page's own rotation (/Rotate), a multiple of 90. */
  pageRotation: number;
  /** The view's quarter turns, added on top. */
  viewRotation: number;
  /** CSS pixels per point. */
  zoom: number;
  /** The page's top-left corner on the screen. */
  origin?: { left: number; top: number };
}

/** A box in page fractions, as annotations store it. */
export interface PageBox {
  xNorm: number;
  yNorm: number;
  widthNorm: number;
  heightNorm: number;
}

/** A box on the screen in CSS pixels. */
export interface ScreenRect {
  left: number;
  top: number;
  width: number;
  height: number;
}

export const normalizeRotation = (r: number) => ((Math.round(r / 90) * 90) % 360 + 360) % 360;

/** A point of the upright page as seen in a view turned clockwise by `rotation`. */
export function pointToView([x, y]: Point, rotation: number): [number, number] {
  switch (normalizeRotation(rotation)) {
    case 90:
      return [1 - y, x];
    case 180:
      return [1 - x, 1 - y];
    case 270:
      return [y, 1 - x];
    default:
      return [x, y];
  }
}

/** The inverse of `pointToView`. */
export function pointFromView(p: Point, rotation: number): [number, number] {
  return pointToView(p, 360 - normalizeRotation(rotation));
}

function boxThrough(b: PageBox, turn: (p: Point) => [number, number]): PageBox {
  const [x1, y1] = turn([b.xNorm, b.yNorm]);
  const [x2, y2] = turn([b.xNorm + b.widthNorm, b.yNorm + b.heightNorm]);
  return { xNorm: Math.min(x1, x2), yNorm: Math.min(y1, y2), widthNorm: Math.abs(x2 - x1), heightNorm: Math.abs(y2 - y1) };
}

/** A stored box as fractions of the page as the turned view shows it. */
export function boxToView(b: PageBox, rotation: number): PageBox {
  return boxThrough(b, (p) => pointToView(p, rotation));
}

/** A box in fractions of the turned view, back to the upright page. */
export function boxFromView(b: PageBox, rotation: number): PageBox {
  return boxThrough(b, (p) => pointFromView(p, rotation));
}

/** The page's size in points standing upright. */
export function uprightSize(frame: Pick<PageFrame, "view" | "pageRotation">): { width: number; height: number } {
  const w = Math.abs(frame.view[2] - frame.view[0]);
  const h = Math.abs(frame.view[3] - frame.view[1]);
  return normalizeRotation(frame.pageRotation) % 180 === 0 ? { width: w, height: h } : { width: h, height: w };
}

/** The page's size on the screen in CSS pixels. */
export function screenSize(frame: PageFrame): { width: number; height: number } {
  const u = uprightSize(frame);
  const turned = normalizeRotation(frame.viewRotation) % 180 !== 0;
  return { width: (turned ? u.height : u.width) * frame.zoom, height: (turned ? u.width : u.height) * frame.zoom };
}

/** A page point (fractions of the upright page) on the screen. */
export function pageToScreen(frame: PageFrame, p: Point): [number, number] {
  const s = screenSize(frame);
  const [vx, vy] = pointToView(p, frame.viewRotation);
  return [(frame.origin?.left ?? 0) + vx * s.width, (frame.origin?.top ?? 0) + vy * s.height];
}

/** A screen point back to fractions of the upright page (not clamped). */
export function screenToPage(frame: PageFrame, [sx, sy]: Point): [number, number] {
  const s = screenSize(frame);
  const vx = s.width === 0 ? 0 : (sx - (frame.origin?.left ?? 0)) / s.width;
  const vy = s.height === 0 ? 0 : (sy - (frame.origin?.top ?? 0)) / s.height;
  return pointFromView([vx, vy], frame.viewRotation);
}

/** A point of the page's user space as fractions of the upright page. */
export function userToPage(frame: Pick<PageFrame, "view" | "pageRotation">, x: number, y: number): [number, number] {
  const [x0, y0, x1, y1] = frame.view;
  const w = x1 - x0;
  const h = y1 - y0;
  const u = w === 0 ? 0 : (x - x0) / w;
  const v = h === 0 ? 0 : (y1 - y) / h;
  return pointToView([u, v], frame.pageRotation);
}

/** A point of the page's user space on the screen. */
export function userToScreen(frame: PageFrame, x: number, y: number): [number, number] {
  return pageToScreen(frame, userToPage(frame, x, y));
}

/** The smallest page box holding the given page points. */
export function boxAround(points: readonly Point[]): PageBox {
  const xs = points.map((p) => p[0]);
  const ys = points.map((p) => p[1]);
  const x = Math.min(...xs);
  const y = Math.min(...ys);
  return { xNorm: x, yNorm: y, widthNorm: Math.max(...xs) - x, heightNorm: Math.max(...ys) - y };
}

/** A page box on the screen. */
export function boxToScreen(frame: PageFrame, b: PageBox): ScreenRect {
  const [x1, y1] = pageToScreen(frame, [b.xNorm, b.yNorm]);
  const [x2, y2] = pageToScreen(frame, [b.xNorm + b.widthNorm, b.yNorm + b.heightNorm]);
  return { left: Math.min(x1, x2), top: Math.min(y1, y2), width: Math.abs(x2 - x1), height: Math.abs(y2 - y1) };
}

/** A screen rectangle as a page box. */
export function boxFromScreen(frame: PageFrame, r: ScreenRect): PageBox {
  return boxAround([screenToPage(frame, [r.left, r.top]), screenToPage(frame, [r.left + r.width, r.top + r.height])]);
}

// Millionths of a pixel: what passing through page fractions adds, kept out of size thresholds.
const micro = (v: number) => Math.round(v * 1e6) / 1e6;

/** A user-space rectangle [x1, y1, x2, y2] (a PDF /Rect) on the screen. */
export function userRectToScreen(frame: PageFrame, rect: readonly number[]): ScreenRect {
  const [x1, y1] = userToScreen(frame, rect[0], rect[1]);
  const [x2, y2] = userToScreen(frame, rect[2], rect[3]);
  return { left: micro(Math.min(x1, x2)), top: micro(Math.min(y1, y2)), width: micro(Math.abs(x2 - x1)), height: micro(Math.abs(y2 - y1)) };
}
