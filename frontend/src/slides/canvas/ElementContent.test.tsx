// @vitest-environment jsdom
// Table cells sit where the file puts their text; a table without a word keeps its text at the
// top, as a deck's PDF shows it.
import { act } from "react";
import { createRoot } from "react-dom/client";
import { describe, expect, it } from "vitest";
import { deepSeaTheme, type ElementStyle } from "../../model";
import { el } from "../ops/test_deck";
import type { ElementFlags, ElementHandlers } from "./ElementBox";
import { ElementContent } from "./ElementContent";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

describe("table cells", () => {
  it.each([
    [undefined, "top"],
    ["middle", "middle"],
    ["bottom", "bottom"],
  ] as const)("vertical alignment %s shows as %s", (given, shown) => {
    const table = el("t", 0, 0, 200, 100, { kind: "table", table: [["a", "b"], ["c"]] });
    table.style = { ...table.style, verticalAlign: given } as ElementStyle;
    const host = document.createElement("div");
    const root = createRoot(host);
    const flags = { primary: false } as ElementFlags;
    act(() => root.render(<ElementContent element={table} theme={deepSeaTheme()} scale={1} interactive={false} flags={flags} handlers={{} as ElementHandlers} />));
    const cells = [...host.querySelectorAll<HTMLElement>('[data-testid="slide-table-cell"]')];
    expect(cells.map((c) => c.style.verticalAlign)).toEqual([shown, shown, shown]);
    act(() => root.unmount());
  });
});
