// The pages: the current one (with the page to its right in the two-page layout) and its tools'
// overlays, or the scrolling column.
import { useCallback, useRef } from "react";
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";
import type { PdfAnnotation, PdfDocumentState } from "../../model";
import type { RenderedPage } from "../render/page_render";
import type { PdfHandle } from "../render/use_pdf_document";
import type { PdfController } from "../state/controller";
import type { DrawnBox } from "../state/view_store";
import { addInk, moveAnnotation, setAnnotationText } from "../tools/annotate";
import { Loupe } from "../tools/Loupe";
import { MeasureOverlay } from "../tools/MeasureOverlay";
import { AnnotationOverlay } from "./AnnotationOverlay";
import { ContinuousPages } from "./ContinuousPages";
import { PdfPageView } from "./PdfPageView";
import { SearchMarks } from "./SearchMarks";

interface Props {
  ctl: PdfController;
  pdf: PdfDocumentState;
  handle: PdfHandle;
  /** Why the file could not be opened, in the interface language. */
  openError: string | null;
  /** A page that could not be drawn, with the reason. */
  onPageFailed: (page: number, reason: string) => void;
}

export function PageArea({ ctl, pdf, handle, openError, onPageFailed }: Props) {
  const { t } = useTranslation();
  const view = ctl.view;
  const page = useStore(view, (s) => s.page);
  const total = useStore(view, (s) => s.total);
  const zoom = useStore(view, (s) => s.zoom);
  const rotation = useStore(view, (s) => s.rotation);
  const continuous = useStore(view, (s) => s.continuous);
  const twoPage = useStore(view, (s) => s.twoPage);
  const inkMode = useStore(view, (s) => s.inkMode);
  const inkColor = useStore(view, (s) => s.inkColor);
  const hideAnns = useStore(view, (s) => s.hideAnns);
  const grid = useStore(view, (s) => s.grid);
  const loupe = useStore(view, (s) => s.loupe);
  const measuring = useStore(view, (s) => s.measuring);
  const measureUnit = useStore(view, (s) => s.measureUnit);
  const rendered = useStore(view, (s) => s.rendered);
  const formValues = useStore(view, (s) => s.formValues);
  const editingId = useStore(view, (s) => s.editingId);
  const drawnBox = useStore(view, (s) => s.drawnBox);
  const onDrawBox = useCallback((box: DrawnBox | null) => view.setState({ drawnBox: box }), [view]);
  const doc = handle.doc;

  const onRendered = useCallback(
    (r: RenderedPage | null, error: string | null) => {
      view.setState({ rendered: r, paintedDoc: doc });
      if (r) ctl.texts.set(view.getState().page - 1, { frame: r.frame, items: r.items });
      if (error !== null && doc !== null) onPageFailed(view.getState().page, error);
    },
    [ctl, view, doc, onPageFailed],
  );
  const onOtherRendered = useCallback((n: number, r: RenderedPage) => ctl.texts.set(n - 1, { frame: r.frame, items: r.items }), [ctl]);
  const onMove = useCallback((id: string, patch: Partial<PdfAnnotation>, sameStep: boolean) => moveAnnotation(ctl, id, patch, sameStep), [ctl]);
  // The keys typed into one note while it is open are one undo step.
  const typedInto = useRef<string | null>(null);
  const setPage = useCallback((n: number) => ctl.setPage(n), [ctl]);

  if (continuous)
    return (
      <ContinuousPages
        doc={doc}
        total={total}
        page={page}
        zoom={zoom}
        rotation={rotation}
        annotations={pdf.annotations}
        hideAnns={hideAnns}
        onPick={setPage}
        onMove={onMove}
        onRendered={onOtherRendered}
      />
    );
  return (
    <div className="vm-pdf-spread">
      <PdfPageView
        doc={doc}
        openError={openError}
        page={page}
        total={total}
        zoom={zoom}
        rotation={rotation}
        title={pdf.metadata.title}
        details
        hideInteractive={inkMode}
        formValues={formValues}
        onFormValue={(id, v) => view.setState((s) => ({ formValues: { ...s.formValues, [id]: v } }))}
        onRendered={onRendered}
        testId="pdf-page"
        canvasRef={ctl.pageCanvas}
      >
        {grid && <div className="vm-pdf-grid" data-testid="pdf-alignment-grid" />}
        <SearchMarks ctl={ctl} rendered={rendered} page={page} rotation={rotation} />
        {loupe && <Loupe onClose={() => view.setState({ loupe: false })} />}
        {measuring && rendered && (
          <MeasureOverlay
            widthPt={rendered.width / zoom}
            heightPt={rendered.height / zoom}
            unit={measureUnit}
            onUnit={(u) => view.setState({ measureUnit: u })}
            onClose={() => view.setState({ measuring: false })}
          />
        )}
        {!hideAnns && (
          <AnnotationOverlay
            annotations={pdf.annotations}
            pageIndex={page - 1}
            rotation={rotation}
            inkMode={inkMode}
            inkColor={inkColor}
            onMove={onMove}
            onInk={(points) => addInk(ctl, points)}
            editingId={editingId}
            onText={(id, text) => {
              setAnnotationText(ctl, id, text, typedInto.current === id);
              typedInto.current = id;
            }}
            onEdit={(id) => {
              typedInto.current = null;
              view.setState({ editingId: id });
            }}
            drawnBox={drawnBox}
            onDrawBox={onDrawBox}
          />
        )}
      </PdfPageView>
      {twoPage && page + 1 <= total && (
        <PdfPageView
          doc={doc}
          openError={openError}
          page={page + 1}
          total={total}
          zoom={zoom}
          rotation={rotation}
          title={pdf.metadata.title}
          details={false}
          hideInteractive={inkMode}
          formValues={formValues}
          onFormValue={() => undefined}
          onRendered={(r) => r && onOtherRendered(page + 1, r)}
          onClick={() => {
            // Letting go of a drag over the text must not count as a click.
            if (window.getSelection()?.isCollapsed !== false) ctl.setPage(page + 1);
          }}
          testId="pdf-page-right"
        />
      )}
      {handle.failure?.kind === "password" && (
        <button type="button" className="vm-btn" data-testid="pdf-password-retry-btn" onClick={() => ctl.session.askAgain()}>
          {t("pdf.passwordRetry")}
        </button>
      )}
    </div>
  );
}
