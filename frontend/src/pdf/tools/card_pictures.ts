// Pictures of the page organizer's cards, drawn when a card comes into view (a long file or a
// merged one would otherwise draw every page up front), one at a time, each page once.
import { useCallback, useEffect, useRef, useState } from "react";
import type { OrganizerCard } from "../ops/organizer_logic";
import { renderPagePicture } from "../render/page_pictures";
import type { PDFDocumentProxy } from "../render/renderer";

const keyOf = (source: number, page: number) => `${source}:${page}`;

export interface CardPictures {
  /** The card's picture: a data URL, null when its page cannot be drawn, undefined before. */
  pictureOf(card: Pick<OrganizerCard, "source" | "sourcePageNum" | "blank">): string | null | undefined;
  /** Watches a card's picture box; the picture is drawn once it is in view. */
  watch(el: HTMLElement | null, card: Pick<OrganizerCard, "source" | "sourcePageNum" | "blank">): void;
  /** A file the cards of `source` come from, closed with the organizer. */
  addSource(source: number, doc: PDFDocumentProxy): void;
}

/** `open` is the tab's own document (source 0), which stays open after the organizer. */
export function useCardPictures(open: PDFDocumentProxy | null, known: ReadonlyMap<string, string> = new Map()): CardPictures {
  const [pictures, setPictures] = useState<Map<string, string | null>>(() => new Map(known));
  const docs = useRef(new Map<number, PDFDocumentProxy>());
  const asked = useRef(new Set<string>(known.keys()));
  const queue = useRef<Promise<void>>(Promise.resolve());
  const gone = useRef(false);
  const observer = useRef<IntersectionObserver | null>(null);
  const watched = useRef(new Map<Element, string>());

  // Pictures of the open document belong to the file they were drawn from.
  const drawnFrom = useRef(open);
  if (open !== null && drawnFrom.current !== open) {
    if (drawnFrom.current !== null) {
      for (const key of [...asked.current]) if (key.startsWith("0:")) asked.current.delete(key);
    }
    drawnFrom.current = open;
  }

  const draw = useCallback((key: string) => {
    if (asked.current.has(key)) return;
    const [source, page] = key.split(":").map(Number);
    const doc = source === 0 ? open : docs.current.get(source);
    // A card whose file is not open yet is drawn once it is: the observer asks again then.
    if (!doc) return;
    asked.current.add(key);
    queue.current = queue.current.then(async () => {
      // A view that went away before its turn leaves the card to be asked again.
      if (gone.current) {
        asked.current.delete(key);
        return;
      }
      let url: string | null = null;
      try {
        const picture = await renderPagePicture(doc, Math.min(Math.max(1, page), doc.numPages), 0.22);
        url = picture.canvas.toDataURL("image/jpeg", 0.72);
        picture.canvas.width = 0;
      } catch {
        url = null;
      }
      if (gone.current) asked.current.delete(key);
      else setPictures((m) => new Map(m).set(key, url));
    });
  }, [open]);

  useEffect(() => {
    gone.current = false;
    const io =
      typeof IntersectionObserver === "undefined"
        ? null
        : new IntersectionObserver(
            (entries) => {
              for (const e of entries) {
                const key = watched.current.get(e.target);
                if (e.isIntersecting && key !== undefined) draw(key);
              }
            },
            { rootMargin: "200px 0px", threshold: 0.01 },
          );
    observer.current = io;
    for (const [el, key] of watched.current) {
      if (io) io.observe(el);
      else draw(key);
    }
    return () => {
      io?.disconnect();
      gone.current = true;
    };
  }, [draw]);

  useEffect(() => {
    const own = docs.current;
    return () => {
      for (const d of own.values()) void d.destroy();
      own.clear();
    };
  }, []);

  return {
    pictureOf: (card) => (card.blank ? null : pictures.get(keyOf(card.source, card.sourcePageNum))),
    watch(el, card) {
      if (el === null || card.blank) return;
      const key = keyOf(card.source, card.sourcePageNum);
      if (watched.current.get(el) === key) return;
      if (watched.current.has(el)) observer.current?.unobserve(el);
      // Elements React dropped leave the map, so it holds only the cards shown now.
      for (const old of watched.current.keys()) {
        if (!old.isConnected) {
          observer.current?.unobserve(old);
          watched.current.delete(old);
        }
      }
      watched.current.set(el, key);
      if (observer.current) observer.current.observe(el);
      else if (typeof IntersectionObserver === "undefined") draw(key);
    },
    addSource(source, doc) {
      docs.current.set(source, doc);
    },
  };
}

/** The view's thumbnails as known pictures of the open document's cards. */
export function knownPictures(thumbnails: ReadonlyMap<number, string>): Map<string, string> {
  return new Map([...thumbnails].map(([page, url]) => [keyOf(0, page), url]));
}
