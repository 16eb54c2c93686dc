// The sidebar's tool row: page-wide stamps, conversions, reading modes, layouts, marks and the
// custom stamp.
import { useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";
import { useShallow } from "zustand/react/shallow";
import type { PdfDocumentState } from "../../../model";
import { imageStamp } from "../../ops/annotations";
import { hasPrefix, pageNumberStamps, watermarkStamps, withoutPrefix } from "../../ops/page_stamps";
import { rotateBy } from "../../ops/view_math";
import type { PdfController } from "../../state/controller";
import { toggleStar } from "../../state/keys";
import { viewModes, type DialogId } from "../../state/view_store";
import { addFormMark, addStamp } from "../../tools/annotate";
import { flatten } from "../../tools/flatten";
import { exportTxt } from "../../tools/page_texts";

export function ToolRow({ ctl, pdf }: { ctl: PdfController; pdf: PdfDocumentState }) {
  const { t, i18n } = useTranslation();
  const view = ctl.view;
  const s = useStore(
    view,
    useShallow((v) => ({ page: v.page, total: v.total, flattening: v.flattening, nightRead: v.nightRead, sepiaRead: v.sepiaRead, twoPage: v.twoPage, continuous: v.continuous, grid: v.grid, measuring: v.measuring, loupe: v.loupe, hideAnns: v.hideAnns, starred: v.starred })),
  );
  const [customStamp, setCustomStamp] = useState("");
  const imageInput = useRef<HTMLInputElement>(null);
  const list = pdf.annotations;
  const pageIndex = s.page - 1;
  const locale = i18n.language === "tr" ? "tr-TR" : "en-US";
  const now = () => new Date();

  const applyWatermark = (label: string) => {
    const rest = withoutPrefix(list, "STAMP_WM:");
    if (label === "") {
      ctl.setAnnotations(rest);
      ctl.toast("info", "pdf.watermarkCleared");
      return;
    }
    ctl.setAnnotations([...rest, ...watermarkStamps(label, s.total, now())]);
    ctl.toast("success", "pdf.watermarkApplied", { label, count: s.total });
  };
  const togglePageNumbers = () => {
    if (hasPrefix(list, "STAMP_PNUM:")) {
      ctl.setAnnotations(withoutPrefix(list, "STAMP_PNUM:"));
      ctl.toast("info", "pdf.pageNumbersCleared");
    } else {
      ctl.setAnnotations([...list, ...pageNumberStamps(s.total, now())]);
      ctl.toast("success", "pdf.pageNumbersApplied", { count: s.total });
    }
  };
  const addCustom = () => {
    const label = customStamp.trim().toLocaleUpperCase(locale);
    if (label === "") return;
    addStamp(ctl, label, "#0e6785");
    setCustomStamp("");
  };
  const onImage = (file: File | undefined) => {
    if (!file || !/^image\/(png|jpeg|webp)$/.test(file.type)) return;
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result !== "string") return;
      ctl.addAnnotation(imageStamp(reader.result, pageIndex, now()));
      ctl.toast("success", "pdf.imageStampAdded");
    };
    reader.readAsDataURL(file);
  };
  const active = (on: boolean) => `vm-btn ghost${on ? " active" : ""}`;
  const open = (dialog: DialogId) => view.setState({ dialog });

  return (
    <div className="vm-pdf-tools">
      <select className="vm-select" data-testid="pdf-watermark-all-select" value="" onChange={(e) => e.target.value !== "" && applyWatermark(e.target.value === "\u0000" ? "" : e.target.value)}>
        <option value="">{t("pdf.watermarkAll")}…</option>
        <option value={t("pdf.stampDraft")}>{t("pdf.stampDraft")}</option>
        <option value={t("pdf.stampConfidential")}>{t("pdf.stampConfidential")}</option>
        <option value={t("pdf.stampCopy")}>{t("pdf.stampCopy")}</option>
        <option value={"\u0000"}>{t("pdf.watermarkClear")}</option>
      </select>
      <button type="button" className={active(hasPrefix(list, "STAMP_PNUM:"))} data-testid="pdf-page-numbers-btn" title={t("pdf.pageNumbersHint")} onClick={togglePageNumbers}>
        {t("pdf.pageNumbers")}
      </button>
      <button type="button" className={active(hasPrefix(list, "STAMP_BATES:"))} data-testid="pdf-bates-btn" title={t("pdf.batesTitle")} onClick={() => open("bates")}>
        Bates
      </button>
      <button type="button" className="vm-btn ghost" data-testid="pdf-autoredact-btn" title={t("pdf.autoRedactTitle")} onClick={() => open("autoRedact")}>
        {t("pdf.autoRedactBtn")}
      </button>
      <button type="button" className={active(hasPrefix(list, "STAMP_HF:"))} data-testid="pdf-hf-btn" title={t("pdf.hfTitle")} onClick={() => open("headerFooter")}>
        {t("pdf.hfBtn")}
      </button>
      <button type="button" className="vm-btn ghost" data-testid="pdf-crop-btn" title={t("pdf.cropTitle")} onClick={() => open("crop")}>
        {t("pdf.cropBtn")}
      </button>
      <button type="button" className="vm-btn ghost" data-testid="pdf-export-txt-btn" title={t("pdf.exportTxtHint")} onClick={() => void exportTxt(ctl)}>
        TXT
      </button>
      <button type="button" className={active(s.flattening)} data-testid="pdf-flatten-pdf-btn" title={t("pdf.flattenPdfHint")} disabled={s.flattening} onClick={() => void flatten(ctl)}>
        {t("pdf.flattenPdf")}
      </button>
      <button type="button" className="vm-btn ghost" data-testid="pdf-add-image-btn" title={t("pdf.imageStampHint")} onClick={() => imageInput.current?.click()}>
        {t("pdf.imageStamp")}
      </button>
      <input
        ref={imageInput}
        type="file"
        hidden
        accept="image/png,image/jpeg,image/webp"
        data-testid="pdf-add-image-input"
        onChange={(e) => {
          onImage(e.target.files?.[0]);
          e.target.value = "";
        }}
      />
      <button type="button" className="vm-btn ghost" data-testid="pdf-info-btn" onClick={() => open("info")}>
        {t("pdf.infoBtn")}
      </button>
      <button type="button" className="vm-btn ghost" data-testid="pdf-compare-btn" title={t("pdf.compareTitle")} onClick={() => open("compare")}>
        {t("pdf.compareBtn")}
      </button>
      <button type="button" className="vm-btn ghost" data-testid="pdf-date-stamp-btn" title={t("pdf.dateStampHint")} onClick={() => addStamp(ctl, new Date().toLocaleDateString(locale), "#0e6785")}>
        {t("pdf.dateStamp")}
      </button>
      <button type="button" className={active(s.nightRead)} data-testid="pdf-night-mode-btn" title={t("pdf.nightReadHint")} onClick={() => view.setState(viewModes.night(view.getState()))}>
        {t("pdf.nightRead")}
      </button>
      <button type="button" className={active(s.sepiaRead)} data-testid="pdf-sepia-mode-btn" title={t("pdf.sepiaReadHint")} onClick={() => view.setState(viewModes.sepia(view.getState()))}>
        {t("pdf.sepiaRead")}
      </button>
      <button type="button" className="vm-btn ghost" data-testid="pdf-draw-sig-btn" onClick={() => open("sigPad")}>
        {t("pdf.sigPadBtn")}
      </button>
      <button type="button" className={active(s.twoPage)} data-testid="pdf-two-page-btn" title={t("pdf.twoPageHint")} onClick={() => view.setState(viewModes.twoPage(view.getState()))}>
        {t("pdf.twoPage")}
      </button>
      <button type="button" className={active(s.continuous)} data-testid="pdf-continuous-btn" title={t("pdf.continuousModeHint")} onClick={() => view.setState(viewModes.continuous(view.getState()))}>
        {t("pdf.continuousMode")}
      </button>
      <button type="button" className={active(s.grid)} data-testid="pdf-grid-toggle" title={t("pdf.gridOverlayHint")} onClick={() => view.setState({ grid: !s.grid })}>
        {t("pdf.gridOverlay")}
      </button>
      <button type="button" className={active(s.measuring)} data-testid="pdf-measure-btn" title={t("pdf.measureToolHint")} onClick={() => view.setState(viewModes.measure(view.getState()))}>
        {t("pdf.measureTool")}
      </button>
      <button type="button" className={active(s.loupe)} data-testid="pdf-loupe-btn" title={t("pdf.loupeToolHint")} onClick={() => view.setState(viewModes.loupe(view.getState()))}>
        {t("pdf.loupeTool")}
      </button>
      <button type="button" className="vm-btn ghost" data-testid="pdf-rotate-ccw-btn" title={t("pdf.rotateCcwHint")} onClick={() => view.setState({ rotation: rotateBy(view.getState().rotation, 270) })}>
        {t("pdf.rotateCcw")}
      </button>
      <button type="button" className={active(s.hideAnns)} data-testid="pdf-hide-anns-toggle" title={t("pdf.hideAnnsHint")} onClick={() => view.setState({ hideAnns: !s.hideAnns })}>
        {s.hideAnns ? t("pdf.showAnns") : t("pdf.hideAnns")}
      </button>
      <button
        type="button"
        className="vm-btn ghost"
        data-testid="pdf-clear-page-ann-btn"
        title={t("pdf.clearPageAnnHint")}
        disabled={!list.some((a) => a.pageIndex === pageIndex && a.kind !== "signature")}
        onClick={() => {
          const keep = list.filter((a) => a.pageIndex !== pageIndex || a.kind === "signature");
          ctl.setAnnotations(keep);
          ctl.toast("info", "pdf.clearedPageAnn", { count: list.length - keep.length, page: s.page });
        }}
      >
        {t("pdf.clearPageAnn")}
      </button>
      <button type="button" className={active(s.starred.has(s.page))} data-testid="pdf-star-page-btn" title={t("pdf.starPageHint")} onClick={() => toggleStar(ctl)}>
        ★ {s.starred.has(s.page) ? t("pdf.starredPage") : t("pdf.starPage")}
      </button>
      <button type="button" className="vm-btn ghost" data-testid="pdf-stamp-check-btn" title={t("pdf.checkMarkHint")} onClick={() => addFormMark(ctl, "✓")}>
        ✓
      </button>
      <button type="button" className="vm-btn ghost" data-testid="pdf-stamp-cross-btn" title={t("pdf.crossMarkHint")} onClick={() => addFormMark(ctl, "✗")}>
        ✗
      </button>
      <input className="vm-input" data-testid="pdf-custom-stamp-input" placeholder={t("pdf.customStampPlaceholder")} value={customStamp} onChange={(e) => setCustomStamp(e.target.value)} onKeyDown={(e) => e.key === "Enter" && addCustom()} />
      <button type="button" className="vm-btn ghost" data-testid="pdf-custom-stamp-btn" disabled={customStamp.trim() === ""} onClick={addCustom}>
        {t("pdf.customStampAdd")}
      </button>
    </div>
  );
}
