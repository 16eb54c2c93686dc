// One key listener on the window while the editor is shown; the show and the master, QR and audit
// dialogs have their own keys and suspend it.
import { useEffect } from "react";
import { keyCommand } from "../ops/keys";
import { useEditorApi } from "./editor_context";

export function useEditorKeys(): void {
  const api = useEditorApi();
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const ed = api.store.getState();
      if (ed.masterOpen || ed.qrOpen || ed.auditOpen || ed.presentFrom !== null || e.defaultPrevented) return;
      const target = e.target as HTMLElement | null;
      // The canvas's text catcher is not a field: the editor's keys still act on the selection.
      const inField =
        target !== null && typeof target.closest === "function" && target.closest("input, textarea, select") !== null && target.closest("[data-input-sink]") === null;
      const answer = keyCommand(
        { key: e.key, meta: e.metaKey || e.ctrlKey, shift: e.shiftKey, inField },
        ed.selectedId !== null || ed.selectedIds.size > 0,
      );
      if (answer === null) return;
      // A row whose condition fails (⌘C without a selection) leaves the key to the page; handled keys
      // never reach the page's default action (⌘D would bookmark, ⌘A select the page).
      if (answer !== "focusJump" && !answer(api.input())) return;
      e.preventDefault();
      if (answer === "focusJump") {
        const field = document.querySelector<HTMLInputElement>('[data-testid="slides-jump-input"]');
        field?.focus();
        field?.select();
        return;
      }
      api.run(answer);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [api]);
}
