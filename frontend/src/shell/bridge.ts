// The object the desktop shell (and the loopback test host) injects into the page before any
// module runs. Its presence is how the page knows it runs inside the shell.

export interface ShellEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export type UnlistenFn = () => void;

export interface ShellObject {
  readonly version: number;
  readonly platform: string;
  /** Runs a command or a shell operation ("shell:…"); rejects with the failure message text. */
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (event: ShellEvent<unknown>) => void): UnlistenFn;
  listenerCount(event: string): number;
}

declare global {
  interface Window {
    __VELMORA_SHELL__?: ShellObject;
  }
}

/** Events the shell sends to the page. */
export const OPEN_FILES_EVENT = "vm://open-files";
export const CLOSE_REQUESTED_EVENT = "vm://window/close-requested";
export const DRAG_DROP_EVENT = "vm://drag-drop";

/** The injected shell object, or null in a plain browser. */
export function getShell(): ShellObject | null {
  if (typeof window === "undefined") return null;
  return window.__VELMORA_SHELL__ ?? null;
}

export function hasShell(): boolean {
  return getShell() !== null;
}

export function requireShell(): ShellObject {
  const shell = getShell();
  if (shell === null) throw new Error("not running inside the Velmora shell");
  return shell;
}
