// The pages: the current one (with the page to its right in the two-page layout) and its tools'
// overlays, or the scrolling column.
import { useCallback } from "react";
import { useStore } from "zustand";
import type { PdfDocumentState } from "../../model";
import type { RenderedPage } from "../render/page_render";
import type { PdfHandle } from "../render/use_pdf_document";
import type { PdfController } from "../state/controller";
import { addInk, moveAnnotation } from "../tools/annotate";
import { Loupe } from "../tools/Loupe";
import { MeasureOverlay } from "../tools/MeasureOverlay";
import { AnnotationOverlay } from "./AnnotationOverlay";
import { ContinuousPages } from "./ContinuousPages";
import { PdfPageView } from "./PdfPageView";

interface Props {
  ctl: PdfController;
  pdf: PdfDocumentState;
  handle: PdfHandle;
  /** A page that could not be drawn, with the reason. */
  onPageFailed: (page: number, reason: string) => void;
}

export function PageArea({ ctl, pdf, handle, onPageFailed }: Props) {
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
  const doc = handle.doc;

  const onRendered = useCallback(
    (r: RenderedPage | null, error: string | null) => {
      view.setState({ rendered: r, paintedDoc: doc });
      if (error !== null && doc !== null) onPageFailed(view.getState().page, error);
    },
    [view, doc, onPageFailed],
  );
  const setPage = useCallback((n: number) => ctl.setPage(n), [ctl]);

  if (continuous) return <ContinuousPages doc={doc} total={total} page={page} zoom={zoom} rotation={rotation} onPick={setPage} />;
  return (
    <div className="vm-pdf-spread">
      <PdfPageView
        doc={doc}
        openError={handle.error}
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
            onMove={(id, patch) => moveAnnotation(ctl, id, patch)}
            onInk={(points) => addInk(ctl, points)}
          />
        )}
      </PdfPageView>
      {twoPage && page + 1 <= total && (
        <PdfPageView
          doc={doc}
          openError={handle.error}
          page={page + 1}
          total={total}
          zoom={zoom}
          rotation={rotation}
          title={pdf.metadata.title}
          details={false}
          hideInteractive
          formValues={formValues}
          onFormValue={() => undefined}
          onRendered={() => undefined}
          onClick={() => ctl.setPage(page + 1)}
          testId="pdf-page-right"
        />
      )}
    </div>
  );
}
