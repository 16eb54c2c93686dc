// The sidebar's annotation list: filters, search, one card per annotation with its page, copy,
// delete, colours and text, and the checklist and exchange-file buttons.
import { useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { PdfAnnotation, PdfDocumentState } from "../../../model";
import { annotationClass, checklistLines, duplicateOf, shownText } from "../../ops/annotations";
import { colourNameKey } from "../../ops/colour_names";
import { exchangeFileName, MAX_EXCHANGE_BYTES, readAnnotationExchangeFile, writeAnnotationExchangeFile } from "../../ops/exchange";
import type { PdfController } from "../../state/controller";
import { writeClipboardText } from "../../../shell/clipboard";

type Filter = "all" | "highlight" | "note" | "stamp" | "redact";
const SWATCHES = ["#fef3c7", "#bbf7d0", "#bae6fd", "#fbcfe8", "#0e6785"];
const HIGHLIGHT_FORM: Record<string, string> = {
  "#fef3c7": "rgba(254, 240, 138, 0.55)",
  "#bbf7d0": "rgba(187, 247, 208, 0.55)",
  "#bae6fd": "rgba(186, 230, 253, 0.55)",
  "#fbcfe8": "rgba(251, 207, 232, 0.55)",
  "#0e6785": "rgba(14, 103, 133, 0.35)",
};

function matchesFilter(a: PdfAnnotation, f: Filter): boolean {
  const cls = annotationClass(a);
  switch (f) {
    case "all":
      return true;
    case "highlight":
      return cls === "highlight";
    case "note":
      return a.kind === "stickyNote";
    case "stamp":
      return a.kind === "stamp" || a.kind === "ink" || a.kind === "signature";
    case "redact":
      return cls === "redaction";
  }
}

function download(text: string, name: string) {
  const url = URL.createObjectURL(new Blob([text], { type: "application/json;charset=utf-8" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), 1000);
}

export function AnnotationList({ ctl, pdf, page, total, onPage }: { ctl: PdfController; pdf: PdfDocumentState; page: number; total: number; onPage: (n: number) => void }) {
  const { t } = useTranslation();
  const [filter, setFilter] = useState<Filter>("all");
  const [annQuery, setAnnQuery] = useState("");
  const jsonInput = useRef<HTMLInputElement>(null);
  const list = pdf.annotations;
  const pageIndex = page - 1;
  const q = annQuery.trim().toLowerCase();
  const shown = list.filter((a) => matchesFilter(a, filter) && (q === "" || `${a.text ?? ""} ${a.kind} ${a.author} p${a.pageIndex + 1}`.toLowerCase().includes(q)));
  const exportable = list.filter((a) => a.kind !== "signature");
  const nonSeal = exportable;
  const now = () => new Date();
  const update = (id: string, patch: Partial<PdfAnnotation>) => ctl.setAnnotations(list.map((a) => (a.id === id ? { ...a, ...patch } : a)));

  const onJson = (file: File | undefined) => {
    if (!file) return;
    if (file.size > MAX_EXCHANGE_BYTES) {
      ctl.toast("error", "pdf.invalidAnnJson");
      return;
    }
    file.text().then(
      (text) => {
        const read = readAnnotationExchangeFile(text, Math.max(0, total - 1));
        if (read === null) ctl.toast("error", "pdf.invalidAnnJson");
        else {
          ctl.setAnnotations([...ctl.doc().annotations, ...read]);
          ctl.toast("success", "pdf.importedAnnJson", { count: read.length });
        }
      },
      () => ctl.toast("error", "pdf.invalidAnnJson"),
    );
  };
  const active = (on: boolean) => `vm-btn ghost${on ? " active" : ""}`;

  return (
      <div className="vm-pdf-ann-list" data-testid="pdf-ann-list">
        <div className="vm-pdf-ann-head">
          <strong>
            {t("pdf.annotations")} ({shown.length}
            {filter !== "all" ? `/${list.length}` : ""})
          </strong>
          <button
            type="button"
            className="vm-btn ghost"
            data-testid="pdf-copy-ann-btn"
            title={t("pdf.copyAnnChecklist")}
            disabled={shown.length === 0}
            onClick={() =>
              void writeClipboardText(checklistLines(shown)).then(
                () => ctl.toast("success", "pdf.copiedAnnChecklist", { count: shown.length }),
                (e: unknown) => ctl.notify("error", e instanceof Error ? e.message : String(e)),
              )
            }
          >
            ☑
          </button>
          <button
            type="button"
            className="vm-btn ghost"
            data-testid="pdf-export-ann-json-btn"
            title={t("pdf.exportAnnJson")}
            disabled={exportable.length === 0}
            onClick={() => {
              download(writeAnnotationExchangeFile(list, pdf.metadata.title), exchangeFileName(pdf.metadata.title));
              ctl.toast("success", "pdf.exportedAnnJson", { count: exportable.length });
            }}
          >
            JSON
          </button>
          <button type="button" className="vm-btn ghost" data-testid="pdf-import-ann-json-btn" title={t("pdf.importAnnJson")} onClick={() => jsonInput.current?.click()}>
            ⤒
          </button>
          <input ref={jsonInput} type="file" hidden accept="application/json,.json" data-testid="pdf-import-ann-json-input" onChange={(e) => { onJson(e.target.files?.[0]); e.target.value = ""; }} />
          <button
            type="button"
            className="vm-btn ghost danger"
            data-testid="pdf-clear-all-ann-btn"
            disabled={nonSeal.length === 0}
            onClick={() => {
              ctl.setAnnotations(list.filter((a) => a.kind === "signature"));
              ctl.toast("info", "pdf.clearedAllDocAnn", { count: nonSeal.length });
            }}
          >
            {t("pdf.clearAllDocAnn")}
          </button>
        </div>
        {list.length > 0 && (
          <>
            <div className="vm-pdf-ann-filters">
              {(["all", "highlight", "note", "stamp", "redact"] as const).map((f) => (
                <button key={f} type="button" className={active(filter === f)} data-testid={`pdf-ann-filter-${f}`} onClick={() => setFilter(f)}>
                  {t(`pdf.filter${f === "all" ? "All" : f === "highlight" ? "Highlight" : f === "note" ? "Note" : f === "stamp" ? "Stamp" : "Redact"}`)}
                </button>
              ))}
            </div>
            <input className="vm-input" data-testid="pdf-ann-search-input" placeholder={t("pdf.annSearchPlaceholder")} value={annQuery} onChange={(e) => setAnnQuery(e.target.value)} />
          </>
        )}
        {shown.map((a) => {
          const cls = annotationClass(a);
          const editable = a.kind === "stickyNote" || cls === "textBox" || cls === "headerFooter";
          const colourable = ["highlight", "stickyNote", "ink", "textStamp", "textBox", "headerFooter"].includes(cls);
          return (
            <div key={a.id} className="vm-pdf-ann-card" data-testid="pdf-ann-card" data-ann-id={a.id}>
              <div className="vm-pdf-ann-card-head">
                <button type="button" className="vm-btn ghost" onClick={() => onPage(a.pageIndex + 1)}>
                  {cls === "redaction" ? t("pdf.redactBadge") : t(`pdf.kind_${cls}`)} · P{a.pageIndex + 1}
                </button>
                {a.kind !== "signature" && (
                  <button type="button" className="vm-btn ghost" data-testid="pdf-ann-dup-btn" title={t("pdf.duplicateAnn")} onClick={() => ctl.addAnnotation(duplicateOf(a, pageIndex, now()))}>
                    ⧉
                  </button>
                )}
                <button type="button" className="vm-btn ghost" data-testid="pdf-ann-delete-btn" title={t("pdf.deleteAnnotation")} onClick={() => ctl.setAnnotations(list.filter((x) => x.id !== a.id))}>
                  ×
                </button>
              </div>
              {colourable && (
                <div className="vm-pdf-ann-swatches">
                  {SWATCHES.map((c) => (
                    <button key={c} type="button" className="vm-pdf-swatch" data-testid="pdf-ann-color-swatch" style={{ background: c }} aria-label={t(colourNameKey(c)!)} title={t(colourNameKey(c)!)} onClick={() => update(a.id, { color: a.kind === "highlight" ? HIGHLIGHT_FORM[c] : c })} />
                  ))}
                </div>
              )}
              {editable ? (
                <textarea className="vm-input" rows={2} data-testid="pdf-ann-text-input" value={a.text ?? ""} onChange={(e) => update(a.id, { text: e.target.value })} />
              ) : (
                <div className="vm-pdf-ann-card-text">{cls === "imageStamp" ? t("pdf.imageStamp") : shownText(a)}</div>
              )}
            </div>
          );
        })}
      </div>
  );
}
