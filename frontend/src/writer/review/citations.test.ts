import { describe, expect, test } from "vitest";
import { bibliography, bibliographyEntry, CITATIONS_KEY, citationSurname, inTextCitation, newCitation, parseLibrary, readLibrary, writeLibrary, type CitationEntry } from "./citations";

const entry = (over: Partial<CitationEntry>): CitationEntry => ({ id: "cit-1", kind: "book", author: "Acme Lab", title: "Field Notes", year: "2024", publisher: "", url: "", ...over });

describe("citation texts", () => {
  test.each([
    ["Öztürk, Ayşe", "Öztürk"],
    ["Ayşe  Nur Öztürk", "Öztürk"],
    ["   ", "Anon."],
    ["Plato", "Plato"],
  ])("surname of %j is %j", (author, surname) => {
    expect(citationSurname(author)).toBe(surname);
  });

  test.each([
    ["apa", entry({}), 2, "(Lab, 2024)"],
    ["mla", entry({}), 2, "(Lab 2024)"],
    ["ieee", entry({}), 2, "[2]"],
    ["ieee", entry({}), 0, "[1]"],
    ["apa", entry({ author: "", year: " " }), 1, "(Anon., n.d.)"],
  ] as const)("%s in-text", (style, e, n, expected) => {
    expect(inTextCitation(e, style, n)).toBe(expected);
  });

  test.each([
    ["apa", entry({ publisher: "Delta Press" }), "Acme Lab (2024). Field Notes. Delta Press."],
    ["apa", entry({ url: "https://x.test" }), "Acme Lab (2024). Field Notes. https://x.test"],
    ["ieee", entry({ publisher: "Delta Press", url: "https://x.test" }), '[3] Acme Lab, "Field Notes," Delta Press, 2024. Available: https://x.test'],
    ["ieee", entry({}), '[3] Acme Lab, "Field Notes," 2024.'],
    ["mla", entry({ publisher: "Delta Press", url: "https://x.test" }), 'Acme Lab. "Field Notes." Delta Press, 2024. https://x.test.'],
    ["mla", entry({ author: " ", year: "" }), 'Anon.. "Field Notes." n.d..'],
  ] as const)("%s bibliography entry", (style, e, expected) => {
    expect(bibliographyEntry(e, style, 3)).toBe(expected);
  });

  test("APA and MLA sort by the whole author with Turkish collation; IEEE keeps library order and renumbers", () => {
    const lib = [entry({ author: "Zulu Alpha" }), entry({ author: "Çelik Ada" }), entry({ author: "Alpha Zulu" }), entry({ author: "Demir Can" })];
    expect(bibliography(lib, "apa").map((l) => l.split(" (")[0])).toEqual(["Alpha Zulu", "Çelik Ada", "Demir Can", "Zulu Alpha"]);
    expect(bibliography(lib, "ieee").map((l) => l.slice(0, 3))).toEqual(["[1]", "[2]", "[3]", "[4]"]);
    // Deleting the first entry renumbers the IEEE citations of the later ones.
    expect(bibliography(lib.slice(1), "ieee")[0]).toMatch(/^\[1\] Çelik Ada/);
  });
});

describe("library storage", () => {
  test.each([
    ["missing", null, 0],
    ["empty", "", 0],
    ["not JSON", "{oops", 0],
    ["not an array", '{"id":"x"}', 0],
  ])("%s gives an empty library", (_name, raw, n) => {
    expect(parseLibrary(raw)).toHaveLength(n);
  });

  test("elements of wrong types are dropped; a missing publisher or address reads as empty", () => {
    const raw = JSON.stringify([
      { id: "a", author: "A", title: "T", year: "2020" },
      { id: "b", author: 3, title: "T", year: "2020" },
      "text",
      null,
      [1, 2],
      { id: "c", author: "C", title: "T", year: "2021", publisher: 5, url: "u", kind: "web" },
    ]);
    const lib = parseLibrary(raw);
    expect(lib.map((e) => e.id)).toEqual(["a", "c"]);
    expect(lib[0]).toMatchObject({ publisher: "", url: "" });
    expect(bibliographyEntry(lib[0], "apa", 1)).toBe("A (2020). T.");
    expect(lib[1]).toMatchObject({ publisher: "", url: "u", kind: "web" });
  });

  test("writing replaces the whole value; a full storage is ignored", () => {
    const values = new Map<string, string>();
    const store = { getItem: (k: string) => values.get(k) ?? null, setItem: (k: string, v: string) => void values.set(k, v) };
    const lib = [entry({ author: "<script>x</script>" })];
    expect(writeLibrary(store, lib)).toBe(true);
    expect(readLibrary(store)).toEqual(lib);
    expect(JSON.parse(values.get(CITATIONS_KEY)!)[0]).toEqual({ id: "cit-1", kind: "book", author: "<script>x</script>", title: "Field Notes", year: "2024", publisher: "", url: "" });
    const full = { getItem: () => null, setItem: () => { throw new Error("QuotaExceededError"); } };
    expect(writeLibrary(full, lib)).toBe(false);
    const denied = { getItem: () => { throw new Error("SecurityError"); }, setItem: () => undefined };
    expect(readLibrary(denied)).toEqual([]);
  });

  test("a new entry: trimmed fields, this year when blank, an id with a random tail", () => {
    const now = Date.UTC(2027, 5, 1);
    const e = newCitation({ kind: "article", author: " A ", title: " T ", year: " ", publisher: " P ", url: "" }, now)!;
    expect(e).toMatchObject({ kind: "article", author: "A", title: "T", year: "2027", publisher: "P", url: "" });
    expect(e.id).toMatch(new RegExp(`^cit-${now}-[0-9a-z]{4}$`));
    expect(newCitation({ kind: "book", author: "A", title: "  ", year: "", publisher: "", url: "" })).toBeNull();
  });
});
