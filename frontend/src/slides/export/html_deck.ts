// The deck as one HTML file that plays offline: absolutely placed markup, inline styles, pictures as
// data addresses and one small script. A policy in the head forbids every request but data: images and
// every script but that one, and every colour and picture passes the stage's paint check first, so a
// hostile deck can neither reach the network nor run code.
import type { Presentation, Slide, SlideElement, SlideTheme } from "../../model";
import { cssPaint, paintableTheme, safeImageSrc } from "../ops/css_paint";
import { DECK_SCRIPT, DECK_SCRIPT_SHA256 } from "./html_deck_script";
import { textInsets } from "../ops/insets";
import { outlinePath, presetOutline } from "../drawing/shape_presets";
import { dashBorderStyle, dashLengths } from "../ops/stroke_dash";
import { hasListing, lineHeightOf, listedLines, paragraphGapPt, type ListedLine } from "../ops/paragraphs";
import { markedLines, type MarkedPiece } from "../ops/text_marks";
import { cellVerticalAlign, textVerticalAlign } from "../ops/table_cells";
import { escapeHtml } from "../../util/html_text";
import { faceList } from "../ops/faces";

export { escapeHtml };

const num = (n: number) => String(Number.isFinite(n) ? n : 0);

function styleSheet(W: number, H: number): string[] {
  return [
    "* { box-sizing:border-box }",
    "html,body { margin:0;padding:0;width:100%;height:100%;background:#09111f;color:#f8fafc;font-family:-apple-system,BlinkMacSystemFont,'Segoe UI',Inter,sans-serif;overflow:hidden }",
    "#stage-wrap { width:100vw;height:100vh;display:flex;align-items:center;justify-content:center;position:relative }",
    `#stage { position:relative;width:${num(W)}px;height:${num(H)}px;transform-origin:center center;box-shadow:0 24px 64px rgba(0,0,0,0.55);border-radius:8px;overflow:hidden }`,
    ".slide { position:absolute;inset:0;display:none;overflow:hidden }",
    ".slide.active { display:block;animation:vmFade 0.28s ease }",
    '.slide.active[data-transition="slideLeft"] { animation:vmSlide 0.3s cubic-bezier(.2,.8,.2,1) }',
    '.slide.active[data-transition="zoom"] { animation:vmZoom 0.3s cubic-bezier(.2,.8,.2,1) }',
    "@keyframes vmFade { from { opacity:0 } to { opacity:1 } }",
    "@keyframes vmSlide { from { opacity:0;transform:translateX(36px) } to { opacity:1;transform:none } }",
    "@keyframes vmZoom { from { opacity:0;transform:scale(.95) } to { opacity:1;transform:none } }",
    "#hud { position:fixed;left:50%;bottom:18px;transform:translateX(-50%);display:flex;align-items:center;gap:8px;padding:6px 12px;border-radius:999px;background:rgba(15,23,42,0.82);backdrop-filter:blur(10px);border:1px solid rgba(148,163,184,0.28);font-size:12px;z-index:50 }",
    "#hud button { background:transparent;border:1px solid rgba(148,163,184,0.3);color:#f8fafc;border-radius:6px;padding:4px 10px;cursor:pointer;font-size:12px }",
    "#hud button:hover { background:rgba(56,189,248,0.22);border-color:#38bdf8 }",
    "#notes { position:fixed;left:50%;bottom:66px;transform:translateX(-50%);max-width:720px;width:90vw;padding:10px 14px;border-radius:10px;background:rgba(15,23,42,0.92);border:1px solid rgba(56,189,248,0.4);font-size:13px;line-height:1.45;display:none;z-index:50;white-space:pre-wrap }",
    "@media print { body { overflow:visible;background:#fff } #hud,#notes { display:none!important } #stage-wrap { display:block;height:auto } #stage { width:auto;height:auto;transform:none!important;box-shadow:none;overflow:visible } .slide { position:relative;display:block!important;page-break-after:always;margin:0 auto 12px } }",
  ];
}

