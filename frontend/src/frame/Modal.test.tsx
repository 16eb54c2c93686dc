// @vitest-environment jsdom
// An open dialog keeps the keyboard to itself and hands the focus back when it closes.
import { act, useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Modal } from "./Modal";
import { installModalGuard } from "./modal_layer";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
// As in the app: the guard is the window's first key listener.
installModalGuard();

let root: Root;
let behind: HTMLTextAreaElement;
const windowKeys = vi.fn();

beforeEach(() => {
  behind = document.body.appendChild(document.createElement("textarea"));
  behind.focus();
  root = createRoot(document.body.appendChild(document.createElement("div")));
  window.addEventListener("keydown", windowKeys);
});

afterEach(() => {
  act(() => root.unmount());
  window.removeEventListener("keydown", windowKeys);
  windowKeys.mockReset();
  document.body.innerHTML = "";
});

const press = (target: EventTarget, key: string, extra: KeyboardEventInit = {}) => {
  const e = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...extra });
  act(() => void target.dispatchEvent(e));
  return e;
};
const byId = (id: string) => document.querySelector<HTMLElement>(`[data-testid="${id}"]`)!;
const focused = () => document.activeElement?.getAttribute("data-testid") ?? document.activeElement?.tagName;

function Question({ field, onDismiss }: { field: boolean; onDismiss?: () => void }) {
  return (
    <Modal
      label="q"
      maxWidth={300}
      testId="q"
      header="q"
      onClose={() => {}}
      onDismiss={onDismiss}
      footer={
        <>
          <button data-testid="no">No</button>
          <button data-testid="yes" className="vm-btn primary">
            Yes
          </button>
        </>
      }
    >
      {field && <input data-testid="field" />}
    </Modal>
  );
}

describe("modal dialog", () => {
  it.each([
    ["its first field", true, "field"],
    ["its default button", false, "yes"],
  ])("opens with the focus on %s and gives it back on closing", (_name, field, first) => {
    act(() => root.render(<Question field={field} />));
    expect(focused()).toBe(first);
    act(() => root.render(<></>));
    expect(document.activeElement).toBe(behind);
  });

  it("lets no key through to the page behind it, and takes the focus from there", () => {
    const dismiss = vi.fn();
    act(() => root.render(<Question field onDismiss={dismiss} />));
    // A key from the field behind (an editor that took the focus back) is nobody's.
    behind.focus();
    expect(focused()).toBe("field");
    const stray = press(behind, "z", { ctrlKey: true });
    expect(stray.defaultPrevented).toBe(true);
    // Keys in the dialog stay in it.
    press(byId("field"), "a");
    press(byId("field"), "Tab", { ctrlKey: true });
    expect(windowKeys).not.toHaveBeenCalled();
    expect(dismiss).not.toHaveBeenCalled();
    press(byId("field"), "Escape");
    expect(dismiss).toHaveBeenCalledTimes(1);
  });

  it("keeps Tab going round its own controls", () => {
    act(() => root.render(<Question field />));
    const last = byId("yes");
    last.focus();
    press(last, "Tab");
    expect(document.activeElement?.getAttribute("aria-label")).toBe("Close");
    press(document.activeElement!, "Tab", { shiftKey: true });
    expect(focused()).toBe("yes");
  });

  it("takes a key pressed after its focused control went away", () => {
    const dismiss = vi.fn();
    act(() => root.render(<Question field={false} onDismiss={dismiss} />));
    (document.activeElement as HTMLElement).blur();
    press(document.body, "Escape");
    expect(dismiss).toHaveBeenCalledTimes(1);
  });

  it("over another dialog: Escape closes the top one only and the focus goes back into the one below", () => {
    function Stack() {
      const [inner, setInner] = useState(true);
      const [outer, setOuter] = useState(true);
      return outer ? (
        <Modal label="outer" maxWidth={400} testId="outer" header="outer" onDismiss={() => setOuter(false)}>
          <input data-testid="outer-field" />
          {inner && (
            <Modal label="inner" maxWidth={300} testId="inner" header="inner" onDismiss={() => setInner(false)}>
              <input data-testid="inner-field" />
            </Modal>
          )}
        </Modal>
      ) : null;
    }
    act(() => root.render(<Stack />));
    expect(focused()).toBe("inner-field");
    // The lower dialog is behind the top one too.
    byId("outer-field").focus();
    expect(focused()).toBe("inner-field");
    press(byId("inner-field"), "Escape");
    expect(byId("inner")).toBeNull();
    expect(byId("outer")).not.toBeNull();
    expect(focused()).toBe("outer-field");
    press(byId("outer-field"), "Escape");
    expect(byId("outer")).toBeNull();
    expect(document.activeElement).toBe(behind);
  });
});
