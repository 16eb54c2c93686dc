// The object the desktop shell injects into the page (window.__VELMORA_SHELL__) before any script
// runs. Its presence is how the page knows it runs inside the shell.

import type { DialogFilter } from "./types";

export const SHELL_OBJECT_NAME = "__VELMORA_SHELL__";

export interface ShellEvent {
  event: string;
  payload: unknown;
}

export interface ShellObject {
  /** Runs one named command; rejects with the back end's message text. */
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  /** Registers a handler; gives the function that stops it, at once or once registered. */
  listen(event: string, handler: (event: ShellEvent) => void): (() => void) | Promise<() => void>;
  /** The native open dialog; a path, a list, or null when cancelled. */
  openDialog?(options: { multiple: boolean; filters: DialogFilter[] }): Promise<unknown>;
  /** The native save dialog; a path, or null when cancelled. */
  saveDialog?(options: { defaultPath: string; filters: DialogFilter[] }): Promise<unknown>;
}

/** The shell's object on the given window, or null when the page runs without the shell. */
export function findShellObject(target: unknown = globalThis): ShellObject | null {
  if (target === null || typeof target !== "object") return null;
  const candidate = (target as Record<string, unknown>)[SHELL_OBJECT_NAME];
  if (candidate === null || typeof candidate !== "object") return null;
  const shell = candidate as Partial<ShellObject>;
  return typeof shell.invoke === "function" ? (shell as ShellObject) : null;
}
