// What an element box holds: picture, chart, shape outline with its label, table, or text.
import { Fragment, useLayoutEffect, useRef } from "react";
import type { SlideElement, SlideTheme } from "../../model";
import { cssPaint, patternPaint, safeImageSrc } from "../ops/css_paint";
import { isPolygonShape, ShapeSvg } from "../drawing/ShapeSvg";
import { presetOutline } from "../drawing/shape_presets";
import { SlideChartSvg } from "../drawing/SlideChartSvg";
import type { ElementFlags, ElementHandlers } from "./ElementBox";
import { hasListing, lineHeightOf, listedLines, paragraphGapPt } from "../ops/paragraphs";
import { cellVerticalAlign, mergedCells, tableCell } from "../ops/table_cells";
import { markedLines, type MarkedPiece } from "../ops/text_marks";

/** Text whose lines carry bullets or numbers: each line a block, indented by level, its label hanging before it. */
export function ListedText({ element, scale }: { element: SlideElement; scale: number }) {
  const marked = element.textMarks ? markedLines(element.text ?? "", element.textMarks) : null;
  // Paragraphs stand apart by the room below one and above the next.
  const gap = paragraphGapPt(element);
  return (
    <div data-testid="slide-listed-text" style={{ width: "100%" }}>
      {listedLines(element.text ?? "", element.paragraphs).map((line, i) => (
        <div
          key={i}
          data-level={line.level}
          style={{ position: "relative", paddingTop: i > 0 && gap > 0 ? gap * scale : undefined, paddingLeft: line.textIndent * scale, minHeight: `${lineHeightOf(element)}em` }}
        >
          {line.label !== null ? (
            <span
              data-testid="slide-bullet"
              aria-hidden="true"
              style={{
                position: "absolute",
                left: line.labelIndent * scale,
                // A smaller label in a line box as tall as its text's sits in the line's middle.
                fontSize: line.labelScale !== 1 ? `${line.labelScale}em` : undefined,
                lineHeight: line.labelScale !== 1 ? lineHeightOf(element) / line.labelScale : undefined,
                color: cssPaint(line.labelColor) ?? undefined,
              }}
            >
              {line.label}
            </span>
          ) : null}
          {marked ? <MarkedPieces pieces={marked[i] ?? []} basePt={element.style.fontSizePt} /> : line.text}
        </div>
      ))}
    </div>
  );
}

/** A piece's own look: its size against the element's, colour, weight, slant and face. */
function lookStyle(piece: MarkedPiece, basePt: number): React.CSSProperties | undefined {
  const m = piece.look;
  if (!m) return undefined;
  return {
    fontSize: m.fontSizePt != null && basePt > 0 ? `${m.fontSizePt / basePt}em` : undefined,
    color: m.color != null ? (cssPaint(m.color) ?? undefined) : undefined,
    fontWeight: m.bold != null ? (m.bold ? 700 : 400) : undefined,
    fontStyle: m.italic != null ? (m.italic ? "italic" : "normal") : undefined,
    fontFamily: m.fontFamily ?? undefined,
    textDecoration: m.underline != null || m.link != null ? "underline" : undefined,
    textDecorationStyle: m.underline === "double" ? "double" : undefined,
  };
}

/** A line's pieces, the highlighted ones on their colour, the ones of a look of their own in it. */
function MarkedPieces({ pieces, basePt }: { pieces: MarkedPiece[]; basePt: number }) {
  return (
    <>
      {pieces.map((piece, k) =>
        piece.highlight === null && !piece.look ? (
          piece.text
        ) : piece.highlight === null ? (
          <span key={k} data-testid="slide-text-look" style={lookStyle(piece, basePt)}>
            {piece.text}
          </span>
        ) : (
          <span key={k} data-testid="slide-highlight" style={{ background: cssPaint(piece.highlight) ?? undefined, ...lookStyle(piece, basePt) }}>
            {piece.text}
          </span>
        ),
      )}
    </>
  );
}

/** Unlisted text with highlights: its lines as the plain text shows them, line feeds kept. */
function MarkedText({ element }: { element: SlideElement }) {
  const lines = markedLines(element.text ?? "", element.textMarks);
  return (
    <>
      {lines.map((pieces, i) => (
        <Fragment key={i}>
          {i > 0 ? "\n" : null}
          <MarkedPieces pieces={pieces} basePt={element.style.fontSizePt} />
        </Fragment>
      ))}
    </>
  );
}

