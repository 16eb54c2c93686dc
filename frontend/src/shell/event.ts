import { requireShell, type ShellEvent, type UnlistenFn } from "./bridge";

export type { ShellEvent, UnlistenFn } from "./bridge";

/**
 * Listens to an event the shell sends to the page. Resolves once the listener is registered
 * with a function that removes it.
 */
export async function listen<T>(
  event: string,
  handler: (event: ShellEvent<T>) => void,
): Promise<UnlistenFn> {
  const shell = requireShell();
  return shell.listen(event, handler as (event: ShellEvent<unknown>) => void);
}
