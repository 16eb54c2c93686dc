// Tabs of files that share a name: each shows as much of its folder as tells it from the others.

export interface TabNaming {
  id: string;
  title: string;
  path: string | null;
}

export interface TabLabel {
  /** The trailing folders that tell this tab from another of the same title, or null. */
  folder: string | null;
  /** The full path of a file, else the title. */
  tooltip: string;
}

const foldersOf = (path: string) => path.split(/[\\/]+/).slice(0, -1).filter((part) => part !== "");

export function tabLabels(tabs: readonly TabNaming[]): Map<string, TabLabel> {
  const labels = new Map<string, TabLabel>();
  const byTitle = new Map<string, TabNaming[]>();
  for (const tab of tabs) {
    labels.set(tab.id, { folder: null, tooltip: tab.path ?? tab.title });
    byTitle.set(tab.title, [...(byTitle.get(tab.title) ?? []), tab]);
  }
  for (const same of byTitle.values()) {
    const filed = same.filter((tab) => tab.path !== null);
    if (same.length < 2 || filed.length === 0) continue;
    const folders = new Map(filed.map((tab) => [tab.id, foldersOf(tab.path!)]));
    const tail = (id: string, n: number) => folders.get(id)!.slice(-n).join("/");
    for (const tab of filed) {
      const own = folders.get(tab.id)!;
      const others = filed.filter((other) => other.id !== tab.id && other.path !== tab.path);
      // The fewest trailing folders no other file of this name ends in the same way.
      let n = 1;
      while (n < own.length && others.some((other) => tail(other.id, n) === tail(tab.id, n))) n++;
      const shown = tail(tab.id, n);
      labels.set(tab.id, { folder: shown === "" ? "/" : shown, tooltip: tab.path! });
    }
  }
  return labels;
}
