// The tab's context menu, drawn over everything at the pointer and kept inside the window.
import { useEffect, useRef } from "react";
import { createPortal } from "react-dom";
import { useTranslation } from "react-i18next";
import { appStore, useAppStore } from "../store";

export interface TabMenuAt {
  tabId: string;
  x: number;
  y: number;
}

export function TabMenu({ at, onClose }: { at: TabMenuAt; onClose: () => void }) {
  const { t } = useTranslation();
  const tabCount = useAppStore((s) => s.tabs.length);
  const ref = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const onPointer = (e: PointerEvent) => {
      if (ref.current !== null && !ref.current.contains(e.target as Node)) onClose();
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") onClose();
    };
    window.addEventListener("pointerdown", onPointer);
    window.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener("pointerdown", onPointer);
      window.removeEventListener("keydown", onKey);
    };
  }, [onClose]);

  const item = (label: string, act: () => void, extra: { testId?: string; danger?: boolean } = {}) => (
    <button
      type="button"
      role="menuitem"
      className={`vm-btn ghost${extra.danger ? " danger" : ""}`}
      style={{ width: "100%", justifyContent: "flex-start" }}
      data-testid={extra.testId}
      onClick={() => {
        onClose();
        act();
      }}
    >
      {label}
    </button>
  );
  const s = () => appStore.getState();

  return createPortal(
    <div
      ref={ref}
      role="menu"
      data-testid="tab-context-menu"
      style={{
        position: "fixed",
        zIndex: 1300,
        width: 192,
        left: Math.min(at.x, window.innerWidth - 200),
        top: Math.min(at.y, window.innerHeight - 160),
        padding: 4,
        border: "1px solid var(--vm-border)",
        borderRadius: 10,
        background: "var(--vm-surface-elevated)",
        boxShadow: "var(--vm-shadow-lg, 0 8px 24px rgba(0,0,0,.18))",
      }}
    >
      {item(t("app.tabDuplicate"), () => s().duplicateTab(at.tabId), { testId: "tab-ctx-duplicate" })}
      {item(t("app.docProps"), () => {
        s().setActiveTab(at.tabId);
        s().setPropertiesOpen(true);
      })}
      {tabCount > 1 && item(t("app.tabCloseOthers"), () => s().closeOtherTabs(at.tabId), { testId: "tab-ctx-close-others" })}
      {item(t("app.close"), () => s().requestCloseTab(at.tabId), { danger: true, testId: "tab-ctx-close" })}
    </div>,
    document.body,
  );
}
