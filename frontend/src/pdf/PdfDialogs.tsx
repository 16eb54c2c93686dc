// The dialogs of the page-wide tools: Bates numbers, header and footer, and the sensitive-data scan.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import type { PdfAnnotation, PdfDocumentState } from "../model";
import { appStore } from "../store";
import { Modal } from "../frame/Modal";
import { batesLabel, batesStamps, fillHfTokens, hasPrefix, headerFooterStamps, withoutPrefix, type BatesOptions, type BatesPosition } from "./page_stamps";
import { scanPattern, type ScanHit, type ScanPreset } from "./redact_scan";
import { scanPdf } from "./scan";

export type DialogId = "bates" | "headerFooter" | "autoRedact" | "sigPad";

interface Props {
  open: DialogId | null;
  onClose: () => void;
  pdf: PdfDocumentState;
  bytes: Uint8Array | null;
  total: number;
  author: string;
  onAnnotations: (list: PdfAnnotation[]) => void;
}

const toast = (tone: "success" | "info" | "error", message: string) => appStore.getState().pushToast(tone, message);

export function PdfDialogs(p: Props) {
  if (p.open === "bates") return <BatesDialog {...p} />;
  if (p.open === "headerFooter") return <HeaderFooterDialog {...p} />;
  if (p.open === "autoRedact") return <AutoRedactDialog {...p} />;
  return null;
}

function BatesDialog(p: Props) {
  const { t } = useTranslation();
  const [o, setO] = useState<BatesOptions>({ prefix: "DOC-", suffix: "", startNum: 1, digits: 4, position: "br" });
  const list = p.pdf.annotations;
  const n = Math.max(1, p.total);
  const preview = n === 1 ? batesLabel(o, 0) : `${batesLabel(o, 0)} → ${batesLabel(o, n - 1)}`;
  return (
    <Modal label={t("pdf.batesTitle")} maxWidth={440} testId="pdf-bates-modal" header={<strong>{t("pdf.batesTitle")}</strong>} onClose={p.onClose} onDismiss={p.onClose}
      footer={
        <>
          {hasPrefix(list, "STAMP_BATES:") && (
            <button type="button" className="vm-btn" data-testid="pdf-bates-clear-btn" onClick={() => { p.onAnnotations(withoutPrefix(list, "STAMP_BATES:")); toast("info", t("pdf.batesCleared")); p.onClose(); }}>
              {t("pdf.batesClear")}
            </button>
          )}
          <button type="button" className="vm-btn primary" data-testid="pdf-bates-apply-btn" onClick={() => { p.onAnnotations([...withoutPrefix(list, "STAMP_BATES:"), ...batesStamps(o, n, p.author, new Date())]); toast("success", t("pdf.batesApplied", { count: n })); p.onClose(); }}>
            {t("pdf.batesApply", { count: n })}
          </button>
        </>
      }
    >
      <div className="vm-pdf-form">
        <label>{t("pdf.batesPrefix")}<input className="vm-input" data-testid="pdf-bates-prefix" value={o.prefix} onChange={(e) => setO({ ...o, prefix: e.target.value })} /></label>
        <label>{t("pdf.batesSuffix")}<input className="vm-input" data-testid="pdf-bates-suffix" value={o.suffix} onChange={(e) => setO({ ...o, suffix: e.target.value })} /></label>
        <label>{t("pdf.batesStart")}<input className="vm-input" type="number" min={0} data-testid="pdf-bates-start" value={o.startNum} onChange={(e) => setO({ ...o, startNum: Math.max(0, Math.trunc(Number(e.target.value) || 0)) })} /></label>
        <label>{t("pdf.batesDigits")}
          <select className="vm-select" data-testid="pdf-bates-digits" value={o.digits} onChange={(e) => setO({ ...o, digits: Number(e.target.value) })}>
            {[3, 4, 5, 6, 8].map((d) => <option key={d} value={d}>{d}</option>)}
          </select>
        </label>
        <label>{t("pdf.batesPosition")}
          <select className="vm-select" data-testid="pdf-bates-position" value={o.position} onChange={(e) => setO({ ...o, position: e.target.value as BatesPosition })}>
            <option value="br">{t("pdf.batesPosBR")}</option>
            <option value="bl">{t("pdf.batesPosBL")}</option>
            <option value="tr">{t("pdf.batesPosTR")}</option>
            <option value="tl">{t("pdf.batesPosTL")}</option>
          </select>
        </label>
        <div>{t("pdf.batesPreview")}: <code data-testid="pdf-bates-preview">{preview}</code></div>
      </div>
    </Modal>
  );
}

