#include "functions/numeric_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "functions/day_count.h"
#include "functions/int_power.h"

namespace velmora_formula::functions {
namespace {

// Reference values to 17 digits from an arbitrary-precision library.
struct Reference {
  double x, want;
};

void expect_relative(double got, double want, double tolerance, double x) {
  EXPECT_NEAR(got, want, tolerance * std::fabs(want)) << x;
}

TEST(NormSDist, FullPrecisionIntoTheTails) {
  const Reference cases[] = {{0, 0.5},
                             {1.96, 0.97500210485177956},
                             {-1, 0.15865525393145705},
                             {5, 0.99999971334842812},
                             {-10, 7.6198530241605261e-24}};
  for (const Reference& c : cases) expect_relative(norm_s_dist(c.x), c.want, 1e-14, c.x);
  EXPECT_EQ(norm_s_density(1), 0.24197072451914337);
}

TEST(GammaLn, KnownValues) {
  EXPECT_NEAR(gamma_ln(1), 0, 1e-15);
  EXPECT_NEAR(gamma_ln(2), 0, 1e-15);
  EXPECT_NEAR(gamma_ln(0.5), 0.5723649429247001, 1e-14);
  EXPECT_EQ(std::exp(gamma_ln(5)), 23.99999999999996);
}

TEST(RegIncBeta, EndsAndUniformCase) {
  for (double a : {0.5, 1.0, 3.0, 40.0}) {
    for (double b : {0.5, 2.0, 17.0}) {
      EXPECT_EQ(reg_inc_beta(a, b, 0), 0);
      EXPECT_EQ(reg_inc_beta(a, b, -1), 0);
      EXPECT_EQ(reg_inc_beta(a, b, 1), 1);
      EXPECT_EQ(reg_inc_beta(a, b, 2), 1);
    }
  }
  for (double x : {0.01, 0.3, 0.5, 0.77, 0.999}) EXPECT_NEAR(reg_inc_beta(1, 1, x), x, 1e-14);
}

TEST(RegIncBeta, NeverLeavesTheUnitInterval) {
  // Extreme shapes where the fraction's front factor and rounding meet.
  for (double a : {1e-3, 0.5, 1e3, 1e6}) {
    for (double b : {1e-3, 0.5, 1e3, 1e6}) {
      for (double x : {1e-300, 1e-12, 0.5, 1 - 1e-12}) {
        const double r = reg_inc_beta(a, b, x);
        EXPECT_TRUE(r >= 0 && r <= 1) << a << " " << b << " " << x << " " << r;
      }
    }
  }
}

TEST(RegLowerGamma, EndsAndExponentialCase) {
  EXPECT_EQ(reg_lower_gamma(2.5, 0), 0);
  EXPECT_EQ(reg_lower_gamma(2.5, -3), 0);
  for (double x : {0.1, 1.0, 1.9, 2.5, 10.0, 40.0}) {
    EXPECT_NEAR(reg_lower_gamma(1, x), 1 - std::exp(-x), 1e-13) << x;
  }
}

TEST(NormSInv, FullPrecisionInEveryRegion) {
  EXPECT_EQ(norm_s_inv(0.5), 0);
  const Reference cases[] = {{0.975, 1.9599639845400542},     {0.3, -0.52440051270804078},
                             {0.02425, -1.9729610513118849},  {0.001, -3.0902323061678135},
                             {1e-20, -9.2623400897984076}};
  for (const Reference& c : cases) expect_relative(norm_s_inv(c.x), c.want, 1e-14, c.x);
  EXPECT_NEAR(norm_s_inv(0.001), -norm_s_inv(0.999), 1e-12);
}

TEST(IntPower, SquareAndMultiply) {
  EXPECT_EQ(int_power(0, 0), 1);
  EXPECT_EQ(int_power(0, 5), 0);
  EXPECT_EQ(int_power(-2, 5), -32);
  EXPECT_EQ(int_power(0.5, 10), 0.0009765625);
  EXPECT_EQ(int_power(1.5, 3), 3.375);
  EXPECT_EQ(int_power(1, 9223372036854775807ull), 1);
  EXPECT_EQ(int_power(-1, 9223372036854775807ull), -1);
  EXPECT_EQ(int_power(0.999, 9223372036854775807ull), 0);
  EXPECT_EQ(int_power(1.001, 9223372036854775807ull), std::numeric_limits<double>::infinity());
  EXPECT_NEAR(int_power(1.0075, 360), std::pow(1.0075, 360), 1e-12 * std::pow(1.0075, 360));
}

TEST(DayCount, Arguments) {
  EXPECT_TRUE(std::isnan(days_between(std::nan(""), 45000)));
  EXPECT_EQ(days_between(-1e300, 1e300), 2e300);
  EXPECT_FALSE(read_basis(5));
  EXPECT_FALSE(read_basis(-1));
  EXPECT_FALSE(read_basis(std::nan("")));
  EXPECT_EQ(read_basis(4.9), 4);
  EXPECT_FALSE(read_frequency(3));
  EXPECT_FALSE(read_frequency(0));
  EXPECT_EQ(read_frequency(2.7), 2);
}

}  // namespace
}  // namespace velmora_formula::functions
