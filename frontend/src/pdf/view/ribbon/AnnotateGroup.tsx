// Ribbon: highlight with its colours, sticky note, text box, ink with its colours, redaction and undo.
import type { MouseEvent } from "react";
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";
import { Highlighter, PenLine, Square, StickyNote, Type, Undo2 } from "lucide-react";
import type { PdfDocumentState } from "../../../model";
import { RibbonGroup, RibbonRow, RibbonStack } from "../../../ribbon/Ribbon";
import { HIGHLIGHT_COLORS, INK_COLORS } from "../../ops/annotations";
import { colourNameKey } from "../../ops/colour_names";
import type { PdfController } from "../../state/controller";
import { useAppStore } from "../../../store";
import { addQuick, clearPageInk, hasUndo, undoEdit } from "../../tools/annotate";

// Pressing these marks the selected text: the press must not take the selection away first.
const keepSelection = (e: MouseEvent) => e.preventDefault();

export function AnnotateGroup({ ctl, pdf }: { ctl: PdfController; pdf: PdfDocumentState }) {
  const { t } = useTranslation();
  const view = ctl.view;
  const highlightColor = useStore(view, (s) => s.highlightColor);
  const inkColor = useStore(view, (s) => s.inkColor);
  const inkMode = useStore(view, (s) => s.inkMode);
  const pageIndex = useStore(view, (s) => s.page - 1);
  const canUndo = useAppStore((s) => hasUndo(ctl, s));
  const pageHasInk = pdf.annotations.some((a) => a.kind === "ink" && a.pageIndex === pageIndex);
  return (
    <RibbonGroup label={t("ribbon.annotate")}>
      <RibbonStack>
        <RibbonRow>
          <button type="button" className="vm-btn ghost" data-testid="pdf-highlight-btn" title={t("pdf.markHint")} onMouseDown={keepSelection} onClick={() => addQuick(ctl, "highlight")}>
            <Highlighter size={14} /> {t("pdf.addHighlight")}
          </button>
          {HIGHLIGHT_COLORS.map((c, i) => (
            <button key={c} type="button" className={`vm-pdf-swatch${c === highlightColor ? " active" : ""}`} data-testid={`pdf-highlight-color-${i}`} style={{ background: c }} aria-label={t(colourNameKey(c)!)} title={t(colourNameKey(c)!)} onClick={() => view.setState({ highlightColor: c })} />
          ))}
          <button type="button" className="vm-btn ghost" data-testid="pdf-add-note-btn" onClick={() => addQuick(ctl, "stickyNote")}>
            <StickyNote size={14} /> {t("pdf.addNote")}
          </button>
          <button type="button" className="vm-btn ghost" data-testid="pdf-add-text-btn" onClick={() => addQuick(ctl, "textBox")}>
            <Type size={14} /> {t("pdf.addText")}
          </button>
        </RibbonRow>
        <RibbonRow>
          <button type="button" className={`vm-btn ghost${inkMode ? " active" : ""}`} data-testid="pdf-ink-toggle" onClick={() => view.setState({ inkMode: !inkMode })}>
            <PenLine size={14} /> {t("pdf.inkMode")}
          </button>
          {inkMode &&
            INK_COLORS.map((c, i) => (
              <button key={c} type="button" className={`vm-pdf-swatch${c === inkColor ? " active" : ""}`} data-testid={`pdf-ink-color-${i}`} style={{ background: c }} aria-label={t(colourNameKey(c)!)} title={t(colourNameKey(c)!)} onClick={() => view.setState({ inkColor: c })} />
            ))}
          {pageHasInk && (
            <button type="button" className="vm-btn ghost" data-testid="pdf-clear-ink-btn" onClick={() => clearPageInk(ctl)}>
              {t("pdf.clearPageInk")}
            </button>
          )}
          <button type="button" className="vm-btn ghost" data-testid="pdf-redact-btn" title={t("pdf.markHint")} onMouseDown={keepSelection} onClick={() => addQuick(ctl, "redaction")}>
            <Square size={14} /> {t("pdf.redact")}
          </button>
          <button type="button" className="vm-btn ghost" data-testid="pdf-undo-ann-btn" disabled={!canUndo} onClick={() => undoEdit(ctl)}>
            <Undo2 size={14} /> {t("pdf.undoAnnotation")}
          </button>
        </RibbonRow>
      </RibbonStack>
    </RibbonGroup>
  );
}
