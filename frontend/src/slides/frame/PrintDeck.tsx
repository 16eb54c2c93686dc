// A printed deck is every slide the show would show, one to a page, as the desktop suites print
// one; printing the window alone gave the slide being edited, on the editor's backdrop.
import { usePrinting } from "../../frame/use_printing";
import type { Presentation } from "../../model";
import { SlideCanvas } from "../canvas/SlideCanvas";
import { visibleSlides } from "../present/presenter_state";

// The width of an A4 page's text area (190 mm) in CSS pixels: a slide fits it at any paper size down to A4.
const PRINT_WIDTH_PX = 718;

export function PrintDeck({ presentation: deck }: { presentation: Presentation }) {
  if (!usePrinting()) return null;
  const scale = deck.widthPt > 0 ? PRINT_WIDTH_PX / deck.widthPt : 1;
  const slides = visibleSlides(deck);
  return (
    <div className="vm-print-only vm-slides-print" data-testid="slides-print">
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
