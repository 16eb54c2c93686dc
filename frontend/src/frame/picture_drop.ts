// Pictures dragged from another program onto the window: the editor under the drop point may take
// them (a text document puts them where they fell); every other file still opens as a document.

export const PICTURE_DROP_EVENT = "vm-picture-drop";

export interface DroppedPicture {
  src: string;
  name: string;
}

export interface PictureDrop {
  /** The drop point in the page's CSS pixels. */
  x: number;
  y: number;
  /** The pictures' contents, read once an editor takes them; those that could not be read are left out. */
  pictures: () => Promise<DroppedPicture[]>;
  /** The names of the pictures left out as too large to take, known once `pictures` has answered. */
  tooLarge: () => Promise<string[]>;
}

const PICTURE_NAME = /\.(png|jpe?g|gif|webp|svg)$/i;
const baseName = (path: string) => path.split(/[\\/]/).pop() ?? path;
// How the shell refuses a file over the size a picture may have.
const TOO_LARGE = /too large/i;

/**
 * Offers the pictures among `paths` to the element under the point; answers the paths left to open
 * as documents: all of them when nothing there took the pictures.
 */
export function offerPictureDrop(paths: readonly string[], x: number, y: number, read: (path: string) => Promise<string>): string[] {
  const pictures = paths.filter((path) => PICTURE_NAME.test(path));
  const target = pictures.length > 0 ? document.elementFromPoint(x, y) : null;
  if (target === null) return [...paths];
  let reading: Promise<{ pictures: DroppedPicture[]; tooLarge: string[] }> | null = null;
  // Read once, whichever of the two asks first.
  const readAll = () =>
    (reading ??= Promise.all(
      pictures.map((path) =>
        read(path).then(
          (src) => ({ src, name: baseName(path) }),
          (error: unknown) => {
            console.warn("a dropped picture could not be read:", error);
            return { src: null, name: baseName(path), tooLarge: TOO_LARGE.test(String(error instanceof Error ? error.message : error)) };
          },
        ),
      ),
    ).then((all) => ({
      pictures: all.filter((picture): picture is DroppedPicture => picture.src !== null),
      tooLarge: all.filter((picture) => picture.src === null && "tooLarge" in picture && picture.tooLarge).map((picture) => picture.name),
    })));
  const detail: PictureDrop = {
    x,
    y,
    pictures: () => readAll().then((all) => all.pictures),
    tooLarge: () => readAll().then((all) => all.tooLarge),
  };
  const event = new CustomEvent<PictureDrop>(PICTURE_DROP_EVENT, { detail, bubbles: true, cancelable: true });
  target.dispatchEvent(event);
  return event.defaultPrevented ? paths.filter((path) => !pictures.includes(path)) : [...paths];
}
