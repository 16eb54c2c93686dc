// Page-by-page comparison of this PDF's text with a baseline: another PDF or pasted text.
import { useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { appStore } from "../../store";
import { Modal } from "../../frame/Modal";
import { decodeBase64, extractPageTexts } from "../render/renderer";
import type { PdfSession } from "../render/session";
import { hasPdfHeader } from "../ops/organizer_logic";
import { failureKey, OpenFailure } from "../ops/open_errors";
import { diffPageTexts, formatCompareReport, splitPastedPages } from "../ops/text_reports";
import { writeClipboardText } from "../../shell/clipboard";

interface Props {
  title: string;
  pdfBase64: string;
  /** The view's page texts when already loaded. */
  pageTexts: string[] | null;
  session: PdfSession;
  onClose: () => void;
}

export function ComparePdfDialog({ title, pdfBase64, pageTexts, session, onClose }: Props) {
  const { t } = useTranslation();
  const [current, setCurrent] = useState<string[]>(pageTexts ?? []);
  const [file, setFile] = useState<{ name: string; pages: string[] } | null>(null);
  const [pasted, setPasted] = useState("");
  const [readError, setReadError] = useState<string | null>(null);
  const input = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (pageTexts !== null) return;
    let live = true;
    Promise.resolve()
      .then(() => extractPageTexts(session, decodeBase64(pdfBase64)))
      .then(
        (texts) => live && setCurrent(texts),
        () => live && setCurrent([]),
      );
    return () => {
      live = false;
    };
  }, [pageTexts, pdfBase64]);

  const baseline = file?.pages ?? (pasted.trim() !== "" ? splitPastedPages(pasted) : null);
  const result = useMemo(() => (baseline === null ? null : diffPageTexts(baseline, current)), [baseline, current]);

  const pick = async (f: File) => {
    setPasted("");
    setReadError(null);
    try {
      const bytes = new Uint8Array(await f.arrayBuffer());
      if (!hasPdfHeader(bytes)) throw new OpenFailure("damaged");
      setFile({ name: f.name, pages: await extractPageTexts(session, bytes) });
    } catch (e) {
      setFile(null);
      // The reason that applies: a password, damage, or what the reader said.
      const failure = OpenFailure.from(e);
      setReadError(t(failureKey(failure.kind), { detail: failure.message }));
    }
  };

  const copyReport = () => {
    if (result === null) return;
    const report = formatCompareReport(title || "PDF", file?.name ?? t("pdf.compareBaseline"), result);
    void writeClipboardText(report).then(
      () => appStore.getState().pushToast("success", t("pdf.compareCopied")),
      () => undefined,
    );
  };

  return (
    <Modal label={t("pdf.compareTitle")} maxWidth={720} testId="pdf-compare-modal" header={<strong>{t("pdf.compareTitle")}</strong>} onClose={onClose} onDismiss={onClose}
      footer={
        <button type="button" className="vm-btn" data-testid="pdf-compare-copy-btn" disabled={result === null} onClick={copyReport}>
          {t("pdf.compareCopyReport")}
        </button>
      }
    >
      <div className="vm-pdf-form">
        <button type="button" className="vm-btn" data-testid="pdf-compare-pick-btn" onClick={() => input.current?.click()}>
          {file?.name ?? t("pdf.comparePickFile")}
        </button>
        <input ref={input} type="file" hidden accept="application/pdf,.pdf" data-testid="pdf-compare-file-input" onChange={(e) => { const f = e.target.files?.[0]; e.target.value = ""; if (f) void pick(f); }} />
        {readError !== null && <div className="vm-pdf-error" data-testid="pdf-compare-error">{t("pdf.compareReadError", { reason: readError })}</div>}
        <textarea
          className="vm-input"
          rows={4}
          data-testid="pdf-compare-paste-input"
          placeholder={t("pdf.comparePastePlaceholder")}
          value={pasted}
          onChange={(e) => {
            setPasted(e.target.value);
            setFile(null);
          }}
        />
        {result !== null && (
          <div data-testid="pdf-compare-summary">
            {t("pdf.compareSummary", { changed: result.changedPages, added: result.totalAdded, removed: result.totalRemoved })}
          </div>
        )}
        <div className="vm-pdf-compare-list" data-testid="pdf-compare-diff-list">
          {result === null ? (
            <div>{t("pdf.compareEmptyHint")}</div>
          ) : result.changedPages === 0 ? (
            <div>{t("pdf.compareIdentical")}</div>
          ) : (
            result.pages
              .filter((p) => p.status !== "same")
              .map((p) => (
                <div key={p.page} data-testid="pdf-compare-page">
                  <b>{`${t("pdf.pages")} ${p.page} · ${p.status.toUpperCase()}`}</b>
                  {p.removedLines.map((s, i) => (
                    <div key={`r${i}`} className="vm-pdf-diff-removed">{`− ${s}`}</div>
                  ))}
                  {p.addedLines.map((s, i) => (
                    <div key={`a${i}`} className="vm-pdf-diff-added">{`+ ${s}`}</div>
                  ))}
                </div>
              ))
          )}
        </div>
      </div>
    </Modal>
  );
}
