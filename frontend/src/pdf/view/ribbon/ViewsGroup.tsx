// Ribbon: zoom steps, the fit-width zoom and the view's quarter turn.
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";
import { Minus, Plus, RotateCw } from "lucide-react";
import { RibbonGroup, RibbonRow } from "../../../ribbon/Ribbon";
import { rotateBy, zoomIn, zoomOut } from "../../ops/view_math";
import type { PdfController } from "../../state/controller";

export function ViewsGroup({ ctl }: { ctl: PdfController }) {
  const { t } = useTranslation();
  const view = ctl.view;
  const zoom = useStore(view, (s) => s.zoom);
  const rotation = useStore(view, (s) => s.rotation);
  return (
    <RibbonGroup label={t("ribbon.views")}>
      <RibbonRow>
        <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-zoom-out-btn" title={t("pdf.zoomOut")} onClick={() => view.setState({ zoom: zoomOut(zoom) })}>
          <Minus size={14} />
        </button>
        <span data-testid="pdf-zoom-label">{Math.round(zoom * 100)}%</span>
        <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-zoom-in-btn" title={t("pdf.zoomIn")} onClick={() => view.setState({ zoom: zoomIn(zoom) })}>
          <Plus size={14} />
        </button>
        <button type="button" className="vm-btn ghost" data-testid="pdf-fit-btn" onClick={() => view.setState({ zoom: 1.15 })}>
          {t("pdf.fitWidth")}
        </button>
        <button type="button" className="vm-btn ghost" data-testid="pdf-rotate-btn" title={`${t("pdf.rotate")} (${rotation}°)`} onClick={() => view.setState((s) => ({ rotation: rotateBy(s.rotation, 90) }))}>
          <RotateCw size={14} />
        </button>
      </RibbonRow>
    </RibbonGroup>
  );
}
