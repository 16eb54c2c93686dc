// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";

const shell = vi.hoisted(() => ({ present: false, text: null as string | null }));
vi.mock("./bridge", () => ({ hasShell: () => shell.present }));
vi.mock("./core", () => ({ invokeShell: async () => shell.text }));

import { readClipboardContent } from "./clipboard";

const TABLE = "<table><tr><td><b>Head</b></td><td>2</td></tr></table>";

// The page's clipboard: its items as the browser reads them, or a refusal.
function pageClipboard(items: Record<string, string>[] | "refused", text: string) {
  const item = (data: Record<string, string>) => ({
    types: Object.keys(data),
    getType: async (type: string) => new Blob([data[type]], { type }),
  });
  vi.stubGlobal("navigator", {
    clipboard: {
      read: vi.fn(async () => {
        if (items === "refused") throw new Error("refused");
        return items.map(item);
      }),
      readText: vi.fn(async () => text),
    },
  });
}

afterEach(() => {
  vi.unstubAllGlobals();
  shell.present = false;
  shell.text = null;
});

describe("the clipboard a paste the page starts itself reads", () => {
  it.each([
    { name: "a browser's table", items: [{ "text/plain": "Head\t2\n", "text/html": TABLE }], want: { text: "Head\t2\n", html: TABLE } },
    { name: "text alone", items: [{ "text/plain": "just words" }], want: { text: "just words", html: null } },
    { name: "a refused read", items: "refused" as const, want: { text: "just words", html: null } },
    // In the desktop the system's text comes from the shell; the webview's HTML stands only beside that same text.
    { name: "the shell's text with the same HTML", shell: "Head\t2", items: [{ "text/plain": "Head\t2\r\n", "text/html": TABLE }], want: { text: "Head\t2", html: TABLE } },
    { name: "the shell's newer text", shell: "newer", items: [{ "text/plain": "Head\t2\n", "text/html": TABLE }], want: { text: "newer", html: null } },
    { name: "the shell's text with the webview refusing", shell: "newer", items: "refused" as const, want: { text: "newer", html: null } },
  ])("$name", async ({ items, shell: given, want }) => {
    if (given !== undefined) {
      shell.present = true;
      shell.text = given;
    }
    pageClipboard(items, "just words");
    expect(await readClipboardContent()).toEqual(want);
  });
});
