#include "stats/inverse_transformation.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>

namespace darcalim {

namespace {

// Moves a value beyond the bound of a Box-Cox exponent onto it (a NaN is
// never moved).
double onto_bound(double value, double LAMBDA, double bound) {
  if (LAMBDA > 0.0 && value < bound) return bound;
  if (LAMBDA < 0.0 && value > bound) return bound;
  return value;
}

// The models asked for, checked once against the tables whose entries are
// then read and written in place: N of them at most, and a band centred on
// a model (K0 at least 1) when a model after the first is limited.
void check_models(int N, int K0) {
  if (N > kMaxPassModels) throw std::out_of_range("ATRANS of " + std::to_string(N) + " models");
  if (N >= 2 && K0 < 1) throw std::out_of_range("ATRANS with the band centred on model " + std::to_string(K0));
}

// Step 1 of ATRANS at model i: B(i) kept within D of its centre, A(i) too
// when moved (a and b hold A(1) and B(1)).
inline void limit_to_band(double* a, double* b, int i, int K0, double D) {
  if (i == 1) return;
  const double M = i > K0 ? a[K0 - 1] : a[0];
  double& value = b[i - 1];
  if (value > M + D) {
    value = M + D;
    a[i - 1] = value;
  } else if (value < M - D) {
    value = M - D;
    a[i - 1] = value;
  }
}

}  // namespace

void ATRANS(ModelValues& A, ModelValues& B, double LAMBDA, const NoiseVariances& VARR, int N, int w, double bound,
            int K0, double V) {
  check_models(N, K0);
  const double D = 1.96 * std::sqrt(V);
  double* const a = A.data();
  double* const b = B.data();
  if (LAMBDA == 1.0) {
    for (int i = 1; i <= N; ++i) limit_to_band(a, b, i, K0, D);
    return;
  }
  if (N < 1) return;
  // VARR(w, i) of model i, read in place: from model to model the table
  // steps by its own stride (week w checked with model 1, N with the table).
  const double* const variance = &VARR(w, 1);
  const std::ptrdiff_t stride = &VARR(w, 2) - variance;
  const auto variance_of = [variance, stride](int i) { return variance[(i - 1) * stride]; };
  if (LAMBDA == 0.0) {
    for (int i = 1; i <= N; ++i) {
      limit_to_band(a, b, i, K0, D);
      b[i - 1] = std::exp(b[i - 1] + 0.5 * variance_of(i));
    }
    return;
  }
  const double root = 1.0 / LAMBDA;
  const double slope_power = (1.0 - 2.0 * LAMBDA) / LAMBDA;
  const double half_slope = 0.5 * (1.0 - LAMBDA);
  // Models whose forecasts are equal (a negative forecast replaced by its
  // reference's, values on a band edge) follow one another: the powers of
  // the previous value serve again.
  double u_before = std::numeric_limits<double>::quiet_NaN();
  double u_root = 0.0;
  double u_slope = 0.0;
  for (int i = 1; i <= N; ++i) {
    limit_to_band(a, b, i, K0, D);
    const double u = 1.0 + LAMBDA * onto_bound(b[i - 1], LAMBDA, bound);
    if (!(u == u_before)) {
      u_root = std::pow(u, root);
      u_slope = std::pow(u, slope_power);
      u_before = u;
    }
    b[i - 1] = u_root + half_slope * u_slope * variance_of(i);
  }
}

void ATRANS2(ModelValues& B, double LAMBDA, int N, double bound) {
  for (int i = 1; i <= N; ++i) {
    if (LAMBDA == 0.0) {
      B(i) = std::exp(B(i));
    } else if (LAMBDA != 1.0) {
      B(i) = std::pow(1.0 + LAMBDA * onto_bound(B(i), LAMBDA, bound), 1.0 / LAMBDA);
    }
  }
}

}  // namespace darcalim
