import { useTranslation } from "react-i18next";
import type { SuiteBridgeStatus } from "../model";
import { useAppStore } from "../store";

const COMPANIONS: readonly { app: string; desc: string; flag: keyof SuiteBridgeStatus }[] = [
  { app: "Tabrix", desc: "100K+ SQL & Pivot", flag: "tabrixAvailable" },
  { app: "Paglio", desc: "Vision OCR & Diff", flag: "paglioAvailable" },
  { app: "Pintrova", desc: "Mermaid & Diagrams", flag: "pintrovaAvailable" },
];

export function CompanionButtons() {
  const { t } = useTranslation();
  const status = useAppStore((s) => s.bridgeStatus);
  const openCompanion = useAppStore((s) => s.openCompanion);
  return (
    <div className="vm-card" style={{ cursor: "default", gap: 6 }}>
      <div className="vm-card-title">{t("bridges.companionApps")}</div>
      {COMPANIONS.map(({ app, desc, flag }) => {
        const present = status?.[flag] === true;
        return (
          <button
            key={app}
            type="button"
            className="vm-btn"
            data-testid={`companion-${app.toLowerCase()}-btn`}
            style={{ height: 36, justifyContent: "space-between" }}
            onClick={() => void openCompanion(app)}
          >
            <span style={{ display: "flex", gap: 6, alignItems: "baseline" }}>
              <b>{app}</b>
              <span style={{ fontSize: 11, color: "var(--vm-fg-muted)" }}>{desc}</span>
            </span>
            <span className={`vm-badge${present ? " success" : ""}`}>{present ? "OK" : "Info"}</span>
          </button>
        );
      })}
    </div>
  );
}
