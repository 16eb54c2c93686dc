// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { installPasteAfterCopy, readClipboardText, writeClipboardText } from "./clipboard";

// The webview's clipboard: holds "older" until a write lands, when the test lets it.
function slowClipboard() {
  let held = "older";
  const writes: { land: () => void; refuse: () => void }[] = [];
  const clipboard = {
    readText: vi.fn(async () => held),
    writeText: vi.fn(
      (text: string) =>
        new Promise<void>((ok, no) => {
          writes.push({ land: () => ((held = text), ok()), refuse: () => no(new Error("refused")) });
        }),
    ),
  };
  vi.stubGlobal("navigator", { clipboard });
  return writes;
}

class PlainData {
  private readonly data = new Map<string, string>();
  setData(type: string, value: string) {
    this.data.set(type, value);
  }
  getData(type: string) {
    return this.data.get(type) ?? "";
  }
}
vi.stubGlobal("DataTransfer", PlainData);
installPasteAfterCopy();

/** What a paste handler reads from a key's paste event on a field. */
function pasted(): string {
  const field = document.createElement("div");
  document.body.append(field);
  let read = "";
  field.addEventListener("paste", (e) => {
    e.preventDefault();
    read = (e as ClipboardEvent).clipboardData?.getData("text/plain") ?? "";
  });
  const event = new Event("paste", { bubbles: true, cancelable: true });
  const given = new PlainData();
  given.setData("text/plain", "older");
  Object.defineProperty(event, "clipboardData", { value: given, configurable: true });
  field.dispatchEvent(event);
  field.remove();
  return read;
}

afterEach(() => vi.unstubAllGlobals());

describe("a paste right after the page's own copy", () => {
  it("takes the copied text while the write is on its way, and the clipboard's once it landed or was refused", async () => {
    const cases: { write: "land" | "refuse" | "none"; read: string; event: string }[] = [
      { write: "none", read: "older", event: "older" },
      { write: "land", read: "copied", event: "copied" },
      { write: "refuse", read: "older", event: "copied" },
    ];
    for (const { write, read, event } of cases) {
      vi.stubGlobal("DataTransfer", PlainData);
      const writes = slowClipboard();
      const copy = write === "none" ? Promise.resolve() : writeClipboardText("copied").catch(() => undefined);
      const reading = readClipboardText();
      const during = pasted();
      if (write === "land") writes[0].land();
      if (write === "refuse") writes[0].refuse();
      await copy;
      // Once the write is over, a paste event carries its own text again.
      expect({ write, read: await reading, event: during, after: pasted() }).toEqual({ write, read, event, after: "older" });
    }
  });

  it("leaves a later copy's text to the later paste", async () => {
    vi.stubGlobal("DataTransfer", PlainData);
    const writes = slowClipboard();
    void writeClipboardText("first");
    void writeClipboardText("second");
    expect(pasted()).toBe("second");
    writes[0].land();
    await Promise.resolve();
    expect(pasted()).toBe("second");
    writes[1].land();
    expect(await readClipboardText()).toBe("second");
  });
});
