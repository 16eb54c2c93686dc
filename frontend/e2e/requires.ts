// Tests over the real back end need the test host (or the CLI) built and some programs installed.
// Missing, they fail and say what is missing: a run that skipped them would pass without testing.
import { accessSync, constants, existsSync, statSync } from "node:fs";
import { delimiter, join } from "node:path";
import { describe, test } from "vitest";

/** Whether `program` is an executable file on PATH; looked up, not started (soffice would take seconds). */
function onPath(program: string): boolean {
  return (process.env.PATH ?? "").split(delimiter).some((dir) => {
    const file = join(dir || ".", program);
    try {
      accessSync(file, constants.X_OK);
      return statSync(file).isFile();
    } catch {
      return false;
    }
  });
}

/** The built binaries among `paths` that do not exist and the `programs` not on PATH. */
export function missingPieces(paths: readonly string[], programs: readonly string[] = []): string[] {
  return [...paths.filter((p) => !existsSync(p)), ...programs.filter((p) => !onPath(p))];
}

function failing(missing: readonly string[]): () => never {
  return () => {
    throw new Error(`missing ${missing.join(", ")}: scripts/setup installs the programs and builds the binaries`);
  };
}

/** `test`, or while something is missing, a test of the same name that fails naming it. */
export function testNeeding(missing: readonly string[]): typeof test {
  if (missing.length === 0) return test;
  return ((name: string) => test(name, failing(missing))) as unknown as typeof test;
}

/** `describe`, or while something is missing, one failing test in its place. */
export function describeNeeding(missing: readonly string[]): typeof describe {
  if (missing.length === 0) return describe;
  return ((name: string) => describe(name, () => test("runs on the real back end", failing(missing)))) as unknown as typeof describe;
}
