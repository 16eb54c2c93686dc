/*
 * Converts fractions of the page as shown into the page's own coordinates. The constructor orders
 * the box's corners and reduces the rotation to one of four values, on which every other method
 * relies.
 */
#include "update/page_frame.h"

#include <algorithm>
#include <cmath>

namespace velmora_pdf::update {

PageFrame::PageFrame(UserRect crop_box, int rotation) {
  box_ = {std::min(crop_box.x1, crop_box.x2), std::min(crop_box.y1, crop_box.y2),
          std::max(crop_box.x1, crop_box.x2), std::max(crop_box.y1, crop_box.y2)};
  // The remainder of a negative number is negative in C++, so -90 becomes 270 only through the
  // added 360.
  const int r = ((rotation % 360) + 360) % 360;
  rotation_ = r % 90 == 0 ? r : 0;
}

double PageFrame::shown_width() const {
  return rotation_ % 180 == 0 ? box_.x2 - box_.x1 : box_.y2 - box_.y1;
}

double PageFrame::shown_height() const {
  return rotation_ % 180 == 0 ? box_.y2 - box_.y1 : box_.x2 - box_.x1;
}

UserPoint PageFrame::to_user(double fx, double fy) const {
  const double w = box_.x2 - box_.x1;
  const double h = box_.y2 - box_.y1;
  switch (rotation_) {
    // At 90 the shown top-left corner is the box's lower-left one: (0, 0) gives (x1, y1), and
    // moving right on screen raises y.
    case 90: return {box_.x1 + fy * w, box_.y1 + fx * h};
    case 180: return {box_.x2 - fx * w, box_.y1 + fy * h};
    case 270: return {box_.x2 - fy * w, box_.y2 - fx * h};
    default: return {box_.x1 + fx * w, box_.y2 - fy * h};
  }
}

UserRect PageFrame::to_user(double fx, double fy, double fw, double fh) const {
  const UserPoint a = to_user(fx, fy);
  // Two opposite corners are enough, as quarter turns keep the box axis-aligned; they may swap
  // order, hence the min and max.
  const UserPoint b = to_user(fx + fw, fy + fh);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// No translation is needed, because a reader fits the transformed box into the annotation's /Rect.
std::array<double, 6> PageFrame::appearance_matrix() const {
  switch (rotation_) {
    case 90: return {0, 1, -1, 0, 0, 0};
    case 180: return {-1, 0, 0, -1, 0, 0};
    case 270: return {0, -1, 1, 0, 0, 0};
    default: return {1, 0, 0, 1, 0, 0};
  }
}

}  // namespace velmora_pdf::update
