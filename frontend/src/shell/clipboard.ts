// The system clipboard as the page uses it. Reads for a paste the page starts itself (a ribbon or
// menu button) come from the shell first: the webview hands the page only text the page wrote, so a
// copy made in another program was refused there. A shell with no text to give (the test host has
// no clipboard of its own) leaves it to the page's read.
//
// A copy the page writes reaches the system clipboard a moment later (the webview hands it to
// another process), and a paste meanwhile read the clipboard's older text. Writes go through
// writeClipboardText: the page's own read waits for a write still on its way, and a key's paste
// event made meanwhile carries the text being written.
import { hasShell } from "./bridge";
import { invokeShell } from "./core";

let inFlight: { text: string; html?: string; taken: Promise<boolean> } | null = null;

/**
 * navigator.clipboard.writeText, but a paste before the write lands takes `text`. `html`, where the
 * page may write it, goes beside the text for programs that read formatted content.
 */
export function writeClipboardText(text: string, html?: string): Promise<void> {
  let write: Promise<void>;
  try {
    write =
      html !== undefined && typeof ClipboardItem !== "undefined" && typeof navigator.clipboard.write === "function"
        ? navigator.clipboard
            .write([new ClipboardItem({ "text/plain": new Blob([text], { type: "text/plain" }), "text/html": new Blob([html], { type: "text/html" }) })])
            // A clipboard that refuses formatted content still takes the text.
            .catch(() => navigator.clipboard.writeText(text))
        : navigator.clipboard.writeText(text);
  } catch (error) {
    return Promise.reject(error);
  }
  const entry = { text, html, taken: write.then(() => true, () => false) };
  inFlight = entry;
  void entry.taken.then(() => {
    if (inFlight === entry) inFlight = null;
  });
  return write;
}

/** The text of the copy on its way, once the clipboard took it; null with none or when it was refused. */
export async function landedCopy(): Promise<string | null> {
  const entry = inFlight;
  if (entry === null) return null;
  return (await entry.taken) ? entry.text : null;
}

/** The clipboard's text; null when it cannot be read. */
export async function readClipboardText(): Promise<string | null> {
  const copied = await landedCopy();
  if (copied !== null) return copied;
  if (hasShell()) {
    const text = await invokeShell<string | null>("clipboard.read_text").catch(() => null);
    if (typeof text === "string") return text;
  }
  try {
    return await navigator.clipboard.readText();
  } catch {
    return null;
  }
}

/** The clipboard's HTML (null with none) beside the text it holds for a paste the page starts itself. */
export async function readClipboardContent(): Promise<{ text: string; html: string | null } | null> {
  const entry = inFlight;
  if (entry !== null && (await entry.taken)) return { text: entry.text, html: entry.html ?? null };
  const formatted = await readClipboardItems();
  if (hasShell()) {
    // The webview may hand over only what the page itself wrote: its HTML stands only beside the
    // text the system clipboard holds.
    const text = await invokeShell<string | null>("clipboard.read_text").catch(() => null);
    if (typeof text === "string") return { text, html: formatted !== null && sameText(formatted.text, text) ? formatted.html : null };
  }
  if (formatted !== null) return formatted;
  const text = await readClipboardText();
  return text === null ? null : { text, html: null };
}

const sameText = (a: string, b: string) => a.replace(/\r\n?/g, "\n").trimEnd() === b.replace(/\r\n?/g, "\n").trimEnd();

// The text and HTML of the clipboard's first item that holds HTML; null when it holds none or cannot be read.
async function readClipboardItems(): Promise<{ text: string; html: string } | null> {
  try {
    if (typeof navigator.clipboard?.read !== "function") return null;
    for (const item of await navigator.clipboard.read()) {
      if (!item.types.includes("text/html")) continue;
      const html = await (await item.getType("text/html")).text();
      const text = item.types.includes("text/plain") ? await (await item.getType("text/plain")).text() : "";
      return { text, html };
    }
  } catch {
    // Refused or unreadable: the text alone is read.
  }
  return null;
}

function editable(target: EventTarget | null): boolean {
  if (target instanceof HTMLTextAreaElement || target instanceof HTMLInputElement) return !target.readOnly && !target.disabled;
  return target instanceof HTMLElement && target.isContentEditable;
}

/**
 * A key's paste (Ctrl+V, the context menu's Paste) made while a copy is on its way carries the
 * copied text: the editors read it from the event as from any paste, and a text field nobody
 * answered for takes it as typed instead of the clipboard's older text.
 */
export function installPasteAfterCopy(target: Window = window): void {
  const carried = new WeakSet<Event>();
  target.addEventListener(
    "paste",
    (e) => {
      const copy = inFlight;
      if (copy === null) return;
      const data = new DataTransfer();
      data.setData("text/plain", copy.text);
      if (copy.html !== undefined) data.setData("text/html", copy.html);
      Object.defineProperty(e, "clipboardData", { value: data, configurable: true });
      carried.add(e);
    },
    true,
  );
  target.addEventListener("paste", (e) => {
    if (!carried.has(e) || e.defaultPrevented || !editable(e.target)) return;
    e.preventDefault();
    document.execCommand("insertText", false, (e as ClipboardEvent).clipboardData?.getData("text/plain") ?? "");
  });
}
