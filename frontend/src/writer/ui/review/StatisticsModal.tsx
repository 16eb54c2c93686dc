// Counts of the document with readability, speaking time and the most frequent words.
import { useMemo } from "react";
import { BarChart3 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Modal } from "../../../frame/Modal";
import { localeForLanguage } from "../../../i18n";
import type { WriterBlock } from "../../../model";
import type { DocumentStats } from "../../ops/stats";
import { readabilityStats } from "../../review/readability";
import "./review.css";

export interface StatisticsModalProps {
  blocks: WriterBlock[];
  stats: DocumentStats;
  commentsCount: number;
  onClose: () => void;
}

/** Command-Shift-C or Control-Shift-C: the key that opens the statistics dialog and closes it. */
export const isStatisticsKey = (e: { metaKey: boolean; ctrlKey: boolean; shiftKey: boolean; altKey: boolean; key: string }): boolean =>
  (e.metaKey || e.ctrlKey) && e.shiftKey && !e.altKey && e.key.toLowerCase() === "c";

const CLASS_KEY = { easy: "writer.readabilityEasy", moderate: "writer.readabilityModerate", academic: "writer.readabilityAcademic" } as const;

export function StatisticsModal({ blocks, stats, commentsCount, onClose }: StatisticsModalProps) {
  const { t, i18n } = useTranslation();
  const r = useMemo(() => readabilityStats(blocks, stats.words, stats.sentences), [blocks, stats.words, stats.sentences]);
  const locale = localeForLanguage(i18n.language);
  const n = (v: number) => v.toLocaleString(locale);
  const rows: [string, string][] = [
    ["writer.statsPages", n(stats.pages)],
    ["writer.statsParagraphs", n(stats.paragraphs)],
    ["writer.statsSentences", n(stats.sentences)],
    ["writer.statsWords", n(stats.words)],
    ["writer.statsChars", n(stats.chars)],
    ["writer.statsAvgWordsSent", String(r.avgWordsPerSentence)],
    ["writer.statsReadability", t(CLASS_KEY[r.readability])],
    ["writer.comments", n(commentsCount)],
  ];
  const header = (
    <>
      <BarChart3 size={16} />
      <strong>{t("writer.docStats")}</strong>
    </>
  );
  return (
    <Modal
      label={t("writer.docStats")}
      maxWidth={460}
      testId="writer-stats-modal"
      header={header}
      onClose={onClose}
      onDismiss={onClose}
      onKeyDown={(e) => {
        if (!isStatisticsKey(e)) return;
        e.preventDefault();
        onClose();
      }}
    >
      <div className="vm-writer-stats-grid">
        {rows.map(([key, value]) => (
          <div key={key} style={{ display: "contents" }}>
            <span>{t(key)}</span>
            <strong data-testid={`writer-stats-${key.slice("writer.".length)}`}>{value}</strong>
          </div>
        ))}
      </div>
      {r.topKeywords.length > 0 && (
        <div style={{ marginTop: 10 }}>
          <div>{t("writer.statsTopKeywords")}</div>
          <div className="vm-rrow" style={{ gap: 4, flexWrap: "wrap" }} data-testid="writer-stats-keywords">
            {r.topKeywords.map((k) => (
              <span key={k.word} className="vm-badge">
                {k.word} ×{k.count}
              </span>
            ))}
          </div>
        </div>
      )}
      <div style={{ textAlign: "right", marginTop: 10, color: "var(--vm-fg-secondary)" }}>
        {t("writer.readTime", { mins: stats.readMins })} · {t("writer.speakTime", { mins: r.speakingMins })}
      </div>
    </Modal>
  );
}
