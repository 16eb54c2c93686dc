// Counts one runner's report for scripts/test and lists what it skipped, with why.
//   node scripts/test_counts.mjs ctest REPORT.xml SKIPPED.tsv
//   node scripts/test_counts.mjs vitest REPORT.json SKIPPED.tsv ROOT
// Prints "passed failed skipped"; appends one "name<TAB>message" line a skipped test to SKIPPED.tsv.
// A report that cannot be read counts as one failure: a run that left none has not passed.
import { appendFileSync, readFileSync } from "node:fs";
import { relative } from "node:path";

const [kind, report, skippedFile, root = "."] = process.argv.slice(2);

const oneLine = (text) => text.replace(/\s+/g, " ").trim();

const unescapeXml = (text) =>
  text.replace(/&(lt|gt|quot|apos|amp|#(\d+)|#x([0-9a-fA-F]+));/g, (_, name, dec, hex) =>
    dec ? String.fromCodePoint(Number(dec)) : hex ? String.fromCodePoint(parseInt(hex, 16)) : { lt: "<", gt: ">", quot: '"', apos: "'", amp: "&" }[name],
  );

// Why a ctest test did not run: GoogleTest's skip message, a script's "SKIP:" line, or ctest's own.
function ctestSkipMessage(attribute, output) {
  const gtest = /: Skipped\n([\s\S]*?)\n\[  SKIPPED \]/.exec(output);
  if (gtest && gtest[1].trim()) return oneLine(gtest[1]);
  const said = /^SKIP: (.*)$/m.exec(output);
  if (said) return oneLine(said[1]);
  const last = output.trim().split("\n").pop() ?? "";
  return oneLine([attribute, last].filter(Boolean).join(": ")) || "not run";
}

function countCtest(xml) {
  let passed = 0;
  let failed = 0;
  const skipped = [];
  for (const m of xml.matchAll(/<testcase name="([^"]*)"[^>]*status="([^"]*)"[^>]*>([\s\S]*?)<\/testcase>/g)) {
    const [, name, status, body] = m;
    const attribute = unescapeXml(/<skipped message="([^"]*)"/.exec(body)?.[1] ?? status);
    // ctest also marks "notrun" a test it could not start (its program missing): that failed.
    const skip = status === "disabled" || (status === "notrun" && attribute.startsWith("SKIP_"));
    if (status === "run") passed++;
    else if (!skip) failed++;
    else {
      const output = unescapeXml(/<system-out>([\s\S]*?)<\/system-out>/.exec(body)?.[1] ?? "");
      skipped.push([unescapeXml(name), ctestSkipMessage(attribute, output)]);
    }
  }
  if (passed + failed + skipped.length === 0) throw new Error("no test case in the report");
  return { passed, failed, skipped };
}

function countVitest(json) {
  const r = JSON.parse(json);
  let passed = 0;
  let failed = 0;
  const skipped = [];
  for (const file of r.testResults) {
    const where = relative(root, file.name);
    // A file that fails to load has no test to fail.
    if (file.status === "failed" && !file.assertionResults.some((t) => t.status === "failed")) failed++;
    for (const t of file.assertionResults) {
      if (t.status === "passed") passed++;
      else if (t.status === "failed") failed++;
      else skipped.push([`${where} > ${t.fullName}`, t.status === "todo" ? "marked todo" : "skipped by its file, which gives no reason"]);
    }
  }
  if (!r.success && failed === 0) failed = 1;
  return { passed, failed, skipped };
}

let counts;
try {
  const text = readFileSync(report, "utf8");
  counts = kind === "ctest" ? countCtest(text) : countVitest(text);
} catch (e) {
  console.error(`${report}: ${e.message}`);
  counts = { passed: 0, failed: 1, skipped: [] };
}
for (const [name, message] of counts.skipped) appendFileSync(skippedFile, `${oneLine(name)}\t${message}\n`);
console.log(`${counts.passed} ${counts.failed} ${counts.skipped.length}`);
