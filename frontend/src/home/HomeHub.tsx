// The start screen: open a file, recover, create, pick a template, reopen a recent file.
import { FileSpreadsheet, FileText, FolderOpen, Presentation, ShieldCheck } from "lucide-react";
import type { ComponentType } from "react";
import { useTranslation } from "react-i18next";
import type { DocumentKind } from "../model";
import { useAppStore } from "../store";
import { KIND_COLOUR, SECTION_HEADING } from "./gallery";
import { RecentFiles } from "./RecentFiles";
import { RecoveryList } from "./RecoveryList";
import { TemplateGallery } from "./TemplateGallery";

const NEW_CARDS: readonly { kind: DocumentKind; icon: ComponentType<{ size?: number }>; template: string }[] = [
  { kind: "writer", icon: FileText, template: "blank" },
  { kind: "calc", icon: FileSpreadsheet, template: "blank" },
  { kind: "slides", icon: Presentation, template: "blank" },
  { kind: "pdf", icon: ShieldCheck, template: "samplePdf" },
];

export function HomeHub() {
  const { t } = useTranslation();
  const createNew = useAppStore((s) => s.createNew);
  const openFromDialog = useAppStore((s) => s.openFromDialog);
  return (
    <section className="vm-home" data-testid="home-hub">
      <div className="vm-home-inner">
        <section className="vm-hero">
          <div>
            <div style={{ display: "flex", gap: 8, marginBottom: 4 }}>
              <span className="vm-badge success">{t("app.offlineBadge")}</span>
              <span className="vm-badge">OOXML + ODF 1.3</span>
            </div>
            <h1>{t("app.name")}</h1>
            <p>{t("app.tagline")}</p>
          </div>
          <button
            type="button"
            className="vm-btn primary"
            data-testid="home-open-btn"
            style={{ height: 38, padding: "0 16px" }}
            onClick={() => void openFromDialog()}
          >
            <FolderOpen size={16} />
            {t("app.openFile")}
          </button>
        </section>
        <RecoveryList />
        <section>
          <h2 style={SECTION_HEADING}>{t("home.createNew")}</h2>
          <div className="vm-card-grid">
            {NEW_CARDS.map(({ kind, icon: Icon, template }) => (
              <button
                key={kind}
                type="button"
                className="vm-card"
                data-testid={`home-new-${kind}`}
                data-kind={kind}
                onClick={() => createNew(kind, template)}
              >
                <span className="vm-card-icon" style={{ background: KIND_COLOUR[kind] }}>
                  <Icon size={20} />
                </span>
                <span className="vm-card-title">{t(`home.${kind}Title`)}</span>
                <span className="vm-card-desc">{t(`home.${kind}Desc`)}</span>
              </button>
            ))}
          </div>
        </section>
        <TemplateGallery />
        <RecentFiles />
      </div>
    </section>
  );
}