const DRAWN: Record<string, (f: string, k: string, e: number) => string> = {
  triangle: (f, k, e) => `<polygon points="50,3 97,97 3,97" fill="${f}" stroke="${k}" stroke-width="${e}" vector-effect="non-scaling-stroke"/>`,
  diamond: (f, k, e) => `<polygon points="50,3 97,50 50,97 3,50" fill="${f}" stroke="${k}" stroke-width="${e}" vector-effect="non-scaling-stroke"/>`,
  arrowRight: (f, k, e) => `<polygon points="3,28 68,28 68,5 97,50 68,95 68,72 3,72" fill="${f}" stroke="${k}" stroke-width="${e}" vector-effect="non-scaling-stroke"/>`,
  star: (f, k, e) =>
    `<polygon points="50,4 63,36 97,38 71,59 79,93 50,74 21,93 29,59 3,38 37,36" fill="${f}" stroke="${k}" stroke-width="${e}" vector-effect="non-scaling-stroke"/>`,
};

/** A colour or gradient the page may paint, escaped; null when the value fails the paint check. */
function paint(value: string | null | undefined): string | null {
  const p = value ? cssPaint(value) : null;
  return p === null || p.startsWith("url(") ? null : escapeHtml(p);
}

/** A safe address to link words to (http, https or mailto, no white space or quotes); null otherwise. */
function safeLink(link: string | null | undefined): string | null {
  const t = (link ?? "").trim();
  return /^(?:https?:\/\/|mailto:)[^\s"'<>]+$/i.test(t) ? t : null;
}

/** A piece's own look as inline CSS: its size against the element's, colour, weight, slant, face and underline. */
function lookCss(piece: MarkedPiece, basePt: number): string {
  const m = piece.look;
  if (!m) return "";
  let css = "";
  if (m.fontSizePt != null && basePt > 0 && Number.isFinite(m.fontSizePt)) css += `font-size:${num(m.fontSizePt / basePt)}em;`;
  const colour = m.color != null ? paint(m.color) : null;
  if (colour !== null) css += `color:${colour};`;
  if (m.bold != null) css += `font-weight:${m.bold ? 700 : 400};`;
  if (m.italic != null) css += `font-style:${m.italic ? "italic" : "normal"};`;
  const faces = faceList(m.fontFamily, "sans-serif");
  if (faces !== null) css += `font-family:${escapeHtml(faces)};`;
  if (m.underline === "double") css += "text-decoration:underline double;";
  else if (m.link != null || m.underline != null) css += "text-decoration:underline;";
  return css;
}

/** A line's pieces: highlighted ones on their colour (where it passes the paint check), ones of a
 * look of their own in it, linked ones as links where the address is a safe one. */
function piecesMarkup(pieces: MarkedPiece[], basePt: number): string {
  return pieces
    .map((piece) => {
      const behind = piece.highlight === null ? null : paint(piece.highlight);
      const css = (behind === null ? "" : `background:${behind};`) + lookCss(piece, basePt);
      const words = css === "" ? escapeHtml(piece.text) : `<span style="${css}">${escapeHtml(piece.text)}</span>`;
      const link = safeLink(piece.look?.link);
      return link === null ? words : `<a href="${escapeHtml(link)}" target="_blank" rel="noopener noreferrer" style="color:inherit;">${words}</a>`;
    })
    .join("");
}

/** A label's own size and colour as inline CSS; empty where it takes its text's. */
function labelLook(line: ListedLine, height: number): string {
  let css = line.labelScale !== 1 ? `font-size:${num(line.labelScale)}em;line-height:${num(height / line.labelScale)};` : "";
  const colour = cssPaint(line.labelColor);
  if (colour !== null) css += `color:${escapeHtml(colour)};`;
  return css;
}

/** An element's text: listed lines as blocks indented by level with their bullet or number hanging before them. */
function textMarkup(e: SlideElement): string {
  const text = e.text ?? "";
  const marked = markedLines(text, e.textMarks);
  const base = e.style.fontSizePt || 18;
  // Paragraphs stand apart by the room below one and above the next.
  const gap = paragraphGapPt(e);
  const apart = (i: number) => (i > 0 && gap > 0 ? `padding-top:${num(gap)}px;` : "");
  if (!hasListing(e.paragraphs)) {
    if (gap === 0) return marked.map((pieces) => piecesMarkup(pieces, base)).join("\n");
    return `<div style="width:100%;">${marked.map((pieces, i) => `<div style="${apart(i)}min-height:${num(lineHeightOf(e))}em;">${piecesMarkup(pieces, base)}</div>`).join("")}</div>`;
  }
  const lines = listedLines(text, e.paragraphs)
    .map((line, i) => {
      const indent = line.textIndent;
      const label =
        line.label === null ? "" : `<span class="vm-bullet" style="position:absolute;left:${num(line.labelIndent)}px;${labelLook(line, lineHeightOf(e))}">${escapeHtml(line.label)}</span>`;
      return `<div style="position:relative;${apart(i)}padding-left:${num(indent)}px;min-height:${num(lineHeightOf(e))}em;">${label}${piecesMarkup(marked[i] ?? [], base)}</div>`;
    })
    .join("");
  return `<div style="width:100%;">${lines}</div>`;
}

/** A flipped drawing or picture mirrored about its middle, as inline CSS; empty for none. */
function mirror(st: SlideElement["style"]): string {
  return st.flipH || st.flipV ? `transform:scale(${st.flipH ? -1 : 1},${st.flipV ? -1 : 1});` : "";
}

function elementMarkup(e: SlideElement, theme: SlideTheme): string {
  const st = e.style;
  const base = [
    "position:absolute",
    `left:${num(e.xPt)}px`,
    `top:${num(e.yPt)}px`,
    `width:${num(e.widthPt)}px`,
    `height:${num(e.heightPt)}px`,
    `opacity:${num(st.opacity ?? 1)}`,
    `z-index:${num(e.zIndex)}`,
    "box-sizing:border-box",
    ...(e.rotationDeg ? [`transform:rotate(${num(e.rotationDeg)}deg)`] : []),
  ].join(";");
  const C = paint(st.textColor) ?? escapeHtml(theme.textPrimary);
  const S = st.fontSizePt || 18;
  const weight = st.bold ? 700 : 400;
  const A = st.align || "left";
  const fill = paint(st.fill);
  const stroke = paint(st.stroke);
  const E = Math.max(1, st.strokeWidthPt || 2);

  const picture = e.kind === "image" ? safeImageSrc(e.imageDataUrl) : null;
  if (picture !== null) {
    const frame = `${base};overflow:hidden;border-radius:${num(st.cornerRadiusPt ?? 0)}px;`;
    const crop = e.crop;
    const keptW = crop ? 1 - crop.left - crop.right : 1;
    const keptH = crop ? 1 - crop.top - crop.bottom : 1;
    if (crop && keptW > 0 && keptH > 0 && (keptW < 1 || keptH < 1)) {
      // What is left of a cropped picture fills the box, as on the slide; the rest overflows out of sight.
      const place = `position:absolute;left:${num((-crop.left / keptW) * 100)}%;top:${num((-crop.top / keptH) * 100)}%;width:${num(100 / keptW)}%;height:${num(100 / keptH)}%;`;
      return `<div style="${frame}"><div style="position:relative;width:100%;height:100%;overflow:hidden;${mirror(st)}"><img src="${escapeHtml(picture)}" alt="" style="${place}display:block;max-width:none;"></div></div>`;
    }
    return `<div style="${frame}"><img src="${escapeHtml(picture)}" alt="" style="width:100%;height:100%;object-fit:contain;display:block;${mirror(st)}"></div>`;
  }
  if (e.kind === "table" && e.table && e.table.length > 0) {
    const rows = e.table
      .map((row, r) => {
        const bg = r === 0 ? escapeHtml(theme.primary) : r % 2 === 0 ? "rgba(148,163,184,0.12)" : "transparent";
        const cells = row
          .map(
            (text, c) =>
              `<td style="padding:6px 10px;border:1px solid rgba(148,163,184,0.35);vertical-align:${cellVerticalAlign(e, r, c)};font-weight:${r === 0 ? 700 : 400};color:${r === 0 ? "#ffffff" : C};">${escapeHtml(text)}</td>`,
          )
          .join("");
        return `<tr style="background:${bg};">${cells}</tr>`;
      })
      .join("");
    return `<div style="${base};overflow:hidden;"><table style="width:100%;height:100%;border-collapse:collapse;font-size:${num(S)}px;">${rows}</table></div>`;
  }
  if (e.kind === "chart" && e.chart) {
    const c = e.chart;
    const w = e.widthPt;
    const h = e.heightPt;
    const m = Math.max(1, ...c.values.map((v) => Math.abs(v)));
    const slot = Math.max(80, w - 40) / Math.max(1, c.values.length);
    const b = Math.min(46, slot * 0.56);
    const P = Math.max(40, h - 72);
    const bars = c.values
      .map((v, j) => {
        const t = Math.max(4, (Math.max(0, v) / m) * P);
        const x = 20 + j * slot + (slot - b) / 2;
        const label = c.labels[j] ?? String(j + 1);
        return `<rect x="${num(x)}" y="${num(44 + P - t)}" width="${num(b)}" height="${num(t)}" rx="4" fill="${escapeHtml(theme.accent)}"/><text x="${num(x + b / 2)}" y="${num(44 + P + 16)}" text-anchor="middle" font-size="11" fill="${C}">${escapeHtml(label)}</text>`;
      })
      .join("");
    return (
      `<div style="${base};background:${fill ?? escapeHtml(theme.surface)};border:1px solid ${stroke ?? escapeHtml(theme.primary)};border-radius:10px;padding:10px;overflow:hidden;">` +
      `<div style="font-size:13px;font-weight:700;color:${C};margin-bottom:4px;">${escapeHtml(c.title)}</div>` +
      `<svg viewBox="0 0 ${num(w)} ${num(h - 28)}" style="width:100%;height:calc(100% - 22px);">${bars}</svg></div>`
    );
  }
  const isShape = e.kind === "shape";
  const shape = isShape ? (e.shape ?? "rect") : null;
  let extra = "";
  let figure = "";
  const outline = presetOutline(e);
  if (shape !== null && (outline !== null || shape in DRAWN || shape === "line")) {
    const F = fill ?? "transparent";
    const K = stroke ?? "none";
    const drawn =
      outline !== null && outline.length === 1
        ? `<polygon points="${outline[0].map(([x, y]) => `${num(x * 100)},${num(y * 100)}`).join(" ")}" fill="${F}" stroke="${K}" stroke-width="${E}" vector-effect="non-scaling-stroke"/>`
        : outline !== null
        ? `<path d="${outlinePath(outline)}" fill="${F}" fill-rule="evenodd" stroke="${K}" stroke-width="${E}" vector-effect="non-scaling-stroke"/>`
        : shape === "line"
          ? `<line x1="2" y1="50" x2="98" y2="50" stroke="${stroke ?? "#0e6785"}" stroke-width="${Math.max(2, E)}" vector-effect="non-scaling-stroke"/>`
          : DRAWN[shape](F, K, E);
    const dashes = stroke !== null ? dashLengths(st.strokeDash, shape === "line" ? Math.max(2, E) : E) : null;
    const inner = dashes === null ? drawn : drawn.replace(" vector-effect=", ` stroke-dasharray="${dashes.map(num).join(" ")}" vector-effect=`);
    figure = `<svg viewBox="0 0 100 100" preserveAspectRatio="none" style="position:absolute;inset:0;width:100%;height:100%;${mirror(st)}">${inner}</svg>`;
  } else if (shape !== null) {
    if (fill !== null) extra += `;background:${fill}`;
    if (stroke !== null) extra += `;border:${E}px ${dashBorderStyle(st.strokeDash) ?? "solid"} ${stroke}`;
    const radius = shape === "ellipse" ? "50%" : `${num(st.cornerRadiusPt || (shape === "roundedRect" ? 12 : 0))}px`;
    extra += `;border-radius:${radius}`;
  } else if (e.kind === "textBox") {
    if (fill !== null) extra += `;background:${fill};border-radius:${num(st.cornerRadiusPt || 6)}px`;
    if (stroke !== null) extra += `;border:${E}px ${dashBorderStyle(st.strokeDash) ?? "solid"} ${stroke}`;
  }
  const inset = textInsets(st, { left: 12, top: 8, right: 12, bottom: 8 });
  const pad = `${num(inset.top)}px ${num(inset.right)}px ${num(inset.bottom)}px ${num(inset.left)}px`;
  const text =
    e.text !== null && e.text !== ""
      ? `<div style="position:relative;z-index:1;width:100%;height:100%;padding:${pad};box-sizing:border-box;display:flex;align-items:${{ top: "flex-start", middle: "center", bottom: "flex-end" }[textVerticalAlign(e)]};justify-content:${A === "center" ? "center" : A === "right" ? "flex-end" : "flex-start"};text-align:${escapeHtml(A)};color:${C};font-size:${num(S)}px;font-weight:${weight};font-style:${st.italic ? "italic" : "normal"};line-height:${num(lineHeightOf(e))};white-space:pre-wrap;word-break:break-word;">${textMarkup(e)}</div>`
      : "";
  return `<div style="${base}${extra}">${figure}${text}</div>`;
}

function slideMarkup(deck: Presentation, theme: SlideTheme, slide: Slide, i: number, count: number): string {
  const W = num(deck.widthPt);
  const H = num(deck.heightPt);
  // A background that fails the paint check falls back to the theme's (itself checked).
  const B = escapeHtml(cssPaint(slide.background) ?? theme.background);
  const bg = B.startsWith("url(") ? `background-image:${B};background-size:cover;background-position:center;` : `background:${B};`;
  const elements = [...slide.elements]
    .sort((a, b) => (a.zIndex || 0) - (b.zIndex || 0))
    .map((e) => elementMarkup(e, theme))
    .join("");
  let footer = "";
  if ((deck.footerText ?? "") !== "" || deck.showSlideNumbers) {
    footer =
      `<div style="position:absolute;left:32px;right:32px;bottom:14px;display:flex;justify-content:space-between;font-size:12px;color:${escapeHtml(theme.textMuted)};opacity:0.85;pointer-events:none;">` +
      `<span>${escapeHtml(deck.footerText ?? "")}</span><span>${deck.showSlideNumbers ? `${i + 1} / ${count}` : ""}</span></div>`;
  }
  return `<section class="slide${i === 0 ? " active" : ""}" data-transition="${escapeHtml(slide.transition || "none")}" data-notes="${escapeHtml(slide.notes ?? "")}" style="width:${W}px;height:${H}px;${bg}">${elements}${footer}</section>`;
}

export function buildHtmlDeck(deck: Presentation): string {
  const theme = paintableTheme(deck.theme);
  const visible = deck.slides.filter((s) => !s.hidden);
  const shown = visible.length > 0 ? visible : deck.slides;
  const N = shown.length;
  const title = `${escapeHtml(deck.metadata.title || "Diapreo Presentation")} — Diapreo`;
  const policy = `default-src 'none'; img-src data:; style-src 'unsafe-inline'; script-src 'sha256-${DECK_SCRIPT_SHA256}'`;
  return [
    "<!DOCTYPE html>",
    '<html lang="tr">',
    "<head>",
    '<meta charset="UTF-8">',
    `<meta http-equiv="Content-Security-Policy" content="${policy}">`,
    '<meta name="viewport" content="width=device-width, initial-scale=1.0">',
    `<title>${title}</title>`,
    "<style>",
    ...styleSheet(deck.widthPt, deck.heightPt).map((rule) => `  ${rule}`),
    "</style>",
    "</head>",
    "<body>",
    `<div id="stage-wrap"><div id="stage" data-width="${num(deck.widthPt)}" data-height="${num(deck.heightPt)}">`,
    shown.map((s, i) => slideMarkup(deck, theme, s, i, N)).join("\n"),
    "</div></div>",
    '<div id="notes"></div>',
    `<div id="hud"><button type="button" id="prev">◀</button><span id="counter">1 / ${N}</span><button type="button" id="next">▶</button><button type="button" id="notesBtn">Notlar (N)</button><button type="button" id="fsBtn">Tam Ekran (F)</button></div>`,
    `<script>${DECK_SCRIPT}</script>`,
    "</body>",
    "</html>",
  ].join("\n");
}

/** The file name: the title without anything but ASCII letters, digits, "_", white space and "-". */
export function htmlDeckFileName(deck: Presentation): string {
  const kept = (deck.metadata.title || "sunum").replace(/[^A-Za-z0-9_\s-]/g, "").trim();
  return `${kept === "" ? "sunum" : kept}.html`;
}