/** Unlisted text whose paragraphs stand apart: each line a block, the room between them above it. */
function SpacedText({ element, scale }: { element: SlideElement; scale: number }) {
  const gap = paragraphGapPt(element);
  const lines = markedLines(element.text ?? "", element.textMarks);
  return (
    <div data-testid="slide-spaced-text" style={{ width: "100%" }}>
      {lines.map((pieces, i) => (
        <div key={i} style={{ paddingTop: i > 0 ? gap * scale : undefined, minHeight: `${lineHeightOf(element)}em` }}>
          <MarkedPieces pieces={pieces} basePt={element.style.fontSizePt} />
        </div>
      ))}
    </div>
  );
}

/** A flipped drawing or picture mirrored about its middle; the text over it is not. */
function mirror(e: SlideElement): React.CSSProperties | undefined {
  return e.style.flipH || e.style.flipV ? { transform: `scale(${e.style.flipH ? -1 : 1}, ${e.style.flipV ? -1 : 1})` } : undefined;
}

/** The element's text as it is shown outside editing. */
function shownText(e: SlideElement, scale: number) {
  if (!e.text) return null;
  if (hasListing(e.paragraphs)) return <ListedText element={e} scale={scale} />;
  if (paragraphGapPt(e) > 0) return <SpacedText element={e} scale={scale} />;
  return e.textMarks && e.textMarks.length > 0 ? <MarkedText element={e} /> : e.text;
}

interface Props {
  element: SlideElement;
  theme: SlideTheme;
  scale: number;
  interactive: boolean;
  flags: ElementFlags;
  handlers: ElementHandlers;
}

function TextEditor({ element, handlers, style }: { element: SlideElement; handlers: ElementHandlers; style?: React.CSSProperties }) {
  const ref = useRef<HTMLTextAreaElement>(null);
  useLayoutEffect(() => {
    // Caret at the end: editing may have started with text typed onto the selected element.
    const field = ref.current;
    if (field === null) return;
    field.focus();
    field.setSelectionRange(field.value.length, field.value.length);
  }, []);
  return (
    <textarea
      ref={ref}
      data-testid="slide-text-editor"
      value={element.text ?? ""}
      onChange={(e) => handlers.onText?.(element.id, e.target.value)}
      onBlur={() => handlers.onEndEdit?.()}
      onPointerDown={(e) => e.stopPropagation()}
      style={{
        width: "100%",
        height: "100%",
        border: "none",
        outline: "none",
        resize: "none",
        background: "transparent",
        color: "inherit",
        font: "inherit",
        textAlign: "inherit",
        padding: 0,
        ...style,
      }}
    />
  );
}

let cellRun = 0;

/** A row's look: the file's header and band colours where its table style marks them, else a bold, tinted first row. */
function rowStyle(look: SlideElement["tableLook"], r: number): React.CSSProperties | undefined {
  if (!look) return r === 0 ? { fontWeight: 700, background: "rgba(56, 189, 248, 0.18)" } : undefined;
  if (look.headerRow && r === 0) return { fontWeight: 700, background: cssPaint(look.headerFill) ?? undefined, color: cssPaint(look.headerText) ?? undefined };
  const body = r - (look.headerRow ? 1 : 0);
  return look.bandedRows && body % 2 === 0 ? { background: cssPaint(look.bandFill) ?? undefined } : undefined;
}

/** A cell's own fill and words' look, over its row's; its reach as spans, which stop at the grid's edge. */
function cellLook(element: SlideElement, r: number, c: number, rows: number, columns: number): { style: React.CSSProperties; colSpan?: number; rowSpan?: number } {
  const own = tableCell(element, r, c);
  if (!own) return { style: {} };
  const style: React.CSSProperties = {};
  if (own.fill != null) style.background = own.fill === "" ? "transparent" : (cssPaint(own.fill) ?? undefined);
  if (own.textColor) style.color = cssPaint(own.textColor) ?? undefined;
  if (own.bold != null) style.fontWeight = own.bold ? 700 : 400;
  if (own.italic != null) style.fontStyle = own.italic ? "italic" : "normal";
  const across = Math.min(own.colSpan ?? 1, columns - c);
  const down = Math.min(own.rowSpan ?? 1, rows - r);
  return { style, colSpan: across > 1 ? across : undefined, rowSpan: down > 1 ? down : undefined };
}

