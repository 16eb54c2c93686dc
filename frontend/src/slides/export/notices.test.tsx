// @vitest-environment jsdom
// What the user is told after a copy or a slide picture: success only when the clipboard took the
// text or the file was made, an error notice otherwise.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { initI18n } from "../../i18n";
import { appStore } from "../../store";
import { deck, el, slide } from "../ops/test_deck";
import { SlidesEditor } from "../frame/SlidesEditor";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let host: HTMLElement;
beforeAll(() => initI18n("en"));
afterEach(() => {
  act(() => root?.unmount());
  host?.remove();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  appStore.setState({ toasts: [] });
});

function render() {
  host = document.createElement("div");
  document.body.appendChild(host);
  root = createRoot(host);
  act(() => root!.render(<SlidesEditor presentation={deck(slide("a", el("t", 0, 0, 100, 40, { text: "Q1" })), slide("b"))} onChange={vi.fn()} />));
}
const q = (id: string) => document.querySelector<HTMLElement>(`[data-testid="${id}"]`);
const click = (id: string) => act(() => q(id)!.click());
const settle = () => act(async () => new Promise((r) => setTimeout(r, 0)));
const toasts = () => appStore.getState().toasts.map((t) => `${t.tone}: ${t.message}`);

type Clipboard = "refuses" | "missing" | "accepts";
function stubClipboard(kind: Clipboard) {
  const writeText = kind === "refuses" ? vi.fn(async () => Promise.reject(new DOMException("denied", "NotAllowedError"))) : vi.fn(async () => undefined);
  vi.stubGlobal("navigator", { ...navigator, clipboard: kind === "missing" ? undefined : { writeText } });
}

const controls: [string, () => void, string, () => string[]][] = [
  ["deck text", () => (click("ribbon-tab-slideshow"), click("slides-copy-deck-text-btn")), "success: Deck text copied to clipboard", toasts],
  [
    "comments",
    () => {
      click("slides-comments-toggle");
      const input = q("slides-comment-input") as HTMLTextAreaElement;
      act(() => {
        Object.getOwnPropertyDescriptor(Object.getPrototypeOf(input), "value")!.set!.call(input, "check");
        input.dispatchEvent(new Event("input", { bubbles: true }));
      });
      click("slides-comment-add-btn");
      click("slides-comments-copy-btn");
    },
    "success: Copied 1 comment(s)",
    toasts,
  ],
  [
    "rehearsal timings",
    () => (click("slides-present-btn"), click("presenter-timings-btn"), click("presenter-timings-copy-btn")),
    "Copied!",
    () => [...toasts(), q("presenter-timings-copy-btn")?.textContent ?? ""],
  ],
];

describe("clipboard copies", () => {
  it.each(controls.flatMap(([name, run, success, seen]) => (["refuses", "missing", "accepts"] as const).map((kind) => [name, kind, run, success, seen] as const)))(
    "%s when the clipboard %s",
    async (_name, kind, run, success, seen) => {
      stubClipboard(kind);
      render();
      run();
      await settle();
      if (kind === "accepts") {
        expect(seen()).toContain(success);
        expect(toasts().filter((t) => t.startsWith("error"))).toEqual([]);
      } else {
        expect(seen()).toContain("error: The clipboard did not take the text");
        expect(seen()).not.toContain(success);
      }
    },
  );
});

describe("slide picture", () => {
  it.each([
    ["no 2D context", () => vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null)],
    [
      "a canvas that cannot be encoded",
      () => {
        const ctx = new Proxy({}, { get: (_, name) => (name === "createLinearGradient" ? () => ({ addColorStop: () => undefined }) : () => undefined), set: () => true });
        vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(ctx as unknown as CanvasRenderingContext2D);
        vi.spyOn(HTMLCanvasElement.prototype, "toBlob").mockImplementation((done: BlobCallback) => done(null));
      },
    ],
  ])("%s gives an error notice and no download", async (_name, arrange) => {
    arrange();
    const download = vi.spyOn(URL, "createObjectURL");
    render();
    click("slides-export-png-btn");
    await settle();
    expect(toasts()).toContain("error: The slide picture could not be made");
    expect(download).not.toHaveBeenCalled();
  });
});
