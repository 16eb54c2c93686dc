/*
 * Checks that a page frame built from one crop box and a rotation maps fractions of the shown
 * page, measured from its top-left corner with y running down, to the expected user-space points
 * and rectangles.
 */
#include "update/page_frame.h"

#include <gtest/gtest.h>

namespace velmora_pdf::update {
namespace {

struct FrameCase {
  int rotation;
  double shown_width, shown_height;
  UserPoint top_left;      // where the shown page's top-left corner lies in user space
  UserRect box;            // the box (0.1, 0.2, 0.3, 0.4) of the shown page
  // The last two entries are zero in each case, so the matrix turns without shifting.
  std::array<double, 6> matrix;
};

// A crop box of 200 x 100 points that does not start at the origin.
class Frame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(Frame, MapsTheShownPage) {
  const FrameCase& c = GetParam();
  PageFrame frame({10, 20, 210, 120}, c.rotation);
  EXPECT_DOUBLE_EQ(frame.shown_width(), c.shown_width);
  EXPECT_DOUBLE_EQ(frame.shown_height(), c.shown_height);
  const UserPoint p = frame.to_user(0, 0);
  EXPECT_DOUBLE_EQ(p.x, c.top_left.x);
  EXPECT_DOUBLE_EQ(p.y, c.top_left.y);
  // At 90 degrees the shown page is 100 x 200, so the box spans 10 to 40 across and 40 to 120
  // down; across becomes user y (30 to 60) and down becomes user x (50 to 130).
  const UserRect r = frame.to_user(0.1, 0.2, 0.3, 0.4);
  // Fractions such as 0.1 are inexact in binary, hence the tolerance.
  EXPECT_NEAR(r.x1, c.box.x1, 1e-9);
  EXPECT_NEAR(r.y1, c.box.y1, 1e-9);
  EXPECT_NEAR(r.x2, c.box.x2, 1e-9);
  EXPECT_NEAR(r.y2, c.box.y2, 1e-9);
  EXPECT_EQ(frame.appearance_matrix(), c.matrix);
}

// -90 must act as 270, and 45, not being a quarter turn, as 0.
INSTANTIATE_TEST_SUITE_P(
    Rotations, Frame,
    ::testing::Values(FrameCase{0, 200, 100, {10, 120}, {30, 60, 90, 100}, {1, 0, 0, 1, 0, 0}},
                      FrameCase{90, 100, 200, {10, 20}, {50, 30, 130, 60}, {0, 1, -1, 0, 0, 0}},
                      FrameCase{180, 200, 100, {210, 20}, {130, 40, 190, 80}, {-1, 0, 0, -1, 0, 0}},
                      FrameCase{270, 100, 200, {210, 120}, {90, 80, 170, 110}, {0, -1, 1, 0, 0, 0}},
                      FrameCase{-90, 100, 200, {210, 120}, {90, 80, 170, 110}, {0, -1, 1, 0, 0, 0}},
                      FrameCase{45, 200, 100, {10, 120}, {30, 60, 90, 100}, {1, 0, 0, 1, 0, 0}}),
    [](const auto& info) { return "r" + std::to_string(info.index); });

}  // namespace
}  // namespace velmora_pdf::update
