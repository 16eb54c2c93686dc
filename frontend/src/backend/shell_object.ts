// The object the desktop shell injects into the page (window.__VELMORA_SHELL__) before any script
// runs. Its presence is how the page knows it runs inside the shell.
import type { Endpoint } from "./trip/trip_protocol";

/** The shell's own operations travel on the command channel under these names. */
export const OPEN_DIALOG_OPERATION = "shell:dialog.open";
export const SAVE_DIALOG_OPERATION = "shell:dialog.save";

export const SHELL_OBJECT_NAME = "__VELMORA_SHELL__";

export interface ShellEvent {
  event: string;
  payload: unknown;
}

export interface ShellObject {
  /** Runs one named command, or a shell operation named "shell:…"; rejects with the message text. */
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  /** Where a worker may send commands itself (a host without one gets every call through invoke). */
  readonly endpoint?: Endpoint | null;
  /** Registers a handler; gives the function that stops it, at once or once registered. */
  listen(event: string, handler: (event: ShellEvent) => void): (() => void) | Promise<() => void>;
}

/** The shell's object on the given window, or null when the page runs without the shell. */
export function findShellObject(target: unknown = globalThis): ShellObject | null {
  if (target === null || typeof target !== "object") return null;
  const candidate = (target as Record<string, unknown>)[SHELL_OBJECT_NAME];
  if (candidate === null || typeof candidate !== "object") return null;
  const shell = candidate as Partial<ShellObject>;
  return typeof shell.invoke === "function" ? (shell as ShellObject) : null;
}
