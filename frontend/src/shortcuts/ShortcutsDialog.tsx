import { Keyboard } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useAppStore } from "../store";
import { Modal } from "../frame/Modal";
import { shortcutGroups } from "./shortcut_groups";
import { keyLabel } from "../util/key_labels";

export function ShortcutsDialog() {
  const { t, i18n } = useTranslation();
  const open = useAppStore((s) => s.shortcutsOpen);
  const setOpen = useAppStore((s) => s.setShortcutsOpen);
  if (!open) return null;
  const turkish = i18n.language === "tr";
  const close = () => setOpen(false);
  return (
    <Modal
      label={t("app.shortcuts")}
      maxWidth={660}
      testId="shortcuts-modal"
      header={
        <>
          <Keyboard size={16} />
          {t("app.shortcuts")}
        </>
      }
      onClose={close}
      onDismiss={close}
    >
      <div
        style={{
          display: "grid",
          gridTemplateColumns: "repeat(auto-fill, minmax(270px, 1fr))",
          gap: 10,
          maxHeight: 440,
          overflowY: "auto",
        }}
      >
        {shortcutGroups.map((group) => (
          <div key={group.en} style={{ border: "1px solid var(--vm-border)", borderRadius: 10, padding: 10 }}>
            <div style={{ fontWeight: 700, marginBottom: 6 }}>{turkish ? group.tr : group.en}</div>
            {group.items.map((item) => (
              <div key={item.keys} style={{ display: "flex", justifyContent: "space-between", gap: 8, fontSize: 12, padding: "3px 0" }}>
                <span>{turkish ? item.tr : item.en}</span>
                <kbd className="vm-badge">{keyLabel(item.keys)}</kbd>
              </div>
            ))}
          </div>
        ))}
      </div>
    </Modal>
  );
}
