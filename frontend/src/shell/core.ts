import { requireShell } from "./bridge";

/**
 * Invokes a back-end command with its argument object. Resolves with the JSON reply and
 * rejects with the back end's failure message (a plain string).
 */
export function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return requireShell().invoke(command, args) as Promise<T>;
}

/** Shell operations travel on the same channel under the "shell:" prefix. */
export function invokeShell<T>(operation: string, args: Record<string, unknown> = {}): Promise<T> {
  return invoke<T>(`shell:${operation}`, args);
}
