// Key names as the platform's users read them. The interface texts keep the Mac glyphs; on any
// other platform they are shown as "Ctrl+Shift+S" (the shortcuts act on Ctrl there).

const MODIFIERS: Record<string, "Ctrl" | "Alt" | "Shift"> = { "⌘": "Ctrl", "⌃": "Ctrl", "⌥": "Alt", "⇧": "Shift" };
const MODIFIER_ORDER = ["Ctrl", "Alt", "Shift"] as const;
const KEY_GLYPHS: Record<string, string> = {
  "⌫": "Backspace",
  "⌦": "Delete",
  "⏎": "Enter",
  "↩": "Enter",
  "↵": "Enter",
  "⎋": "Esc",
  "⇥": "Tab",
};

// A run of modifier glyphs and the key after it: a key glyph, a key name such as F2 or Enter, or
// one character.
const CHORD = /([⌘⌃⌥⇧]+)(?:([⌫⌦⏎↩↵⎋⇥])|([A-Za-z][A-Za-z0-9]*|[0-9]|[^\s⌘⌃⌥⇧]))?/gu;
const LONE_KEY = /[⌫⌦⏎↩↵⎋⇥]/gu;

/** Whether a platform name means macOS. */
export function isMacPlatform(platform: string | null | undefined): boolean {
  const p = (platform ?? "").toLowerCase();
  return p === "macos" || p === "darwin" || p.startsWith("mac");
}

/** The text with its key glyphs rewritten for the platform (unchanged on macOS). */
export function formatKeyLabel(text: string, mac: boolean): string {
  if (mac || !/[⌘⌃⌥⇧⌫⌦⏎↩↵⎋⇥]/u.test(text)) return text;
  return text
    .replace(CHORD, (_all, glyphs: string, glyphKey?: string, key?: string) => {
      const held = new Set([...glyphs].map((g) => MODIFIERS[g]));
      const parts: string[] = MODIFIER_ORDER.filter((m) => held.has(m));
      const named = glyphKey !== undefined ? KEY_GLYPHS[glyphKey] : key;
      if (named !== undefined) parts.push(named.length === 1 ? named.toUpperCase() : named);
      return parts.join("+");
    })
    .replace(LONE_KEY, (g) => KEY_GLYPHS[g]);
}

let mac = guessMac();

function guessMac(): boolean {
  if (typeof window === "undefined") return false;
  const shell = window.__VELMORA_SHELL__;
  if (shell !== undefined) return isMacPlatform(shell.platform);
  return isMacPlatform(typeof navigator === "undefined" ? "" : navigator.platform);
}

/**
 * Takes the back end's platform name. The in-page back end names no real platform, so the
 * browser's own decides there.
 */
export function setKeyPlatform(platform: string | null | undefined): void {
  if (platform === null || platform === undefined || platform === "web-memory" || platform === "") return;
  mac = isMacPlatform(platform);
}

/** A key label for display on this machine. */
export function keyLabel(text: string): string {
  return formatKeyLabel(text, mac);
}
