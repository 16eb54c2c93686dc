import { describe, expect, test } from "vitest";
import { code, h, p, text } from "../convert/convert_fixtures";
import { EN_TABLE, TR_TABLE } from "../../i18n";
import { autocorrectAt } from "./autocorrect";
import { filterSlashItems, slashPlace, slashQuery, SLASH_ITEMS, estimatedSlashHeight } from "./slash";
import { makeSnippet, readSnippets, searchSnippets, SNIPPETS_KEY, writeSnippets } from "./snippets";
import { stateOf } from "./test_helpers";

const label = (table: typeof EN_TABLE) => (key: string) => {
  const [group, name] = key.split(".");
  return table[group][name];
};

describe("slash filter", () => {
  test.each([
    ["", "en", SLASH_ITEMS.map((i) => i.id)],
    ["tab", "en", ["table"]],
    ["baslik", "en", ["h1", "h2", "h3"]],
    ["başlık", "tr", ["h1", "h2", "h3"]],
    ["BAŞLIK", "tr", ["h1", "h2", "h3"]],
    ["chip", "en", ["chipApproved", "chipProgress", "chipReview", "chipBlocked"]],
    ["pagebreak", "en", ["pageBreak"]],
    ["zzz", "en", []],
  ])("%j (%s)", (query, lang, ids) => {
    expect(filterSlashItems(query, label(lang === "tr" ? TR_TABLE : EN_TABLE)).map((i) => i.id)).toEqual(ids);
  });
});

describe("slashQuery", () => {
  const at = (blocks: Parameters<typeof stateOf>[0], pos: number) => slashQuery(stateOf(blocks, pos));
  test.each([
    ["a slash at the start of a paragraph", [p(text("/"))], 2, { query: "", from: 1, to: 2 }],
    ["the query after the slash", [p(text("x /tab"))], 7, { query: "tab", from: 3, to: 7 }],
    ["a slash after a letter", [p(text("a/b"))], 4, null],
    ["a space after the query", [p(text("/tab "))], 6, null],
    ["25 characters after the slash", [p(text("/" + "a".repeat(25)))], 27, null],
    ["24 characters after the slash", [p(text("/" + "a".repeat(24)))], 26, { query: "a".repeat(24), from: 1, to: 26 }],
    ["not in a heading", [h(1, text("/"))], 2, null],
    ["not in a code block", [code("/")], 2, null],
  ])("%s", (_name, blocks, pos, expected) => {
    expect(at(blocks, pos)).toEqual(expected);
  });

  test("placement holds the menu inside the window", () => {
    expect(slashPlace({ x: 990, y: 700 }, { width: 232, height: 296 }, { width: 1000, height: 800 })).toEqual({ left: 756, top: 492 });
    expect(slashPlace({ x: 2, y: 2 }, { width: 232, height: 296 }, { width: 100, height: 100 })).toEqual({ left: 12, top: 12 });
    expect([estimatedSlashHeight(0), estimatedSlashHeight(3), estimatedSlashHeight(17)]).toEqual([84, 126, 296]);
  });
});

describe("autocorrectAt", () => {
  test.each([
    ["-->", true, "→"],
    ["x -->", false, "→"],
    ["x-->", false, null],
    ["word...", false, "…"],
    ["<==", true, "⇐"],
    ["<-->", true, "↔"],
    ["(“(c)", false, "©"],
    ["a —(tm)", false, "™"],
    ["1/2", false, null],
    ["a 1/2", false, "½"],
    ["plain", true, null],
  ])("%j", (before, atStart, result) => {
    expect(autocorrectAt(before, atStart)?.result ?? null).toBe(result);
  });
});

describe("snippets storage", () => {
  const memory = (value: string | null, fails = false) => {
    let stored = value;
    return {
      getItem: (key: string) => (key === SNIPPETS_KEY ? stored : null),
      setItem: (_key: string, v: string) => {
        if (fails) throw new Error("QuotaExceededError");
        stored = v;
      },
      get value() {
        return stored;
      },
    };
  };

  test.each([
    ["missing", null, []],
    ["empty", "", []],
    ["not JSON", "{oops", []],
    ["not an array", '{"id":"a"}', []],
    ["wrong types are left out, order kept", '[{"id":"a","name":"n","body":"b"},{"id":1,"name":"x","body":"y"},null,{"id":"c","name":"m","body":"d","extra":1}]', ["a", "c"]],
  ])("%s", (_name, raw, ids) => {
    expect(readSnippets(memory(raw)).map((s) => s.id)).toEqual(ids);
  });

  test("a storage that throws on read gives none; a full one on write is ignored", () => {
    expect(readSnippets({ getItem: () => { throw new Error("denied"); }, setItem: () => undefined })).toEqual([]);
    const full = memory("[]", true);
    expect(() => writeSnippets([makeSnippet("a", "b")!], full)).not.toThrow();
    expect(full.value).toBe("[]");
  });

  test("a new snippet is trimmed, keeps inner line feeds and needs a name and a body", () => {
    const now = new Date(Date.UTC(2026, 0, 2, 3, 4, 5));
    expect(makeSnippet("  İmza ", "  Saygılarımla,\nAyşe  ", now, () => 0.5)).toEqual({
      id: `snip-${now.getTime()}-i`,
      name: "İmza",
      body: "Saygılarımla,\nAyşe",
      createdAt: "2026-01-02T03:04:05.000Z",
    });
    expect(makeSnippet("x", "   ")).toBeNull();
    expect(makeSnippet(" ", "y")).toBeNull();
    const store = memory(null);
    writeSnippets([makeSnippet("a", "b\nc")!], store);
    expect(readSnippets(store)[0].body).toBe("b\nc");
  });

  test("search looks at name and body", () => {
    const list = [makeSnippet("Gizlilik", "Bu belge gizlidir")!, makeSnippet("İmza", "Saygılarımla")!];
    expect(searchSnippets(list, " GİZ").map((s) => s.name)).toEqual([]);
    expect(searchSnippets(list, "gizli").map((s) => s.name)).toEqual(["Gizlilik"]);
    expect(searchSnippets(list, "saygı").map((s) => s.name)).toEqual(["İmza"]);
  });
});

