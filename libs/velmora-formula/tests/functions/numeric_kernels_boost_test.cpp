// Our special functions against Boost.Math on a grid of moderate arguments. The
// agreement is to about 1e-12, close enough to catch a mistyped coefficient or
// a wrong step in a continued fraction, loose enough for the published
// approximations we keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/special_functions/bessel.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>

#include "functions/numeric_kernels.h"

namespace velmora_formula::functions {
namespace {

constexpr double kShapes[] = {0.3, 0.5, 1, 1.7, 2.5, 4, 7.25, 12, 30};
constexpr double kPoints[] = {0.01, 0.1, 0.25, 0.5, 0.6, 0.75, 0.9, 0.99};

TEST(SpecialFunctionsVsBoost, GammaLn) {
  for (double x = 0.05; x < 60; x *= 1.37) {
    const double want = boost::math::lgamma(x);
    EXPECT_NEAR(gamma_ln(x), want, 1e-12 * std::max(1.0, std::fabs(want))) << x;
  }
}

TEST(SpecialFunctionsVsBoost, RegIncBeta) {
  for (double a : kShapes) {
    for (double b : kShapes) {
      for (double x : kPoints) {
        EXPECT_NEAR(reg_inc_beta(a, b, x), boost::math::ibeta(a, b, x), 1e-12)
            << a << " " << b << " " << x;
      }
    }
  }
}

TEST(SpecialFunctionsVsBoost, RegLowerGamma) {
  for (double a : kShapes) {
    // Both sides of x = a + 1, where the series hands over to the fraction.
    for (double x : {0.05, 0.5, 1.0, 2.0, 3.3, 6.0, 9.0, 13.0, 25.0, 31.0, 45.0}) {
      EXPECT_NEAR(reg_lower_gamma(a, x), boost::math::gamma_p(a, x), 1e-12) << a << " " << x;
    }
  }
}

// The Bessel series are summed to 1e-15 where they are used; the asymptotic
// forms above x = 7.5 (K) and 14 (Y) are short, so they only agree to their
// truncation error.
TEST(SpecialFunctionsVsBoost, Bessel) {
  for (std::uint32_t n : {0u, 1u, 2u, 5u}) {
    for (double x : {0.1, 0.5, 1.0, 2.5, 4.0, 7.0}) {
      const double nd = n;
      EXPECT_NEAR(bessel_j(n, x), boost::math::cyl_bessel_j(nd, x), 1e-12) << n << " " << x;
      const double i = boost::math::cyl_bessel_i(nd, x);
      EXPECT_NEAR(bessel_i(n, x), i, 1e-12 * std::max(1.0, i)) << n << " " << x;
      const double k = boost::math::cyl_bessel_k(nd, x);
      EXPECT_NEAR(bessel_k(n, x), k, 1e-9 * std::max(1.0, k)) << n << " " << x;
      const double y = boost::math::cyl_neumann(nd, x);
      EXPECT_NEAR(bessel_y(n, x), y, 1e-9 * std::max(1.0, std::fabs(y))) << n << " " << x;
    }
    for (double x : {8.0, 12.0, 20.0}) {
      const double k = boost::math::cyl_bessel_k(static_cast<double>(n), x);
      EXPECT_NEAR(bessel_k(n, x) / k, 1, 1e-7) << n << " " << x;
    }
    // The series still serves x = 14; just above, the short asymptotic form.
    const double y14 = boost::math::cyl_neumann(static_cast<double>(n), 14.0);
    EXPECT_NEAR(bessel_y(n, 14), y14, 1e-9 * std::max(1.0, std::fabs(y14))) << n;
    const double y1401 = boost::math::cyl_neumann(static_cast<double>(n), 14.01);
    EXPECT_GT(std::fabs(bessel_y(n, 14.01) - y1401), 1e-9) << n;
    for (double x : {14.01, 15.0, 30.0}) {
      EXPECT_NEAR(bessel_y(n, x), boost::math::cyl_neumann(static_cast<double>(n), x), 1e-5)
          << n << " " << x;
    }
  }
}

}  // namespace
}  // namespace velmora_formula::functions
