#pragma once

#include "export/slides_shared.h"
#include "velmora/pdf/canvas/builder.h"

namespace velmora_pdf::exports::detail {

// Paints the slide's background (else the theme's) over the whole page; a picture that
// cannot be decoded gives the theme's background colour.
void paint_slide_background(const slides::Slide& slide, const slides::SlideTheme& theme,
                            canvas::PdfBuilder& builder, canvas::PdfPage& page);
// The same within the box at x, y of size w x h (a slide's thumbnail).
void paint_slide_background(const slides::Slide& slide, const slides::SlideTheme& theme,
                            canvas::PdfBuilder& builder, canvas::PdfPage& page, double x, double y, double w,
                            double h);

}  // namespace velmora_pdf::exports::detail
