// The page: paper sized by orientation and mode, margins as inner spacing, watermark, header and
// footer fields, and the editing surface the editing view lives in.
import type { CSSProperties, ReactNode, RefObject } from "react";
import { useTranslation } from "react-i18next";
import type { HeaderFooter, PageSetup } from "../../model";
import { pagePadding } from "../ops/page_setup";
import type { DocumentStats } from "../ops/stats";
import { INITIAL_VIEW, type ViewState } from "./view_state";

const BORDERS: Record<ViewState["pageBorder"], string | undefined> = {
  none: undefined,
  thin: "1px solid #64748b",
  double: "4px double #334155",
  accent: "2.5px solid #0e6785",
};

interface PageProps {
  view: ViewState;
  pageSetup: PageSetup;
  header: HeaderFooter;
  footer: HeaderFooter;
  title: string;
  stats: DocumentStats;
  /** The document's own body text, when its file says: size in points and line height as a multiple of it. */
  body?: { fontSizePt: number; lineHeight: number } | null;
  /** The file's own body font and heading looks, as CSS variables of the page. */
  look?: Record<string, string>;
  mountRef: RefObject<HTMLDivElement | null>;
  onHeader: (header: HeaderFooter) => void;
  onOpenStats: () => void;
  onContextMenu: (x: number, y: number) => void;
  onMouseUp: () => void;
  children?: ReactNode;
}

export function Page(props: PageProps) {
  const { t } = useTranslation();
  const { view, pageSetup, header, footer, stats } = props;
  const modeLayout = view.focusMode || view.readingMode;
  const classes = ["vm-paper"];
  if (modeLayout) classes.push("focus-mode");
  if (pageSetup.landscape && !modeLayout) classes.push("landscape");
  if (view.showPilcrows) classes.push("show-pilcrows");
  if (view.showLineNumbers) classes.push("show-line-numbers");
  if (view.firstLineIndent) classes.push("first-line-indent");
  if (view.paraSpacing !== "normal") classes.push(`para-${view.paraSpacing}`);

  const style: CSSProperties = {
    transform: view.zoom !== 1 ? `scale(${view.zoom})` : undefined,
    transformOrigin: "top center",
    marginBottom: view.zoom > 1 ? Math.round((view.zoom - 1) * 900) : undefined,
    position: "relative",
  };
  if (!modeLayout) {
    const pad = pagePadding(pageSetup.margins);
    style.padding = `${pad.vertical}px ${pad.horizontal}px`;
    style.border = BORDERS[view.pageBorder];
  }
  if (view.readingMode && view.pageTint === "default") style.background = "#fbf8f1";
  else if (view.pageTint !== "default") style.background = view.pageTint;
  if (view.pageTint === "#182334" && !view.readingMode) style.color = "#f1f5f9";
  if (view.readingMode) style.lineHeight = 1.85;

  const watermark = pageSetup.watermark;
  const showHeader = !view.focusMode && !view.differentFirstPage;
  const setHeader = (key: "left" | "center" | "right", value: string) => props.onHeader({ ...header, [key]: value });
  const columns = pageSetup.columns > 1 ? pageSetup.columns : 1;

  let footerLeft = view.differentFirstPage ? t("writer.differentFirstPageActive") : footer.center || props.title;
  if (view.trackChanges) footerLeft += ` · ● ${t("writer.trackChanges")}`;
  const pageNumber = footer.showPageNumber && !view.differentFirstPage ? `${t("writer.footerLabel")} 1 / ${stats.pages} · ` : "";

  return (
    <div
      className={classes.join(" ")}
      style={style}
      data-pilcrows={view.showPilcrows ? "true" : undefined}
      data-line-numbers={view.showLineNumbers ? "true" : undefined}
      data-first-indent={view.firstLineIndent ? "true" : undefined}
      data-para-spacing={view.paraSpacing}
      data-page-border={view.pageBorder}
      data-testid="writer-paper"
    >
      {watermark && watermark.trim() !== "" && (
        <div className="vm-writer-watermark" data-testid="writer-watermark-overlay" aria-hidden="true">
          <span>{watermark}</span>
        </div>
      )}
      {showHeader && (
        <div className="vm-writer-paper-header" data-testid="writer-paper-header">
          <input value={header.left} placeholder={t("writer.headerLeftPlaceholder")} onChange={(e) => setHeader("left", e.target.value)} style={{ textAlign: "left", fontSize: 11 }} />
          <input value={header.center} placeholder={t("writer.headerPlaceholder")} onChange={(e) => setHeader("center", e.target.value)} style={{ textAlign: "center", fontSize: 11.5 }} />
          <input value={header.right} placeholder={t("writer.headerRightPlaceholder")} onChange={(e) => setHeader("right", e.target.value)} style={{ textAlign: "right", fontSize: 11 }} />
        </div>
      )}
      <div
        ref={props.mountRef}
        className="vm-writer-surface"
        data-testid="writer-editor-surface"
        spellCheck={view.spellCheck}
        aria-label={t("writer.editorLabel")}
        style={{
          // The document's own spacing until a spacing is chosen from the ribbon.
          lineHeight: view.readingMode ? undefined : props.body && view.lineSpacing === INITIAL_VIEW.lineSpacing ? props.body.lineHeight : view.lineSpacing,
          fontSize: props.body ? `${(props.body.fontSizePt * 4) / 3}px` : undefined,
          ...(props.look as CSSProperties | undefined),
          cursor: view.formatPainterActive ? "copy" : undefined,
          columnCount: columns > 1 ? columns : undefined,
          columnGap: columns > 1 ? 28 : undefined,
          columnRule: columns > 1 ? "1px solid var(--vm-border)" : undefined,
        }}
        onMouseUp={props.onMouseUp}
        onContextMenu={(e) => {
          e.preventDefault();
          props.onContextMenu(e.clientX, e.clientY);
        }}
      />
      {!view.focusMode && (
        <div className="vm-writer-paper-footer" data-testid="writer-paper-footer">
          <span>{footerLeft}</span>
          <button type="button" className="vm-writer-footer-stats" onClick={props.onOpenStats}>
            {pageNumber}
            {t("writer.words", { count: stats.words })} · {t("writer.chars", { count: stats.chars })} ·{" "}
            {t("writer.readTime", { mins: stats.readMins })}
          </button>
        </div>
      )}
      {props.children}
    </div>
  );
}
