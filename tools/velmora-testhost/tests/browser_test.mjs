// Opens the test host's page in headless Chromium (playwright-core from frontend/node_modules,
// Debian's /usr/bin/chromium) and checks the injected shell object end to end: commands reach
// the real dispatcher, open requests arrive as events, and the page runs without errors.
//   node browser_test.mjs TESTHOST_BINARY FRONTEND_DIR
// Fails naming Chromium or playwright-core when missing.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [binary, frontend] = process.argv.slice(2);
const chromiumPath = process.env.VELMORA_CHROMIUM ?? "/usr/bin/chromium";
const playwright = join(frontend, "node_modules", "playwright-core", "index.mjs");
const missing = [chromiumPath, playwright].filter((p) => !existsSync(p));
if (missing.length > 0) {
  console.log(`FAIL: missing ${missing.join(", ")} (scripts/setup installs Chromium and frontend/node_modules)`);
  process.exit(1);
}
const { chromium } = await import(pathToFileURL(playwright).href);

const failures = [];
const check = (ok, message) => {
  console.log(`${ok ? "ok" : "FAIL"}: ${message}`);
  if (!ok) failures.push(message);
};

// The back end keeps settings and logs under the data folder: a throw-away one, never the user's.
const home = mkdtempSync(join(tmpdir(), "velmora-browser-"));
const host = spawn(binary, [], {
  stdio: ["ignore", "pipe", "inherit"],
  env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, "data") },
});
let browser;
const deadline = setTimeout(() => {
  console.log("FAIL: timed out");
  host.kill("SIGKILL");
  process.exit(1);
}, 90_000);
try {
  const start = await new Promise((resolve, reject) => {
    host.stdout.once("data", (d) => resolve(String(d).split("\n")[0].trim()));
    host.once("exit", () => reject(new Error("the test host ended")));
  });
  const token = new URL(start).searchParams.get("token");

  browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
  });
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  // The front end's own error logging is not this test's business; policy refusals are.
  page.on("console", (m) => /Content.Security.Policy/i.test(m.text()) && errors.push(m.text()));
  await page.goto(start);

  check(await page.evaluate(() => typeof window.__VELMORA_SHELL__ === "object"),
    "the page finds the shell object");
  const info = await page.evaluate(() =>
    window.__VELMORA_SHELL__.invoke("app_info", {}).then(JSON.stringify, (e) => `rejected ${e}`));
  check(info.includes('"version":"1.1.48"'), `app_info from the real dispatcher: ${info}`);
  const unknown = await page.evaluate(() =>
    window.__VELMORA_SHELL__.invoke("no_such_cmd", {}).then(() => "resolved", (e) => e));
  check(unknown === "Command no_such_cmd not found", `an unknown command rejects with text: ${unknown}`);
  const settings = await page.evaluate(() =>
    window.__VELMORA_SHELL__.invoke("load_settings_cmd", {}).then(JSON.stringify, (e) => `rejected ${e}`));
  check(settings.includes('"theme":"deep-sea-light"') && settings.includes('"recentFiles":[]'),
    `load_settings_cmd gives the defaults in a fresh folder: ${settings}`);
  const badArgs = await page.evaluate(() =>
    window.__VELMORA_SHELL__.invoke("read_logs_cmd", { limit: -1 }).then(() => "resolved", (e) => e));
  check(badArgs === "invalid args `limit` for command `read_logs_cmd`: invalid value: integer `-1`, expected u64",
    `an argument error rejects with the message string: ${badArgs}`);

  await page.evaluate(() => {
    window.__seen = [];
    window.__VELMORA_SHELL__.listen("vm://open-files", (e) => window.__seen.push(e.payload));
  });
  await fetch(new URL("/__velmora/test/open-urls", start), {
    method: "POST",
    headers: { "X-Velmora-Token": token },
    body: JSON.stringify(["file:///tmp/My%20Sheet.xlsx", "https://example.com/"]),
  });
  await page.waitForFunction(() => window.__seen.length > 0, null, { timeout: 20_000 });
  const seen = await page.evaluate(() => JSON.stringify(window.__seen));
  check(seen === '[["/tmp/My Sheet.xlsx"]]', `the open-files event reaches the page: ${seen}`);
  check(errors.length === 0, `no uncaught errors or policy refusals ${JSON.stringify(errors)}`);
} catch (e) {
  check(false, String(e));
} finally {
  clearTimeout(deadline);
  await browser?.close();
  host.kill();
  rmSync(home, { recursive: true, force: true });
}
process.exit(failures.length ? 1 : 0);