const HF_FIELDS = ["pdf-hf-header-left", "pdf-hf-header-center", "pdf-hf-header-right", "pdf-hf-footer-left", "pdf-hf-footer-center", "pdf-hf-footer-right"];

function HeaderFooterDialog(p: Props) {
  const { t, i18n } = useTranslation();
  const [zones, setZones] = useState(["{{title}}", "", "{{date}}", "", "{{page}} / {{total}}", ""]);
  const [range, setRange] = useState("");
  const list = p.pdf.annotations;
  const n = Math.max(1, p.total);
  const title = p.pdf.metadata.title;
  const previewDate = new Date().toLocaleDateString(i18n.language === "tr" ? "tr-TR" : "en-US");
  const fill = (z: number) => fillHfTokens(zones[z], { page: 1, total: n, date: previewDate, title }).trim();
  const labels = ["hfLeft", "hfCenter", "hfRight"];
  return (
    <Modal label={t("pdf.hfTitle")} maxWidth={560} testId="pdf-hf-modal" header={<strong>{t("pdf.hfTitle")}</strong>} onClose={p.onClose} onDismiss={p.onClose}
      footer={
        <>
          <button type="button" className="vm-btn" data-testid="pdf-hf-clear-btn" disabled={!hasPrefix(list, "STAMP_HF:")} onClick={() => { p.onAnnotations(withoutPrefix(list, "STAMP_HF:")); toast("info", t("pdf.hfCleared")); p.onClose(); }}>
            {t("pdf.hfClear")}
          </button>
          <button type="button" className="vm-btn primary" data-testid="pdf-hf-apply-btn" disabled={zones.every((z) => z.trim() === "")}
            onClick={() => {
              const made = headerFooterStamps(zones, range, n, { date: new Date().toLocaleDateString("tr-TR"), title }, p.author, new Date());
              p.onAnnotations([...withoutPrefix(list, "STAMP_HF:"), ...made]);
              toast("success", t("pdf.hfApplied", { count: made.length }));
              p.onClose();
            }}>
            {t("app.apply")}
          </button>
        </>
      }
    >
      <div className="vm-pdf-form">
        <div>{t("pdf.hfTokensHint")}: {"{{page}} · {{total}} · {{date}} · {{title}}"}</div>
        {[0, 1].map((row) => (
          <div key={row} className="vm-pdf-hf-row">
            <strong>{t(row === 0 ? "pdf.hfHeaderRow" : "pdf.hfFooterRow")}</strong>
            {[0, 1, 2].map((c) => {
              const z = row * 3 + c;
              return <input key={z} className="vm-input" data-testid={HF_FIELDS[z]} placeholder={t(`pdf.${labels[c]}`)} value={zones[z]} onChange={(e) => setZones(zones.map((v, k) => (k === z ? e.target.value : v)))} />;
            })}
          </div>
        ))}
        <label>{t("pdf.hfPageRange")}<input className="vm-input" data-testid="pdf-hf-range" placeholder={t("pdf.hfPageRangePlaceholder")} value={range} onChange={(e) => setRange(e.target.value)} /></label>
        <div className="vm-pdf-hf-preview" data-testid="pdf-hf-preview">
          <div className="vm-pdf-hf-line"><span>{fill(0)}</span><span>{fill(1)}</span><span>{fill(2)}</span></div>
          <div className="vm-pdf-hf-mid">— PDF P1 —</div>
          <div className="vm-pdf-hf-line"><span>{fill(3)}</span><span>{fill(4)}</span><span>{fill(5)}</span></div>
        </div>
      </div>
    </Modal>
  );
}

const PRESET_LABELS: Record<ScanPreset, string> = { custom: "pdf.autoRedactPresetCustom", email: "pdf.autoRedactPresetEmail", phone: "pdf.autoRedactPresetPhone", tckn: "TCKN", iban: "IBAN" };

