// A printed deck is every slide the show would show, one to a page, as the desktop suites print
// one; printing the window alone gave the slide being edited, on the editor's backdrop. Drawn only
// while a print runs, so a large deck costs nothing on screen.
import { useEffect, useState } from "react";
import { flushSync } from "react-dom";
import type { Presentation } from "../../model";
import { SlideCanvas } from "../canvas/SlideCanvas";
import { visibleSlides } from "../present/presenter_state";

// The width of an A4 page's text area (190 mm) in CSS pixels: a slide fits it at any paper size down to A4.
const PRINT_WIDTH_PX = 718;

export function PrintDeck({ presentation: deck }: { presentation: Presentation }) {
  const [printing, setPrinting] = useState(false);
  useEffect(() => {
    // The page is laid out for print right after the event: the slides must be in it by then.
    const before = () => flushSync(() => setPrinting(true));
    const after = () => setPrinting(false);
    window.addEventListener("beforeprint", before);
    window.addEventListener("afterprint", after);
    return () => {
      window.removeEventListener("beforeprint", before);
      window.removeEventListener("afterprint", after);
    };
  }, []);
  if (!printing) return null;
  const scale = deck.widthPt > 0 ? PRINT_WIDTH_PX / deck.widthPt : 1;
  const slides = visibleSlides(deck);
  return (
    <div className="vm-slides-print" data-testid="slides-print">
      {slides.map((slide, i) => (
        <div key={slide.id} className="vm-slides-print-page">
          <SlideCanvas
            slide={slide}
            theme={deck.theme}
            widthPt={deck.widthPt}
            heightPt={deck.heightPt}
            scale={scale}
            slideNumberLabel={deck.showSlideNumbers ? `${i + 1} / ${slides.length}` : undefined}
            footerText={deck.footerText}
          />
        </div>
      ))}
    </div>
  );
}
