// The links, tables and images of the document: jump to one, remove all links, open a table as a sheet.
import { useTranslation } from "react-i18next";
import type { WriterBlock } from "../../../model";
import { Modal } from "../../../frame/Modal";
import { collectObjects } from "../objects";

interface Props {
  blocks: readonly WriterBlock[];
  onJumpBlock: (index: number) => void;
  onOpenTableInCalc: (index: number) => void;
  onUnlinkAll: () => void;
  onClose: () => void;
}

export function ObjectsModal({ blocks, onJumpBlock, onOpenTableInCalc, onUnlinkAll, onClose }: Props) {
  const { t } = useTranslation();
  const { links, tables, images } = collectObjects(blocks);
  const jump = (index: number) => {
    onJumpBlock(index);
    onClose();
  };
  const empty = <p style={{ color: "var(--vm-fg-muted)", margin: "4px 0" }}>{t("writer.objectsEmpty")}</p>;
  return (
    <Modal label={t("writer.objectsTitle")} maxWidth={600} testId="writer-objects-modal" header={<strong>{t("writer.objectsTitle")}</strong>} onClose={onClose} onDismiss={onClose}>
      <section data-testid="writer-objects-links">
        <div style={{ display: "flex", alignItems: "center", gap: 8 }}>
          <h4 style={{ margin: "4px 0", flex: 1 }}>
            {t("writer.objectsLinks")} ({links.length})
          </h4>
          {links.length > 0 && (
            <button
              type="button"
              className="vm-btn danger"
              data-testid="writer-objects-unlink-all-btn"
              onClick={() => {
                onUnlinkAll();
                onClose();
              }}
            >
              {t("writer.unlinkAll")}
            </button>
          )}
        </div>
        {links.length === 0 && empty}
        {links.map((l) => (
          <button key={l.id} type="button" className="vm-btn ghost vm-writer-objects-item" data-testid="writer-objects-link-row" onClick={() => jump(l.blockIndex)}>
            {l.suspect && <span className="vm-badge danger">!</span>}
            <span>{l.text}</span>
            <span style={{ color: "var(--vm-fg-muted)" }}> — {l.href}</span>
          </button>
        ))}
      </section>
      <section>
        <h4 style={{ margin: "8px 0 4px" }}>
          {t("writer.objectsTables")} ({tables.length})
        </h4>
        {tables.length === 0 && empty}
        {tables.map((tb, i) => (
          <div key={tb.id} style={{ display: "flex", gap: 6 }}>
            <button type="button" className="vm-btn ghost vm-writer-objects-item" data-testid="writer-objects-table-row" onClick={() => jump(tb.blockIndex)}>
              #{i + 1} · {tb.rows}×{tb.columns}
              {tb.preview !== "" && ` — ${tb.preview}`} →
            </button>
            <button
              type="button"
              className="vm-btn"
              data-testid="writer-objects-to-calc-btn"
              onClick={() => {
                onOpenTableInCalc(tb.blockIndex);
                onClose();
              }}
            >
              {t("writer.tableToCalc")}
            </button>
          </div>
        ))}
      </section>
      <section>
        <h4 style={{ margin: "8px 0 4px" }}>
          {t("writer.objectsImages")} ({images.length})
        </h4>
        {images.length === 0 && empty}
        {images.map((im) => (
          <button key={im.id} type="button" className="vm-btn ghost vm-writer-objects-item" onClick={() => jump(im.blockIndex)}>
            {im.label} ({im.width} pt) →
          </button>
        ))}
      </section>
    </Modal>
  );
}
