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

  it("leaves out a picture that cannot be read", async () => {
    const target = document.createElement("div");
    document.body.append(target);
    document.elementFromPoint = () => target;
    let drop: PictureDrop | null = null;
    target.addEventListener(PICTURE_DROP_EVENT, (event) => {
      drop = (event as CustomEvent<PictureDrop>).detail;
      event.preventDefault();
    });
    offerPictureDrop(["/d/a.png", "/d/gone.png"], 0, 0, async (path) => {
      if (path.includes("gone")) throw new Error("no such file");
      return "data:image/png;base64,AA==";
    });
    expect((await (drop as unknown as PictureDrop).pictures()).map((p) => p.name)).toEqual(["a.png"]);
  });
});
