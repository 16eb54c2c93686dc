import { describe, expect, it } from "vitest";
import { shapeProblems } from "../../templates/shape";
import { deck, el, input, NOW, slide } from "../ops/test_deck";
import { insertQr } from "./qr_insert";

describe("QR insertion", () => {
  it.each([
    ["16:9", 960, 540, 752, 332],
    ["4:3", 800, 600, 592, 392],
  ])("a %s deck gets the code 40 points in from the lower right corner", (_, w, h, x, y) => {
    const d = { ...deck(slide("a", el("e1"), el("e2"))), widthPt: w, heightPt: h };
    const r = insertQr("data:image/png;base64,AAAA")(input(d))!;
    const added = r.deck!.slides[0].elements[2];
    expect(added).toMatchObject({ id: `qr-${NOW}`, kind: "image", xPt: x, yPt: y, widthPt: 168, heightPt: 168, zIndex: 5, text: null });
    expect(added.style).toMatchObject({ fill: "#ffffff", stroke: "#e2e8f0", strokeWidthPt: 1, cornerRadiusPt: 8, align: "center" });
    expect(r.state!.selectedId).toBe(added.id);
    expect(r.notice!.key).toBe("slides.qrInserted");
    expect(shapeProblems({ kind: "slides", payload: r.deck! })).toEqual([]);
  });

  it("takes only a PNG data address, and needs a slide", () => {
    expect(insertQr("http://127.0.0.1/x.png")(input(deck(slide("a"))))).toBeNull();
    expect(insertQr("data:image/png;base64,AAAA")(input(deck()))).toBeNull();
  });
});
