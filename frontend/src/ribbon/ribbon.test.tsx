// @vitest-environment jsdom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { initI18n } from "../i18n";
import { arrowStep, hiddenEnds } from "./hidden_ends";
import { RibbonButton, RibbonTabs } from "./Ribbon";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let host: HTMLElement;

beforeAll(() => {
  initI18n("en");
});

afterEach(() => {
  act(() => root?.unmount());
  host?.remove();
});

function render(node: React.ReactNode): void {
  host = document.createElement("div");
  document.body.appendChild(host);
  root = createRoot(host);
  act(() => root!.render(node));
}

const q = (testId: string) => host.querySelector(`[data-testid="${testId}"]`) as HTMLElement | null;
const click = (el: HTMLElement | null, detail = 1) =>
  act(() => {
    el!.dispatchEvent(new MouseEvent(detail === 2 ? "dblclick" : "click", { bubbles: true, detail }));
  });

describe("ribbon", () => {
  function Harness({ selected }: { selected: string[] }) {
    const tabs = [
      { id: "home", label: "Home" },
      { id: "insert", label: "Insert" },
    ];
    return (
      <RibbonTabs tabs={tabs} active="home" onChange={(id) => selected.push(id)} ariaLabel="Test Ribbon">
        <button type="button" data-testid="deck-control">
          x
        </button>
      </RibbonTabs>
    );
  }

  it("collapsing removes the deck; a tab click selects and expands; the toggle tells its state", () => {
    const selected: string[] = [];
    render(<Harness selected={selected} />);
    const toggle = q("ribbon-collapse-toggle")!;
    expect(toggle.getAttribute("aria-expanded")).toBe("true");
    expect(toggle.title).toBe("Collapse Ribbon");
    click(toggle);
    expect(q("deck-control")).toBeNull();
    expect(toggle.getAttribute("aria-expanded")).toBe("false");
    expect(toggle.title).toBe("Expand Ribbon");
    click(q("ribbon-tab-insert"));
    expect(selected).toEqual(["insert"]);
    expect(q("deck-control")).not.toBeNull();
    click(q("ribbon-tab-home"), 2);
    expect(q("deck-control")).toBeNull();
  });

  it("a big button shows its label as tooltip, carries its classes and ignores clicks when disabled", () => {
    let clicks = 0;
    render(
      <>
        <RibbonButton icon={null} label="Bold" primary active testId="b1" onClick={() => clicks++} />
        <RibbonButton icon={null} label="Off" disabled testId="b2" onClick={() => clicks++} />
      </>,
    );
    expect(q("b1")!.className).toBe("vm-rhero active primary");
    expect(q("b1")!.title).toBe("Bold");
    click(q("b2"));
    click(q("b1"));
    expect(clicks).toBe(1);
  });

  it.each([
    ["everything fits", 0, 800, 800, { start: false, end: false }],
    ["less than a pixel over is rounding", 0, 800, 800.6, { start: false, end: false }],
    ["at the start of a longer strip", 0, 800, 1500, { start: false, end: true }],
    ["scrolled part way", 300, 800, 1500, { start: true, end: true }],
    ["scrolled to the end", 700, 800, 1500, { start: true, end: false }],
    ["scrolled to the end, less a rounded pixel", 699.5, 800, 1500, { start: true, end: false }],
  ] as const)("%s: hidden ends", (_, left, width, full, ends) => {
    expect(hiddenEnds(left, width, full)).toEqual(ends);
  });

  it("an arrow shows at each end that hides groups and scrolls towards it", () => {
    const scrolled: number[] = [];
    const sizes = { scrollLeft: 0, clientWidth: 600, scrollWidth: 1400 };
    for (const [key, value] of Object.entries(sizes)) {
      Object.defineProperty(HTMLElement.prototype, key, { configurable: true, get: () => value });
    }
    HTMLElement.prototype.scrollBy = function (this: HTMLElement, options?: ScrollToOptions | number) {
      scrolled.push(typeof options === "object" ? (options.left ?? 0) : 0);
    } as typeof HTMLElement.prototype.scrollBy;
    try {
      render(<Harness selected={[]} />);
      expect(q("ribbon-scroll-start")).toBeNull();
      click(q("ribbon-scroll-end"));
      expect(scrolled).toEqual([arrowStep(600)]);
      Object.defineProperty(HTMLElement.prototype, "scrollLeft", { configurable: true, get: () => 800 });
      act(() => {
        host.querySelector('[role="toolbar"]')!.dispatchEvent(new Event("scroll"));
      });
      expect(q("ribbon-scroll-end")).toBeNull();
      click(q("ribbon-scroll-start"));
      expect(scrolled).toEqual([arrowStep(600), -arrowStep(600)]);
      // Collapsed, the ribbon has no deck and no arrows.
      click(q("ribbon-collapse-toggle"));
      expect(q("ribbon-scroll-start")).toBeNull();
    } finally {
      for (const key of Object.keys(sizes)) delete (HTMLElement.prototype as unknown as Record<string, unknown>)[key];
      delete (HTMLElement.prototype as { scrollBy?: unknown }).scrollBy;
    }
  });
});

