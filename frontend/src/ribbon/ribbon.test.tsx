// @vitest-environment jsdom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { initI18n } from "../i18n";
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
});
