// Compares the open document with another text tab or pasted text, line by line, and opens the
// differences as a redline report.
import { useMemo, useState } from "react";
import { FileDiff } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Modal } from "../../../frame/Modal";
import type { WriterDocument } from "../../../model";
import { diffCounts, diffLines, documentLines, pastedLines } from "../../review/diff";
import { buildRedlineReport } from "../../review/redline";
import "./review.css";

export interface WriterTabSource {
  id: string;
  title: string;
  document: WriterDocument;
}

export interface CompareModalProps {
  currentTitle: string;
  currentDoc: WriterDocument;
  otherWriterTabs: WriterTabSource[];
  onOpenRedlineDoc: (doc: WriterDocument) => void;
  onClose: () => void;
}

const PASTE = "__paste__";
/** Long comparisons show their first lines; the report carries all of them. */
const SHOWN_LINES = 2000;

export function CompareModal({ currentTitle, currentDoc, otherWriterTabs, onOpenRedlineDoc, onClose }: CompareModalProps) {
  const { t } = useTranslation();
  const [source, setSource] = useState(otherWriterTabs[0]?.id ?? PASTE);
  const [pasted, setPasted] = useState("");
  const other = otherWriterTabs.find((o) => o.id === source);
  const otherBlocks = source === PASTE ? null : (other?.document.blocks ?? []);

  const currentLines = useMemo(() => documentLines(currentDoc.blocks), [currentDoc.blocks]);
  const baseLines = useMemo(() => (otherBlocks === null ? pastedLines(pasted) : documentLines(otherBlocks)), [otherBlocks, pasted]);
  const entries = useMemo(() => diffLines(baseLines, currentLines), [baseLines, currentLines]);
  const counts = diffCounts(entries);

  const baselineTitle = source === PASTE ? t("writer.comparePasteOption") : (other?.title ?? "");
  const header = (
    <>
      <FileDiff size={16} />
      <strong>{t("writer.compareTitle")}</strong>
    </>
  );
  const footer = (
    <>
      <button type="button" className="vm-btn" onClick={onClose}>
        {t("app.cancel")}
      </button>
      <button
        type="button"
        className="vm-btn primary"
        data-testid="writer-compare-open-doc-btn"
        disabled={entries.length === 0}
        onClick={() => {
          onOpenRedlineDoc(buildRedlineReport(currentTitle, baselineTitle, entries));
          onClose();
        }}
      >
        {t("writer.compareOpenDoc")}
      </button>
    </>
  );

  return (
    <Modal label={t("writer.compareTitle")} maxWidth={720} testId="writer-compare-modal" header={header} onClose={onClose} onDismiss={onClose} footer={footer}>
      <label className="vm-rrow" style={{ gap: 8 }}>
        <span>{t("writer.compareSource")}:</span>
        <select className="vm-select" data-testid="writer-compare-source" value={source} onChange={(e) => setSource(e.target.value)}>
          {otherWriterTabs.map((o) => (
            <option key={o.id} value={o.id}>
              {o.title}
            </option>
          ))}
          <option value={PASTE}>{t("writer.comparePasteOption")}</option>
        </select>
      </label>
      {source === PASTE && (
        <textarea
          className="vm-input"
          rows={4}
          style={{ width: "100%", marginTop: 8 }}
          data-testid="writer-compare-paste-input"
          placeholder={t("writer.comparePastePlaceholder")}
          value={pasted}
          onChange={(e) => setPasted(e.target.value)}
        />
      )}
      <div className="vm-rrow" style={{ gap: 6, margin: "8px 0" }}>
        <span className="vm-badge success" data-testid="writer-compare-added">+{counts.added} {t("writer.compareAdded")}</span>
        <span className="vm-badge danger" data-testid="writer-compare-removed">−{counts.removed} {t("writer.compareRemoved")}</span>
        <span className="vm-badge" data-testid="writer-compare-unchanged">{counts.unchanged} {t("writer.compareUnchanged")}</span>
      </div>
      <div className="vm-writer-review-list" data-testid="writer-compare-diff-list">
        {entries.length === 0 ? (
          <p className="vm-writer-side-empty">{t("writer.compareEmpty")}</p>
        ) : (
          entries.slice(0, SHOWN_LINES).map((e) => (
            <div key={e.id} className={`vm-writer-diff-line${e.kind === "add" ? " vm-writer-diff-add" : e.kind === "del" ? " vm-writer-diff-del" : ""}`}>
              <b>{e.kind === "add" ? "+" : e.kind === "del" ? "−" : " "}</b>
              <span>{e.text}</span>
            </div>
          ))
        )}
      </div>
    </Modal>
  );
}
