// The back end's case tables, read by the front end's tests so that both sides agree.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";

export function caseTable<T>(name: string): T[] {
  return JSON.parse(readFileSync(resolve(import.meta.dirname, "../../../../libs/velmora-formula/tests/data", name), "utf8")) as T[];
}
