import { useTranslation } from "react-i18next";
import type { DocumentKind } from "../model";
import { useAppStore } from "../store";

const KINDS: readonly { kind: DocumentKind; colour: string }[] = [
  { kind: "writer", colour: "var(--vm-writer)" },
  { kind: "calc", colour: "var(--vm-calc)" },
  { kind: "slides", colour: "var(--vm-slides)" },
  { kind: "pdf", colour: "var(--vm-pdf)" },
];

export function HomeHub() {
  const { t } = useTranslation();
  const createNew = useAppStore((s) => s.createNew);
  return (
    <section className="vm-home" data-testid="home">
      <div className="vm-home-inner">
        <div className="vm-hero">
          <h1>{t("app.name")}</h1>
          <div style={{ color: "var(--vm-fg-secondary)" }}>{t("app.tagline")}</div>
        </div>
        <h2 style={{ margin: 0, fontSize: 15 }}>{t("home.createNew")}</h2>
        <div className="vm-card-grid">
          {KINDS.map(({ kind, colour }) => (
            <button key={kind} type="button" className="vm-card" data-kind={kind} onClick={() => createNew(kind)}>
              <span className="vm-card-icon" style={{ background: colour }}>
                {kind.charAt(0).toUpperCase()}
              </span>
              <span className="vm-card-title">{t(`home.${kind}Title`)}</span>
              <span className="vm-card-desc">{t(`home.${kind}Desc`)}</span>
            </button>
          ))}
        </div>
      </div>
    </section>
  );
}
