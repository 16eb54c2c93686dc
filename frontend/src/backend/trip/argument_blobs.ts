// The request body put together from the runs' Blobs. One Blob of a thousand parts took 150–200 ms
// to make, so runs are put together in groups that are kept from one request to the next: an edit
// makes one or two groups anew and the body is a few dozen parts.
const GROUP = 32;

export class ArgumentBlobs {
  /** Groups of the last body, by the ids of their runs. */
  private groups = new Map<string, Blob>();

  constructor(private readonly run: (id: number) => Blob | undefined) {}

  /** `head` then the argument text of `pieces` (strings as they stand, numbers the runs' ids). */
  body(head: string, pieces: readonly (string | number)[]): Blob {
    const parts: BlobPart[] = [head];
    const kept = new Map<string, Blob>();
    let ids: number[] = [];
    const close = () => {
      if (ids.length === 0) return;
      const key = ids.join(",");
      let group = this.groups.get(key) ?? kept.get(key);
      if (group === undefined) {
        const texts: BlobPart[] = [];
        for (const id of ids) {
          const text = this.run(id);
          if (text === undefined) throw new Error(`argument run ${id} is missing`);
          texts.push(...(texts.length > 0 ? [",", text] : [text]));
        }
        group = new Blob(texts);
      }
      kept.set(key, group);
      parts.push(group);
      ids = [];
    };
    for (let i = 0; i < pieces.length; i++) {
      const p = pieces[i];
      if (typeof p === "number") {
        ids.push(p);
      } else if (!(p === "," && ids.length > 0 && ids.length < GROUP && typeof pieces[i + 1] === "number")) {
        // A comma between two runs goes in their group; any other text stands between groups.
        close();
        parts.push(p);
      }
    }
    close();
    this.groups = kept;
    return new Blob(parts);
  }
}
