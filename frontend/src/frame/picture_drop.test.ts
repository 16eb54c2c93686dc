// @vitest-environment jsdom
// Files dropped on the window: pictures go to an editor under the point that takes them, the rest open.
import { afterEach, describe, expect, it } from "vitest";
import { offerPictureDrop, PICTURE_DROP_EVENT, type PictureDrop } from "./picture_drop";

afterEach(() => {
  document.body.innerHTML = "";
});

describe("a picture drop", () => {
  it.each([
    ["an editor takes the pictures, the rest still open", true, ["/d/a.png", "/d/b.docx", "/d/c.JPG"], ["/d/b.docx"], ["a.png", "c.JPG"]],
    ["nothing under the point takes them: every file opens", false, ["/d/a.png", "/d/b.docx"], ["/d/a.png", "/d/b.docx"], ["a.png"]],
    ["no picture among the files: nothing is offered", true, ["/d/b.docx", "/d/png.txt"], ["/d/b.docx", "/d/png.txt"], null],
    ["svg, gif, webp and jpeg are pictures", true, ["/d/a.svg", "/d/b.gif", "/d/c.webp", "/d/d.jpeg"], [], ["a.svg", "b.gif", "c.webp", "d.jpeg"]],
  ] as const)("%s", async (_name, takes, paths, opened, offered) => {
    const target = document.createElement("div");
    document.body.append(target);
    document.elementFromPoint = () => target;
    let drop: PictureDrop | null = null;
    target.addEventListener(PICTURE_DROP_EVENT, (event) => {
      drop = (event as CustomEvent<PictureDrop>).detail;
      if (takes) event.preventDefault();
    });
    const left = offerPictureDrop(paths, 10, 20, async (path) => `data:image/png;base64,${path}`);
    expect(left).toEqual(opened);
    const pictures = drop === null ? null : await (drop as PictureDrop).pictures();
    expect(pictures?.map((p) => p.name) ?? null).toEqual(offered);
  });

  it.each([
    ["a file gone since the drop is left out unnamed", new Error("no such file"), []],
    ["a file over the size a picture may have is left out and named", new Error("too large: /d/big.png"), ["big.png"]],
    ["the shell's refusal as plain text is understood too", "too large: /d/big.png", ["big.png"]],
  ] as const)("leaves out a picture that cannot be read: %s", async (_name, failure, tooLarge) => {
    const target = document.createElement("div");
    document.body.append(target);
    document.elementFromPoint = () => target;
    let drop: PictureDrop | null = null;
    target.addEventListener(PICTURE_DROP_EVENT, (event) => {
      drop = (event as CustomEvent<PictureDrop>).detail;
      event.preventDefault();
    });
    let reads = 0;
    offerPictureDrop(["/d/a.png", "/d/big.png"], 0, 0, async (path) => {
      reads++;
      if (path.includes("big")) throw failure;
      return "data:image/png;base64,AA==";
    });
    const taken = drop as unknown as PictureDrop;
    expect((await taken.pictures()).map((p) => p.name)).toEqual(["a.png"]);
    expect(await taken.tooLarge()).toEqual(tooLarge);
    // Asked for both, each file is still read once.
    expect(reads).toBe(2);
  });
});
