// The test host and Chromium around a file's tests over the real back end: started before them on
// a fresh data folder, ended and the folder removed after them, so no run leaves a host behind.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, expect } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openApp, startTestHost, type TestHost } from "./harness";

const freshHome = (name: string) => mkdtempSync(join(tmpdir(), `velmora-e2e-${name}-`));
const removeHome = (home: string) => rmSync(home, { recursive: true, force: true });

export interface HostedSuite {
  readonly host: TestHost;
  readonly browser: Browser;
  /** The host's application-data folder, also the place for a test's files. */
  readonly home: string;
}

export interface SuiteOptions {
  /** Files the host is given on its command line, as the shell is at start. */
  files?: string[];
  /** Fills the data folder before the host starts (fixtures made by other programs). */
  prepare?: (home: string) => void | Promise<void>;
  /** For a `prepare` that takes longer than a hook may. */
  timeout?: number;
}

/**
 * One test host and one Chromium shared by the file's tests. Nothing starts while `enabled` is false
 * (the tests then fail naming what is missing, or are skipped).
 */
export function testHostForFile(name: string, enabled: boolean, options: SuiteOptions = {}): HostedSuite {
  let host: TestHost | undefined;
  let browser: Browser | undefined;
  let home: string | undefined;
  beforeAll(async () => {
    if (!enabled) return;
    home = freshHome(name);
    await options.prepare?.(home);
    host = await startTestHost(home, options.files);
    browser = await launchBrowser();
  }, options.timeout);
  afterAll(async () => {
    await browser?.close();
    await host?.close();
    if (home) removeHome(home);
  });
  return {
    get host() {
      return host!;
    },
    get browser() {
      return browser!;
    },
    get home() {
      return home!;
    },
  };
}

export type HostedRun = (host: TestHost, home: string, page: Page) => Promise<void>;

/**
 * For files whose tests each need a clean start: one Chromium for the file, and a runner that gives
 * a test a test host on a fresh data folder (filled by `prepare` first) and a page of the app on it.
 * The page must show no errors.
 */
export function testHostPerTest(name: string, enabled: boolean): (run: HostedRun, prepare?: (home: string) => void | Promise<void>) => Promise<void> {
  let browser: Browser | undefined;
  beforeAll(async () => {
    if (enabled) browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser?.close();
  });
  return async (run, prepare) => {
    const home = freshHome(name);
    await prepare?.(home);
    const host = await startTestHost(home);
    try {
      const { page, errors } = await openApp(browser!, host.url);
      await run(host, home, page);
      expect(errors).toEqual([]);
      await page.close();
    } finally {
      await host.close();
      removeHome(home);
    }
  };
}
