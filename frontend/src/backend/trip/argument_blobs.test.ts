import { describe, expect, test } from "vitest";
import { ArgumentBlobs } from "./argument_blobs";

const runs = new Map<number, Blob>();
for (let id = 1; id <= 200; id++) runs.set(id, new Blob([`{"r":${id}}`]));
const blobs = () => new ArgumentBlobs((id) => runs.get(id));

/** The text the pieces stand for. */
const text = (pieces: (string | number)[]) => pieces.map((p) => (typeof p === "number" ? `{"r":${p}}` : p)).join("");
const list = (ids: number[]) => ids.flatMap((id, i) => (i > 0 ? [",", id] : [id]));
const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_v, i) => from + i);

describe("the request body put together from the runs' Blobs", () => {
  test.each<[string, (string | number)[]]>([
    ["no runs", ['{"x":1}']],
    ["one run", ['{"cells":[', 1, "]}"]],
    ["more runs than a group holds, in two lists", ['{"a":[', ...list(range(1, 70)), '],"b":[', ...list(range(71, 75)), "]}"]],
    ["a comma that is no list's", ['{"a":[', 1, "],", '"b":', 2, "}"]],
  ])("%s: the body is the head then the text, also when made again with a run replaced", async (_name, pieces) => {
    const made = blobs();
    expect(await made.body("cmd\n", pieces).text()).toBe(`cmd\n${text(pieces)}`);
    const edited = pieces.map((p) => (p === 2 ? 199 : p === 40 ? 200 : p));
    expect(await made.body("cmd\n", edited).text()).toBe(`cmd\n${text(edited)}`);
    expect(await made.body("cmd\n", pieces).text()).toBe(`cmd\n${text(pieces)}`);
  });

  test("a run that is gone fails the body", () => {
    expect(() => blobs().body("cmd\n", ["[", 1, ",", 999, "]"])).toThrow("argument run 999 is missing");
  });
});
