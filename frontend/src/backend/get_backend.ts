// The page's one back-end client, made on first use and kept for the life of the page.
import type { Backend } from "./types";
import { MemoryBackend } from "./memory_backend";
import { NativeBackend } from "./native_backend";
import { findShellObject } from "./shell_object";

let client: Backend | null = null;

export function getBackend(): Backend {
  if (client === null) {
    const shell = findShellObject(globalThis);
    client = shell !== null ? new NativeBackend(shell) : new MemoryBackend();
  }
  return client;
}

/** Forgets the client so that a test can start again from a clean page. */
export function resetBackendForTests(): void {
  client = null;
}
