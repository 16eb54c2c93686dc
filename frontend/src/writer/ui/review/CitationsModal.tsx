// The citation library (kept in local storage, shared by every text document) with in-text
// citations and a bibliography in APA, IEEE or MLA.
import { useEffect, useState } from "react";
import { BookMarked, Trash2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Modal } from "../../../frame/Modal";
import {
  bibliography,
  inTextCitation,
  newCitation,
  readLibrary,
  writeLibrary,
  type CitationEntry,
  type CitationKind,
  type CitationStyle,
} from "../../review/citations";
import "./review.css";

export interface CitationsModalProps {
  onInsertInText: (text: string) => void;
  onInsertBibliography: (heading: string, entries: string[]) => void;
  onClose: () => void;
}

const storage = (): Storage | null => {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
};

export function CitationsModal({ onInsertInText, onInsertBibliography, onClose }: CitationsModalProps) {
  const { t } = useTranslation();
  const [library, setLibrary] = useState<CitationEntry[]>(() => readLibrary(storage()));
  const [style, setStyle] = useState<CitationStyle>("apa");
  const [kind, setKind] = useState<CitationKind>("book");
  const [author, setAuthor] = useState("");
  const [year, setYear] = useState(() => String(new Date().getFullYear()));
  const [title, setTitle] = useState("");
  const [publisher, setPublisher] = useState("");
  const [url, setUrl] = useState("");

  // Escape is taken here before any other handler and goes no further.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.stopImmediatePropagation();
      e.preventDefault();
      onClose();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [onClose]);

  const store = (next: CitationEntry[]) => {
    setLibrary(next);
    writeLibrary(storage(), next);
  };
  const add = () => {
    const entry = newCitation({ kind, author, title, year, publisher, url });
    if (!entry) return;
    store([...library, entry]);
    setAuthor("");
    setTitle("");
    setPublisher("");
    setUrl("");
  };

  const header = (
    <>
      <BookMarked size={16} />
      <strong style={{ flex: 1 }}>{t("writer.citationsTitle")}</strong>
      <select className="vm-select" data-testid="writer-citation-style-select" value={style} onChange={(e) => setStyle(e.target.value as CitationStyle)}>
        <option value="apa">APA 7</option>
        <option value="ieee">IEEE</option>
        <option value="mla">MLA</option>
      </select>
    </>
  );
  const footer = (
    <>
      <button
        type="button"
        className="vm-btn primary"
        data-testid="writer-citation-bib-btn"
        disabled={library.length === 0}
        onClick={() => {
          onInsertBibliography(t("writer.citBibHeading"), bibliography(library, style));
          onClose();
        }}
      >
        {t("writer.citInsertBib")}
      </button>
      <button type="button" className="vm-btn" onClick={onClose}>
        {t("app.close")}
      </button>
    </>
  );

  return (
    <Modal label={t("writer.citationsTitle")} maxWidth={Math.min(580 * (96 / 72), window.innerWidth * 0.95)} testId="writer-citations-modal" header={header} onClose={onClose} onDismiss={onClose} footer={footer}>
      <div className="vm-writer-review-form">
        <select className="vm-select" value={kind} onChange={(e) => setKind(e.target.value as CitationKind)}>
          <option value="book">{t("writer.citKindBook")}</option>
          <option value="article">{t("writer.citKindArticle")}</option>
          <option value="web">{t("writer.citKindWeb")}</option>
          <option value="report">{t("writer.citKindReport")}</option>
        </select>
        <input className="vm-input" data-testid="writer-citation-author" placeholder={t("writer.citAuthorPlaceholder")} value={author} onChange={(e) => setAuthor(e.target.value)} />
        <input className="vm-input" data-testid="writer-citation-year" placeholder={t("writer.citYearPlaceholder")} value={year} onChange={(e) => setYear(e.target.value)} />
        <input className="vm-input" data-testid="writer-citation-title" placeholder={t("writer.citTitlePlaceholder")} value={title} onChange={(e) => setTitle(e.target.value)} />
        <input className="vm-input" placeholder={t("writer.citPublisherPlaceholder")} value={publisher} onChange={(e) => setPublisher(e.target.value)} />
        <input className="vm-input" placeholder={t("writer.citUrlPlaceholder")} value={url} onChange={(e) => setUrl(e.target.value)} />
      </div>
      <button type="button" className="vm-btn primary" style={{ marginTop: 6 }} data-testid="writer-citation-add-btn" disabled={author.trim() === "" || title.trim() === ""} onClick={add}>
        {t("writer.citAdd")}
      </button>
      <div className="vm-writer-review-list" style={{ marginTop: 10 }}>
        {library.length === 0 ? (
          <p className="vm-writer-side-empty">{t("writer.citationsEmpty")}</p>
        ) : (
          library.map((e, i) => (
            <div key={e.id} className="vm-writer-comment-card" data-testid="writer-citation-item">
              <div className="vm-writer-comment-card-head">
                <span style={{ flex: 1, overflowWrap: "anywhere" }}>
                  {e.author} ({e.year}) — {e.title}
                </span>
                <button
                  type="button"
                  className="vm-btn ghost"
                  data-testid="writer-citation-insert-btn"
                  onClick={() => {
                    onInsertInText(`${inTextCitation(e, style, i + 1)} `);
                    onClose();
                  }}
                >
                  {t("writer.citCite")}
                </button>
                <button type="button" className="vm-btn ghost icon-only" title="Delete" onClick={() => store(library.filter((x) => x.id !== e.id))}>
                  <Trash2 size={12} />
                </button>
              </div>
              <div className="vm-writer-review-mono">
                {inTextCitation(e, style, i + 1)}
                {e.publisher !== "" ? ` · ${e.publisher}` : ""}
              </div>
            </div>
          ))
        )}
      </div>
    </Modal>
  );
}
