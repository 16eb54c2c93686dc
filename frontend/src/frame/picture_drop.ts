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
}

const PICTURE_NAME = /\.(png|jpe?g|gif|webp|svg)$/i;
const baseName = (path: string) => path.split(/[\\/]/).pop() ?? path;

/**
 * Offers the pictures among `paths` to the element under the point; answers the paths left to open
 * as documents: all of them when nothing there took the pictures.
 */
export function offerPictureDrop(paths: readonly string[], x: number, y: number, read: (path: string) => Promise<string>): string[] {
  const pictures = paths.filter((path) => PICTURE_NAME.test(path));
  const target = pictures.length > 0 ? document.elementFromPoint(x, y) : null;
  if (target === null) return [...paths];
  const detail: PictureDrop = {
    x,
    y,
    pictures: async () => {
      const read_ = await Promise.all(
        pictures.map((path) =>
          read(path).then(
            (src) => ({ src, name: baseName(path) }),
            (error: unknown) => {
              console.warn("a dropped picture could not be read:", error);
              return null;
            },
          ),
        ),
      );
      return read_.filter((picture): picture is DroppedPicture => picture !== null);
    },
  };
  const event = new CustomEvent<PictureDrop>(PICTURE_DROP_EVENT, { detail, bubbles: true, cancelable: true });
  target.dispatchEvent(event);
  return event.defaultPrevented ? paths.filter((path) => !pictures.includes(path)) : [...paths];
}
