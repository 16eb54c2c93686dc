// A read-only second view of the document above the page; its headings jump the editor there.
import { memo } from "react";
import { X } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { WriterBlock, WriterDocument } from "../../../model";
import { splitBlockText } from "../../review/split_text";
import "./review.css";

export interface SplitViewProps {
  doc: WriterDocument;
  onJumpBlock: (index: number) => void;
  onClose: () => void;
}

const HEADING_PT = [16, 14.5, 13.5];

export const SplitView = memo(function SplitView({ doc, onJumpBlock, onClose }: SplitViewProps) {
  const { t } = useTranslation();
  return (
    <div className="vm-writer-split" data-testid="writer-split-view">
      <div className="vm-writer-side-head" style={{ padding: "4px 10px", borderBottom: "1px solid var(--vm-border)" }}>
        <strong style={{ flex: 1 }}>{t("writer.splitViewTitle")}</strong>
        <button type="button" className="vm-btn ghost icon-only" data-testid="writer-split-close-btn" title={t("app.close")} onClick={onClose}>
          <X size={13} />
        </button>
      </div>
      <div className="vm-writer-split-body">
        <div className="vm-writer-split-inner">
          {doc.blocks.map((block, i) => (
            <SplitBlock key={i} block={block} index={i} onJumpBlock={onJumpBlock} />
          ))}
        </div>
      </div>
    </div>
  );
});

/** One block of the pane; redrawn only when that block changes. */
const SplitBlock = memo(function SplitBlock({ block, index, onJumpBlock }: { block: WriterBlock; index: number; onJumpBlock: (index: number) => void }) {
  if (block.type === "horizontalRule") return <hr />;
  const text = splitBlockText(block);
  if (text === "") return null;
  if (block.type === "heading")
    return (
      <button type="button" className="vm-writer-split-heading" style={{ fontSize: `${HEADING_PT[Math.min(block.level, 3) - 1] ?? 13.5}pt` }} onClick={() => onJumpBlock(index)}>
        {text}
      </button>
    );
  if (block.type === "codeBlock" || block.type === "table") return <pre>{text}</pre>;
  return <p>{text}</p>;
});