describe("keys after a click on the ribbon", () => {
  function Editor() {
    const tabs = [
      { id: "home", label: "Home" },
      { id: "insert", label: "Insert" },
    ];
    return (
      <>
        <div role="tab" tabIndex={0} data-testid="doc-tab">
          book.xlsx
        </div>
        <input data-testid="dialog-field" />
        <section data-testid="document">
          <RibbonTabs tabs={tabs} active="home" onChange={() => undefined} ariaLabel="Test Ribbon">
            <button type="button" data-testid="deck-control">
              Bold
            </button>
            <button type="button" data-testid="deck-opener" onClick={() => q("dialog-field")!.focus()}>
              Find
            </button>
            <button type="button" data-testid="deck-menu" aria-haspopup="menu">
              More
            </button>
          </RibbonTabs>
          <input data-testid="formula" />
          <input data-testid="cell-editor" />
          <textarea data-input-sink="" data-testid="sink" />
        </section>
      </>
    );
  }

  // What a browser does: the press moves the focus to the button, then the click follows; the
  // keyboard activates a focused button with a click of detail 0.
  async function clickWith(button: HTMLElement, how: "mouse" | "keys", during?: () => void) {
    act(() => {
      if (how === "mouse") button.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, detail: 1 }));
      button.focus();
      during?.();
      button.dispatchEvent(new MouseEvent("click", { bubbles: true, detail: how === "mouse" ? 1 : 0 }));
    });
    await act(async () => {
      await new Promise((ok) => setTimeout(ok, 10));
    });
  }

  it.each([
    ["a tab clicked while typing in the grid", "sink", "ribbon-tab-insert", "mouse", "sink"],
    ["a deck button clicked while in the formula bar", "formula", "deck-control", "mouse", "formula"],
    ["the collapse toggle", "sink", "ribbon-collapse-toggle", "mouse", "sink"],
    ["a tab clicked after a document tab had the focus", "doc-tab", "ribbon-tab-insert", "mouse", "sink"],
    ["a tab clicked with nothing focused", null, "ribbon-tab-insert", "mouse", "sink"],
    ["a cell editor closed by the click", "cell-editor", "deck-control", "mouse", "sink"],
    ["a button whose action opens a field", "sink", "deck-opener", "mouse", "dialog-field"],
    ["a menu's button", "sink", "deck-menu", "mouse", "deck-menu"],
    ["a tab chosen by keys", "sink", "ribbon-tab-insert", "keys", "ribbon-tab-insert"],
  ] as const)("%s: the keys go to %s", async (_name, focused, clicked, how, want) => {
    render(<Editor />);
    if (focused !== null) q(focused)!.focus();
    await clickWith(q(clicked)!, how, focused === "cell-editor" ? () => q("cell-editor")!.remove() : undefined);
    expect((document.activeElement as HTMLElement | null)?.dataset.testid).toBe(want);
  });
});
