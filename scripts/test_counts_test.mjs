// scripts/test_counts.mjs on small reports in the forms ctest and Vitest write: what counts as
// passed, failed and skipped, and the reason each skipped test is listed with.
//   node scripts/test_counts_test.mjs
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const script = join(import.meta.dirname, "test_counts.mjs");

const testcase = (name, status, inner) => `\t<testcase name="${name}" classname="${name}" time="0.1" status="${status}">\n${inner}\n\t</testcase>\n`;
const out = (text) => `\t\t<system-out>${text}</system-out>`;
const junit = (...cases) => `<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="(empty)" tests="${cases.length}">\n${cases.join("")}</testsuite>\n`;

const cases = [
  {
    what: "passed, failed, a GoogleTest skip with its message, a script's skip, a program ctest could not start, a disabled test",
    kind: "ctest",
    report: junit(
      testcase("A.Passes", "run", out("[       OK ] A.Passes")),
      testcase("A.Fails", "fail", `\t\t<failure message=""/>\n${out("Failed")}`),
      testcase("X.Corpus", "notrun", `\t\t<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>\n${out("[ RUN      ] X.Corpus\nx.cpp:3: Skipped\nno corpus at /w/../shared/corpus\n[  SKIPPED ] X.Corpus (0 ms)")}`),
      testcase("desktop_smoke", "notrun", `\t\t<skipped message="SKIP_RETURN_CODE=77"/>\n${out("SKIP: xdotool &amp; Xvfb are &lt;missing&gt;")}`),
      testcase("gone", "notrun", `\t\t<skipped message="Unable to find executable"/>\n${out("Unable to find executable: /nowhere/x")}`),
      testcase("off", "disabled", out("Disabled")),
    ),
    counts: "1 2 3",
    skipped: ["X.Corpus\tno corpus at /w/../shared/corpus", "desktop_smoke\txdotool & Xvfb are <missing>", "off\tdisabled: Disabled"],
  },
  {
    what: "a ctest report without a test case",
    kind: "ctest",
    report: junit(),
    counts: "0 1 0",
    skipped: [],
  },
  {
    what: "Vitest: passed, failed, skipped and todo tests, and a file that failed to load",
    kind: "vitest",
    report: JSON.stringify({
      success: false,
      testResults: [
        {
          name: "/root/src/a.test.ts",
          status: "failed",
          assertionResults: [
            { fullName: "a works", status: "passed" },
            { fullName: "a breaks", status: "failed" },
            { fullName: "group needs zbar", status: "skipped" },
            { fullName: "later", status: "todo" },
          ],
        },
        { name: "/root/src/b.test.ts", status: "failed", assertionResults: [] },
      ],
    }),
    counts: "1 2 2",
    skipped: ["src/a.test.ts > group needs zbar\tskipped by its file, which gives no reason", "src/a.test.ts > later\tmarked todo"],
  },
  {
    what: "a Vitest report that is not JSON",
    kind: "vitest",
    report: "{",
    counts: "0 1 0",
    skipped: [],
  },
];

const dir = mkdtempSync(join(tmpdir(), "velmora-test-counts-"));
try {
  for (const c of cases) {
    const report = join(dir, "report");
    const skipped = join(dir, "skipped.tsv");
    writeFileSync(report, c.report);
    writeFileSync(skipped, "");
    const printed = execFileSync("node", [script, c.kind, report, skipped, "/root"], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    assert.equal(printed.trim(), c.counts, c.what);
    assert.deepEqual(readFileSync(skipped, "utf8").split("\n").filter(Boolean), c.skipped, c.what);
  }
} finally {
  rmSync(dir, { recursive: true, force: true });
}
console.log("test_counts: every case as expected");
