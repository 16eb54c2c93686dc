// Where the viewer's page fractions lie in a page's own coordinates. The viewer measures from
// the top-left corner of the page as shown: its crop box turned clockwise by /Rotate.
#pragma once

#include <array>

namespace velmora_pdf::update {

struct UserPoint {
  double x = 0;
  double y = 0;
};

// An axis-aligned rectangle in user space, lower-left then upper-right corner.
struct UserRect {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
};

class PageFrame {
 public:
  // `rotation` in degrees, any multiple of 90 (others count as 0); an empty or inverted box is
  // normalised.
  PageFrame(UserRect crop_box, int rotation);

  // The page's width and height as shown.
  double shown_width() const;
  double shown_height() const;

  // A point given as fractions of the shown page, from its top-left corner with y downwards.
  UserPoint to_user(double fx, double fy) const;
  // The smallest user-space rectangle holding a box given as fractions of the shown page.
  UserRect to_user(double fx, double fy, double fw, double fh) const;
  // The /Matrix of an appearance drawn upright in a box of the shown page: it turns the
  // drawing with the page, so it stands upright when the page is shown.
  std::array<double, 6> appearance_matrix() const;

 private:
  UserRect box_;
  int rotation_;  // 0, 90, 180 or 270
};

}  // namespace velmora_pdf::update
