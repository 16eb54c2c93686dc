import { describe, expect, it } from "vitest";
import { EN_TABLE, TR_TABLE } from "../i18n/tables";
import { filterGallery, GALLERY, type GalleryFilter } from "./gallery";

const lookup = (table: typeof EN_TABLE) => (key: string) => {
  const [group, name] = key.split(".");
  return table[group][name];
};
const en = lookup(EN_TABLE);
const tr = lookup(TR_TABLE);
const ids = (filter: GalleryFilter, search: string, t = en) => filterGallery(GALLERY, filter, search, t).map((e) => e.id);

describe("template gallery", () => {
  it.each([
    ["pdf", ["pdf"]],
    ["writer", ["report", "cv", "contract", "meeting"]],
    ["calc", ["budget", "kpi", "invoice", "project"]],
    ["slides", ["pitch", "training"]],
  ] as const)("the filter %s shows %j", (filter, want) => {
    expect(ids(filter, "")).toEqual(want);
  });

  it("searches with Turkish case rules on both sides", () => {
    expect(ids("all", "KDV")).toContain("invoice");
    expect(ids("all", "kdv")).toEqual(ids("all", "KDV"));
    expect(ids("all", "kdv", tr)).toEqual(expect.arrayContaining(["invoice", "budget"]));
    expect(ids("all", "IFS")).toEqual(["kpi"]);
    expect(ids("all", "ifs")).toEqual([]); // capital I of the card lower-cases to a dotless ı
    expect(ids("all", "   ")).toHaveLength(11);
    expect(ids("writer", "XLSX")).toEqual([]);
  });
});
