// Stands in for an editor whose component has not landed yet: shows what the tab holds.
import { FileText } from "lucide-react";
import { snapshotSummary, type DocumentTab } from "../store";

export function EditorPlaceholder({ tab }: { tab: DocumentTab }) {
  return (
    <section className="vm-editor-host" data-testid="document" data-kind={tab.kind}>
      <div className="vm-home-inner" style={{ padding: 32, display: "flex", flexDirection: "column", gap: 8 }}>
        <h2 style={{ display: "flex", alignItems: "center", gap: 8, margin: 0 }}>
          <FileText size={18} />
          {tab.title}
        </h2>
        <div data-testid="document-summary" style={{ color: "var(--vm-fg-muted)" }}>
          {snapshotSummary(tab.document)}
        </div>
      </div>
    </section>
  );
}
