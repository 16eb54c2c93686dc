// The assistant, the help and diagnostics views, the palette and the settings.
import { always, type Action } from "./types";

export const SUITE_ACTIONS: readonly Action[] = [
  { id: "ai", label: { key: "app.aiAssistant" }, category: "Suite", command: always((s) => s.setAiDrawerOpen(true)) },
  { id: "shortcuts", label: { key: "app.shortcuts" }, category: "Help", command: always((s) => s.setShortcutsOpen(true)) },
  { id: "logs", label: { key: "app.versionLogs" }, category: "Diagnostics", command: always((s) => s.openSettings("logs")) },
];

/** Reached by keys and buttons only, not listed in the palette. */
export const WINDOW_KEY_ACTIONS: readonly Action[] = [
  {
    id: "open-palette",
    label: { key: "app.commandPalette" },
    category: "Help",
    command: always((s) => s.setCommandPaletteOpen(true)),
  },
  { id: "open-settings", label: { key: "app.settings" }, category: "Help", command: always((s) => s.openSettings("general")) },
];
