// Driving the text editor as a user does.
import { expect } from "vitest";
import type { Page } from "playwright-core";

/**
 * Waits until the editor holds a selection of `chars` characters. A selection made with keys reaches
 * the editor with the browser's selection event, which can come after a click that follows at once.
 */
export async function selectionReached(page: Page, chars: number): Promise<void> {
  await expect.poll(() => page.textContent('[data-testid="writer-sel-word-count"]').catch(() => null)).toContain(`(${chars} krk)`);
}
