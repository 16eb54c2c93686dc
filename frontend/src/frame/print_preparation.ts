// Printing that must draw first: an editor whose printed form takes time (a PDF's pages) names the
// work here, and the print waits for it. The browser's "beforeprint" cannot wait for anything.

let preparing: (() => Promise<void>) | null = null;

/** Makes `prepare` run before each print; answers the undoing. */
export function prepareEachPrint(prepare: () => Promise<void>): () => void {
  preparing = prepare;
  return () => {
    if (preparing === prepare) preparing = null;
  };
}

export async function printPage(): Promise<void> {
  if (typeof window === "undefined") return;
  // A print that could not be drawn still shows the page as it is rather than nothing.
  if (preparing !== null) await preparing().catch(() => undefined);
  window.print();
}