function AutoRedactDialog(p: Props) {
  const { t } = useTranslation();
  const [preset, setPreset] = useState<ScanPreset>("custom");
  const [query, setQuery] = useState("");
  const [regex, setRegex] = useState(false);
  const [caseSensitive, setCaseSensitive] = useState(false);
  const [scanning, setScanning] = useState(false);
  const [hits, setHits] = useState<ScanHit[] | null>(null);
  const [error, setError] = useState<string | null>(null);

  const scan = (which: ScanPreset) => {
    const pattern = scanPattern(which, query, regex, caseSensitive);
    setHits(null);
    setError(null);
    if (pattern === null) {
      if (which === "custom" && query.trim() !== "") setError(t("pdf.autoRedactInvalidRegex"));
      return;
    }
    if (!p.bytes) return;
    setScanning(true);
    scanPdf(p.bytes, pattern).then(
      (h) => {
        setHits(h);
        setScanning(false);
      },
      (e: unknown) => {
        setError(e instanceof Error ? e.message : String(e));
        setHits([]);
        setScanning(false);
      },
    );
  };
  const apply = () => {
    if (!hits || hits.length === 0) return;
    const ms = Date.now();
    const made: PdfAnnotation[] = hits.map((h, i) => ({
      id: `redact-${ms}-${i}`,
      pageIndex: h.pageIndex,
      kind: "highlight",
      xNorm: h.xNorm,
      yNorm: h.yNorm,
      widthNorm: h.widthNorm,
      heightNorm: h.heightNorm,
      color: "#000000",
      text: "REDACT",
      imageDataUrl: null,
      points: null,
      author: p.author,
      createdAt: new Date(ms).toISOString(),
    }));
    p.onAnnotations([...p.pdf.annotations, ...made]);
    toast("success", t("pdf.autoRedactDone", { count: made.length }));
    p.onClose();
  };
  return (
    <Modal label={t("pdf.autoRedactTitle")} maxWidth={560} testId="pdf-autoredact-modal" header={<strong>{t("pdf.autoRedactTitle")}</strong>} onClose={p.onClose} onDismiss={p.onClose}
      footer={
        <button type="button" className="vm-btn primary" data-testid="pdf-autoredact-apply-btn" disabled={!hits || hits.length === 0} onClick={apply}>
          {t("pdf.autoRedactApply", { count: hits?.length ?? 0 })}
        </button>
      }
    >
      <div className="vm-pdf-form">
        <div className="vm-pdf-presets">
          {(Object.keys(PRESET_LABELS) as ScanPreset[]).map((id) => (
            <button key={id} type="button" className={`vm-btn ghost${preset === id ? " active" : ""}`} data-testid={`pdf-autoredact-preset-${id}`}
              onClick={() => {
                setPreset(id);
                if (id === "custom") {
                  setHits(null);
                  setError(null);
                } else scan(id);
              }}>
              {PRESET_LABELS[id].startsWith("pdf.") ? t(PRESET_LABELS[id]) : PRESET_LABELS[id]}
            </button>
          ))}
        </div>
        <div className="vm-pdf-hf-row">
          <input className="vm-input" data-testid="pdf-autoredact-query" placeholder={t("pdf.autoRedactPlaceholder")} value={query} onChange={(e) => setQuery(e.target.value)}
            onKeyDown={(e) => { if (e.key === "Enter" && query.trim() !== "" && !scanning) { setPreset("custom"); scan("custom"); } }} />
          <button type="button" className={`vm-btn ghost${regex ? " active" : ""}`} data-testid="pdf-autoredact-regex" aria-pressed={regex} onClick={() => setRegex((v) => !v)}>.*</button>
          <button type="button" className={`vm-btn ghost${caseSensitive ? " active" : ""}`} data-testid="pdf-autoredact-case" aria-pressed={caseSensitive} onClick={() => setCaseSensitive((v) => !v)}>Aa</button>
          <button type="button" className="vm-btn" data-testid="pdf-autoredact-scan-btn" disabled={scanning || query.trim() === ""} onClick={() => { setPreset("custom"); scan("custom"); }}>
            {t("pdf.autoRedactScan")}
          </button>
        </div>
        {error !== null && <div className="vm-pdf-error" data-testid="pdf-autoredact-error">{error}</div>}
        {scanning ? (
          <div>{t("pdf.autoRedactScanning")}</div>
        ) : hits === null ? (
          <div>{t("pdf.autoRedactHint")}</div>
        ) : hits.length === 0 ? (
          error === null && <div data-testid="pdf-autoredact-nohits">{t("pdf.autoRedactNoHits")}</div>
        ) : (
          <div className="vm-pdf-hits">
            {hits.slice(0, 120).map((h, i) => (
              <div key={i} data-testid="pdf-autoredact-hit"><b>P{h.pageIndex + 1}</b> {h.text}</div>
            ))}
          </div>
        )}
        <div className="vm-pdf-tip">{t("pdf.autoRedactFlattenTip")}</div>
      </div>
    </Modal>
  );
}
