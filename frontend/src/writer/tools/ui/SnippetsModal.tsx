// Quick parts: save reusable texts in local storage and insert them at the cursor.
import { useState } from "react";
import { Trash2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Modal } from "../../../frame/Modal";
import { makeSnippet, readSnippets, searchSnippets, writeSnippets, type Snippet } from "../snippets";

interface Props {
  initialBody: string;
  onInsert: (body: string) => void;
  onClose: () => void;
}

export function SnippetsModal({ initialBody, onInsert, onClose }: Props) {
  const { t } = useTranslation();
  const [list, setList] = useState<Snippet[]>(() => readSnippets());
  const [name, setName] = useState("");
  const [body, setBody] = useState(initialBody.trim());
  const [query, setQuery] = useState("");
  const update = (next: Snippet[]) => {
    setList(next);
    writeSnippets(next);
  };
  const save = () => {
    const snippet = makeSnippet(name, body);
    if (snippet === null) return;
    update([snippet, ...list]);
    setName("");
    setBody("");
  };
  const shown = searchSnippets(list, query);
  return (
    <Modal label={t("writer.snippetsTitle")} maxWidth={560} testId="writer-snippets-modal" header={<strong>{t("writer.snippetsTitle")}</strong>} onClose={onClose} onDismiss={onClose}>
      <div style={{ display: "flex", flexDirection: "column", gap: 6, width: "min(560px, 94vw)", maxWidth: "100%" }}>
        <input className="vm-input" data-testid="writer-snippet-name-input" placeholder={t("writer.snippetNamePlaceholder")} value={name} onChange={(e) => setName(e.target.value)} />
        <textarea className="vm-input" rows={2} data-testid="writer-snippet-body-input" placeholder={t("writer.snippetBodyPlaceholder")} value={body} onChange={(e) => setBody(e.target.value)} />
        <button type="button" className="vm-btn primary" data-testid="writer-snippet-save-btn" disabled={name.trim() === "" || body.trim() === ""} onClick={save}>
          {t("writer.snippetSave")}
        </button>
        {list.length > 0 && (
          <input className="vm-input" data-testid="writer-snippets-search" placeholder={t("writer.snippetsSearchPlaceholder")} value={query} onChange={(e) => setQuery(e.target.value)} />
        )}
        {list.length === 0 && <p style={{ color: "var(--vm-fg-muted)" }}>{t("writer.snippetsEmpty")}</p>}
        {shown.map((s) => (
          <div key={s.id} className="vm-writer-tool-card" data-testid="writer-snippet-card" style={{ border: "1px solid var(--vm-border)", borderRadius: 6, padding: 8 }}>
            <div style={{ display: "flex", alignItems: "center", gap: 6 }}>
              <strong style={{ flex: 1 }}>{s.name}</strong>
              <button
                type="button"
                className="vm-btn"
                data-testid="writer-snippet-insert-btn"
                onClick={() => {
                  onInsert(s.body);
                  onClose();
                }}
              >
                {t("writer.snippetInsert")}
              </button>
              <button type="button" className="vm-btn ghost icon-only" aria-label={t("writer.snippetDelete")} data-testid="writer-snippet-del-btn" onClick={() => update(list.filter((x) => x.id !== s.id))}>
                <Trash2 size={13} />
              </button>
            </div>
            <div className="vm-writer-snippet-body">{s.body}</div>
          </div>
        ))}
      </div>
    </Modal>
  );
}
