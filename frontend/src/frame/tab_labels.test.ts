import { describe, expect, it } from "vitest";
import { tabLabels, type TabNaming } from "./tab_labels";

const tab = (id: string, title: string, path: string | null): TabNaming => ({ id, title, path });

describe("tab labels", () => {
  it.each([
    ["names that differ show no folder", [tab("a", "a.docx", "/w/x/a.docx"), tab("b", "b.docx", "/w/x/b.docx")], { a: null, b: null }],
    ["the same name in two folders shows each parent", [tab("a", "report.docx", "/home/u/2024/report.docx"), tab("b", "report.docx", "/home/u/2025/report.docx")], { a: "2024", b: "2025" }],
    ["parents of the same name reach up to where the paths part", [tab("a", "r.xlsx", "/q1/data/r.xlsx"), tab("b", "r.xlsx", "/q2/data/r.xlsx"), tab("c", "r.xlsx", "/q2/misc/r.xlsx")], { a: "q1/data", b: "q2/data", c: "misc" }],
    ["a folder that ends another one's path", [tab("a", "n.odt", "/data/n.odt"), tab("b", "n.odt", "/a/data/n.odt")], { a: "data", b: "a/data" }],
    ["a file at the root", [tab("a", "n.odt", "/n.odt"), tab("b", "n.odt", "/tmp/n.odt")], { a: "/", b: "tmp" }],
    ["Windows paths", [tab("a", "n.odt", "C:\\Users\\x\\n.odt"), tab("b", "n.odt", "C:\\Users\\y\\n.odt")], { a: "x", b: "y" }],
    ["an unsaved tab beside a file of its title leaves the file's folder shown", [tab("a", "Untitled", null), tab("b", "Untitled", "/d/Untitled")], { a: null, b: "d" }],
    ["two unsaved tabs of one title", [tab("a", "Untitled", null), tab("b", "Untitled", null)], { a: null, b: null }],
    ["the same file in two tabs", [tab("a", "n.odt", "/d/n.odt"), tab("b", "n.odt", "/d/n.odt")], { a: "d", b: "d" }],
  ] as const)("%s", (_name, tabs, want) => {
    const labels = tabLabels(tabs);
    expect(Object.fromEntries([...labels].map(([id, label]) => [id, label.folder]))).toEqual(want);
    for (const t of tabs) expect(labels.get(t.id)?.tooltip).toBe(t.path ?? t.title);
  });
});
