import { FolderOpen } from "lucide-react";
import { useTranslation } from "react-i18next";
import { AiBridgeDrawer } from "../assistant/AiBridgeDrawer";
import { HomeHub } from "../home/HomeHub";
import { useAppStore } from "../store";
import { DocumentEditor } from "./DocumentEditor";

function DropOverlay() {
  const { t } = useTranslation();
  return (
    <div
      data-testid="drop-overlay"
      style={{
        position: "absolute",
        inset: 12,
        borderRadius: 16,
        border: "2px dashed var(--vm-accent)",
        background: "rgba(14, 103, 133, 0.16)",
        backdropFilter: "blur(6px)",
        display: "flex",
        flexDirection: "column",
        alignItems: "center",
        justifyContent: "center",
        gap: 10,
        pointerEvents: "none",
        color: "var(--vm-accent)",
        fontWeight: 600,
      }}
    >
      <FolderOpen size={36} color="var(--vm-accent)" />
      {t("app.dropToOpen")}
    </div>
  );
}

export function Workspace({ dropping }: { dropping: boolean }) {
  const tab = useAppStore((s) => s.tabs.find((x) => x.id === s.activeTabId));
  const drawerOpen = useAppStore((s) => s.aiDrawerOpen);
  return (
    <main className="vm-workspace" style={{ position: "relative", display: "flex" }}>
      <div style={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column" }}>
        {tab === undefined ? <HomeHub /> : <DocumentEditor key={tab.id} tab={tab} />}
      </div>
      {drawerOpen && <AiBridgeDrawer />}
      {dropping && <DropOverlay />}
    </main>
  );
}