function TableContent({ element, theme, scale, interactive, flags, handlers }: Props) {
  const table = element.table ?? [];
  const columns = Math.max(1, ...table.map((row) => row.length));
  const under = mergedCells(element, table.length, columns);
  const run = useRef<string | undefined>(undefined);
  const editable = interactive && flags.primary;
  const border = `1px solid ${cssPaint(theme.primary) ?? "#38bdf8"}`;
  return (
    <table style={{ width: "100%", height: "100%", borderCollapse: "collapse", fontSize: Math.max(8, 13 * scale) }}>
      <tbody>
        {table.map((row, r) => (
          <tr key={r} style={rowStyle(element.tableLook, r)}>
            {row.map((cell, c) => {
              if (under[r]?.[c]) return null;
              const own = cellLook(element, r, c, table.length, columns);
              // A cell's own margins stand for the usual room round its words.
              const m = tableCell(element, r, c)?.margins;
              const padding = m ? `${m.topPt * scale}px ${m.rightPt * scale}px ${m.bottomPt * scale}px ${m.leftPt * scale}px` : 4 * scale;
              return (
              <td
                key={c}
                data-testid="slide-table-cell"
                colSpan={own.colSpan}
                rowSpan={own.rowSpan}
                style={{ border, padding, verticalAlign: cellVerticalAlign(element, r, c), fontWeight: element.tableLook?.firstColumn && c === 0 ? 700 : undefined, ...own.style }}
              >
                {editable ? (
                  <input
                    data-testid={`slide-table-cell-${r}-${c}`}
                    value={cell}
                    onPointerDown={(e) => e.stopPropagation()}
                    // The box's click hands the keyboard to the canvas: the field keeps it.
                    onClick={(e) => e.stopPropagation()}
                    onFocus={() => (run.current = `cell-${++cellRun}`)}
                    onBlur={() => (run.current = undefined)}
                    onChange={(e) =>
                      handlers.onTable?.(element.id, table.map((row2, r2) => (r2 === r ? row2.map((v, c2) => (c2 === c ? e.target.value : v)) : row2)), run.current)
                    }
                    style={{ width: "100%", border: "none", background: "transparent", color: "inherit", font: "inherit", padding: 0, outline: "none" }}
                  />
                ) : (
                  cell
                )}
              </td>
              );
            })}
          </tr>
        ))}
      </tbody>
    </table>
  );
}

export function ElementContent(props: Props) {
  const { element: e, theme, flags, handlers } = props;
  if (e.kind === "image" && e.imageDataUrl) {
    const src = safeImageSrc(e.imageDataUrl);
    if (!src) return null;
    const crop = e.crop;
    const keptW = crop ? 1 - crop.left - crop.right : 1;
    const keptH = crop ? 1 - crop.top - crop.bottom : 1;
    if (crop && keptW > 0 && keptH > 0 && (keptW < 1 || keptH < 1)) {
      // What is left of a cropped picture fills the box, the rest overflows out of sight.
      return (
        <div data-testid="slide-cropped-picture" style={{ position: "relative", width: "100%", height: "100%", overflow: "hidden", ...mirror(e) }}>
          <img
            src={src}
            alt=""
            draggable={false}
            style={{
              position: "absolute",
              left: `${(-crop.left / keptW) * 100}%`,
              top: `${(-crop.top / keptH) * 100}%`,
              width: `${100 / keptW}%`,
              height: `${100 / keptH}%`,
              pointerEvents: "none",
            }}
          />
        </div>
      );
    }
    return <img src={src} alt="" draggable={false} style={{ width: "100%", height: "100%", objectFit: "contain", pointerEvents: "none", ...mirror(e) }} />;
  }
  if (e.kind === "chart" && e.chart) return <SlideChartSvg chart={e.chart} theme={theme} />;
  const outline = presetOutline(e);
  if (e.kind === "shape" && e.shape && (outline !== null || isPolygonShape(e.shape))) {
    const s = e.style;
    return (
      <>
        <div data-testid="slide-shape-drawing" style={{ position: "absolute", inset: 0, pointerEvents: "none", ...mirror(e) }}>
          <ShapeSvg
            shape={e.shape}
            fill={patternPaint(s.fill) ? s.fill! : cssPaint(s.fill) ?? cssPaint(theme.surface) ?? "#122640"}
            stroke={cssPaint(s.stroke) ?? cssPaint(theme.primary) ?? "#38bdf8"}
            strokeWidth={s.strokeWidthPt || 2}
            dash={s.strokeDash}
            outline={outline}
          />
        </div>
        {flags.editing ? (
          <div style={{ position: "relative", width: "80%", height: "60%", margin: "0 auto" }}>
            <TextEditor element={e} handlers={handlers} style={{ textAlign: "center" }} />
          </div>
        ) : e.text ? (
          <div style={{ position: "relative", width: "82%", margin: "0 auto", textAlign: "center" }}>{shownText(e, props.scale)}</div>
        ) : null}
      </>
    );
  }
  if (e.kind === "table" && e.table) return <TableContent {...props} />;
  if (flags.editing) return <TextEditor element={e} handlers={handlers} />;
  return shownText(e, props.scale);
}
