// Runs the shell object the hosts inject (app/shell/core/js/shell_object.js) over a scripted
// transport, with the page-side modules on top.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { beforeAll, beforeEach, expect, test } from "vitest";
import type { ShellObject } from "./bridge";

type Sent = { name: string; args: unknown };
const sent: Sent[] = [];
let answer: (name: string, args: unknown) => string = () => "1null";
let shell: ShellObject;

beforeAll(() => {
  const g = globalThis as unknown as Record<string, unknown>;
  g.window = globalThis;
  g.__VELMORA_TRANSPORT__ = {
    send: (name: string, argsJson: string) => {
      const args = JSON.parse(argsJson);
      sent.push({ name, args });
      return Promise.resolve(answer(name, args));
    },
  };
  const source = readFileSync(
    resolve(import.meta.dirname, "../../../app/shell/core/js/shell_object.js"),
    "utf8",
  );
  new Function(source)();
  shell = window.__VELMORA_SHELL__!;
});

beforeEach(() => {
  sent.length = 0;
  answer = () => "1null";
});

test("the shell object is found and the transport is no longer reachable", async () => {
  const { getShell } = await import("./bridge");
  expect(getShell()).toBe(shell);
  expect((globalThis as Record<string, unknown>).__VELMORA_TRANSPORT__).toBeUndefined();
});

test("invoke resolves with the parsed reply and rejects with the plain message", async () => {
  const { invoke } = await import("./core");
  answer = (name) => (name === "app_info" ? '1{"version":"1.1.48"}' : "0Command nope not found");
  await expect(invoke("app_info")).resolves.toEqual({ version: "1.1.48" });
  await expect(invoke("nope", { a: 1 })).rejects.toBe("Command nope not found");
  expect(sent).toEqual([
    { name: "app_info", args: {} },
    { name: "nope", args: { a: 1 } },
  ]);
});

test("events reach every listener until it is removed", async () => {
  const { listen } = await import("./event");
  const seen: unknown[] = [];
  const stop = await listen<string[]>("vm://open-files", (e) => seen.push(e.payload));
  expect(shell.listenerCount("vm://open-files")).toBe(1);
  expect((shell as unknown as { __emit(e: string, p: string): number }).__emit(
    "vm://open-files", '["/a b.docx"]')).toBe(1);
  stop();
  (shell as unknown as { __emit(e: string, p: string): number }).__emit("vm://open-files", "[]");
  expect(seen).toEqual([["/a b.docx"]]);
});

test("a close request is vetoed or ends in destroying the window", async () => {
  const { getCurrentWindow } = await import("./window");
  const emit = (shell as unknown as { __emit(e: string, p: string): number }).__emit;
  let veto = true;
  const stop = await getCurrentWindow().onCloseRequested(async (event) => {
    await Promise.resolve();
    if (veto) event.preventDefault();
  });
  const settle = () => new Promise((r) => setTimeout(r, 0));

  expect(emit("vm://window/close-requested", "{}")).toBe(1);
  await settle();
  expect(sent.map((s) => s.name)).toEqual(["shell:window.close_vetoed"]);

  veto = false;
  sent.length = 0;
  emit("vm://window/close-requested", "{}");
  await settle();
  expect(sent.map((s) => s.name)).toEqual(["shell:window.destroy"]);
  stop();
  expect(emit("vm://window/close-requested", "{}")).toBe(0);
});

test("dialogs send their options and pass the answer through", async () => {
  const { open, save } = await import("./dialog");
  answer = (name) => (name === "shell:dialog.open" ? '1"/home/u/a.xlsx"' : "1null");
  const filters = [{ name: "Velmora Files", extensions: ["xlsx", "docx"] }];
  await expect(open({ multiple: false, filters })).resolves.toBe("/home/u/a.xlsx");
  await expect(save({ defaultPath: "/tmp/x.docx", filters })).resolves.toBeNull();
  expect(sent).toEqual([
    { name: "shell:dialog.open", args: { multiple: false, filters } },
    { name: "shell:dialog.save", args: { defaultPath: "/tmp/x.docx", filters } },
  ]);
});

test("file drags reach the webview handler; opening a URL is refused by the shell", async () => {
  const { getCurrentWebview } = await import("./webview");
  const { openUrl } = await import("./opener");
  const emit = (shell as unknown as { __emit(e: string, p: string): number }).__emit;
  const seen: string[] = [];
  const stop = await getCurrentWebview().onDragDropEvent(({ payload }) => {
    seen.push(payload.type === "drop" ? `drop ${payload.paths.join(",")}` : payload.type);
  });
  emit("vm://drag-drop", '{"type":"enter","paths":["/a.csv"],"position":{"x":1,"y":2}}');
  emit("vm://drag-drop", '{"type":"drop","paths":["/a.csv","/b c.md"],"position":{"x":1,"y":2}}');
  stop();
  emit("vm://drag-drop", '{"type":"leave"}');
  expect(seen).toEqual(["enter", "drop /a.csv,/b c.md"]);

  answer = (name) => (name === "shell:opener.open_url" ? "0opener.open_url not allowed" : "1null");
  await expect(openUrl("https://example.com/")).rejects.toBe("opener.open_url not allowed");
});
