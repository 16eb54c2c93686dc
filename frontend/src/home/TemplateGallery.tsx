import { useMemo, useState } from "react";
import { Search, ShieldCheck, Sparkles } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useAppStore } from "../store";
import { filterGallery, GALLERY, KIND_COLOUR, SECTION_HEADING, type GalleryFilter } from "./gallery";

const FILTERS: readonly { key: GalleryFilter; label: string | null }[] = [
  { key: "all", label: null },
  { key: "writer", label: "Writer" },
  { key: "calc", label: "Calc" },
  { key: "slides", label: "Slides" },
  { key: "pdf", label: "PDF" },
];

export function TemplateGallery() {
  const { t } = useTranslation();
  const createNew = useAppStore((s) => s.createNew);
  const [filter, setFilter] = useState<GalleryFilter>("all");
  const [search, setSearch] = useState("");
  const shown = useMemo(
    () => filterGallery(GALLERY, filter, search, (key) => t(key)),
    // `t` changes with the interface language, so the entries follow it.
    [filter, search, t],
  );

  return (
    <section>
      <div style={{ display: "flex", flexWrap: "wrap", justifyContent: "space-between", gap: 10, marginBottom: 12 }}>
        <div style={{ display: "flex", alignItems: "center", gap: 6, flexWrap: "wrap" }}>
          <h2 style={{ ...SECTION_HEADING, margin: "0 6px 0 0" }}>{t("home.templates")}</h2>
          {FILTERS.map(({ key, label }) => (
            <button
              key={key}
              type="button"
              className={`vm-btn ${filter === key ? "active" : "ghost"}`}
              style={{ height: 24, padding: "0 9px", fontSize: 11.5 }}
              data-testid={`home-tpl-cat-${key}`}
              onClick={() => setFilter(key)}
            >
              {label ?? t("home.catAll")}
            </button>
          ))}
        </div>
        <div style={{ position: "relative" }}>
          <Search size={13} color="var(--vm-fg-muted)" style={{ position: "absolute", left: 9, top: 7 }} />
          <input
            type="search"
            className="vm-input"
            data-testid="home-tpl-search"
            placeholder={t("home.tplSearch")}
            style={{ width: 210, height: 26, paddingLeft: 28, fontSize: 12 }}
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
        </div>
      </div>
      <div className="vm-card-grid">
        {shown.map((entry) => (
          <button
            key={entry.id}
            type="button"
            className="vm-card"
            data-testid={`home-tpl-${entry.id}`}
            onClick={() => createNew(entry.kind, entry.template)}
          >
            <span style={{ display: "flex", alignItems: "center", gap: 6, color: KIND_COLOUR[entry.kind], fontWeight: 700, fontSize: 12 }}>
              {entry.kind === "pdf" ? <ShieldCheck size={14} /> : <Sparkles size={14} />} {entry.badge}
            </span>
            <span className="vm-card-title">{t(entry.titleKey)}</span>
            <span className="vm-card-desc">{t(entry.descKey)}</span>
          </button>
        ))}
      </div>
    </section>
  );
}
