#include "evaluation/sorting.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <utility>

namespace darcalim {

namespace {

// The ranks by counting, as ORDENA defines them, for any values.
void counted_ranks(int N, std::span<const double> X, std::span<int> RANK, std::span<int> ORDER) {
  auto x = [&](int i) { return X[static_cast<std::size_t>(i - 1)]; };
  auto rank = [&](int i) -> int& { return RANK[static_cast<std::size_t>(i - 1)]; };
  for (int i = N; i >= 2; --i) {
    int k = rank(i);
    for (int j = i - 1; j >= 1; --j) {
      if (x(i) - x(j) < 0.0) {
        ++rank(j);
      } else {
        ++k;
      }
    }
    rank(i) = k;
    ORDER[static_cast<std::size_t>(k - 1)] = i;
  }
}

}  // namespace

// Without NaN, X(i) - X(j) < 0 exactly when X(i) < X(j): with gradual
// underflow the difference of two finite values is zero only when they are
// equal, and infinities of one sign differ by NaN, which counts as not
// smaller, as they are equal. The counted ranks are then those of a sort by
// value with ties in index order, which takes N log N steps instead of N^2.
void ORDENA(int N, std::span<const double> X, std::span<int> RANK, std::span<int> ORDER) {
  const auto n = static_cast<std::size_t>(N < 0 ? 0 : N);
  const std::span<const double> x = X.first(n);
  if (std::any_of(x.begin(), x.end(), [](double v) { return std::isnan(v); })) {
    counted_ranks(N, X, RANK, ORDER);
    return;
  }
  for (std::size_t k = 0; k < n; ++k) ORDER[k] = static_cast<int>(k) + 1;
  std::sort(ORDER.begin(), ORDER.begin() + static_cast<std::ptrdiff_t>(n), [&x](int a, int b) {
    const double xa = x[static_cast<std::size_t>(a - 1)];
    const double xb = x[static_cast<std::size_t>(b - 1)];
    return xa < xb || (!(xb < xa) && a < b);
  });
  for (std::size_t k = 0; k < n; ++k) RANK[static_cast<std::size_t>(ORDER[k] - 1)] = static_cast<int>(k) + 1;
}

Esco7Result ESCO7(int N, std::span<const float> X, std::span<std::int16_t> INDX, float S, int M) {
  if (N < 1 || M < 1 || M > N || (M == 1 && N > 1)) {
    throw std::invalid_argument("ESCO7 called outside its range");
  }
  auto indx = [&](int j) -> std::int16_t& { return INDX[static_cast<std::size_t>(j - 1)]; };
  // Each key is the product rounded to a 4-byte real before it is compared.
  auto key = [&](int index) -> float {
    return X[static_cast<std::size_t>(index - 1)] * S;
  };
  Esco7Result result;
  for (int j = 1; j <= N; ++j) indx(j) = static_cast<std::int16_t>(j);
  if (N == 1) {
    result.FIRST = 1;
    return result;
  }
  int L = N / 2 + 1;
  int IR = N;
  const int LIM = N - M;
  for (;;) {
    int T = 0;
    float Q = 0.0f;
    if (L != 1) {
      L = L - 1;
      T = indx(L);
      Q = key(T);
    } else {
      T = indx(IR);
      Q = key(T);
      indx(IR) = indx(1);
      IR = IR - 1;
      result.FIRST = T;
      if (IR == 1) indx(1) = static_cast<std::int16_t>(T);
      if (IR == LIM) {
        result.FIRST = indx(IR + 1);
        result.SECOND = indx(IR + 2);
      }
      if (IR == 1 || IR == LIM) return result;
    }
    int I = L;
    int J = L + L;
    while (J <= IR) {
      if (J < IR && key(indx(J)) < key(indx(J + 1))) J = J + 1;
      if (Q < key(indx(J))) {
        indx(I) = indx(J);
        I = J;
        J = J + J;
      } else {
        break;
      }
    }
    indx(I) = static_cast<std::int16_t>(T);
  }
}

namespace {

// Whether equal keys of X may be different values: a NaN (equal to nothing,
// not even itself) or a negative zero (equal to a positive one).
bool has_equal_keys_of_different_values(std::span<const float> X) {
  return std::any_of(X.begin(), X.end(), [](float x) { return std::isnan(x) || (x == 0.0f && std::signbit(x)); });
}

// From this many values on, a sort by the digits of their bit patterns
// (four passes over them, with no comparison to mispredict) takes the place
// of a comparison sort: the samples of a period and flow class run to a few
// thousand flows.
constexpr std::size_t kRadixSortFrom = 64;

// The bit pattern of a 4-byte value made to order as the value does (no
// NaN): the sign bit flipped for a positive value, every bit for a
// negative one.
std::uint32_t ordered_bits(float x) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  return (bits & 0x80000000U) != 0 ? ~bits : bits | 0x80000000U;
}

float value_of_ordered_bits(std::uint32_t bits) {
  return std::bit_cast<float>((bits & 0x80000000U) != 0 ? bits & 0x7FFFFFFFU : ~bits);
}

// `values` (no NaN) in ascending order, byte by byte from the lowest of
// their ordered bit patterns, each pass keeping the order of the one before.
void radix_sort(std::vector<float>& values) {
  constexpr int kDigitBits = 8;
  constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
  std::vector<std::uint32_t> keys(values.size());
  std::vector<std::uint32_t> sorted(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) keys[i] = ordered_bits(values[i]);
  for (int shift = 0; shift < 32; shift += kDigitBits) {
    std::array<std::size_t, kDigits> start{};
    for (const std::uint32_t key : keys) ++start[(key >> shift) & (kDigits - 1)];
    // A digit that every key shares leaves the order as it is.
    if (start[(keys[0] >> shift) & (kDigits - 1)] == keys.size()) continue;
    std::size_t position = 0;
    for (std::size_t& count : start) position += std::exchange(count, position);
    for (const std::uint32_t key : keys) sorted[start[(key >> shift) & (kDigits - 1)]++] = key;
    keys.swap(sorted);
  }
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = value_of_ordered_bits(keys[i]);
}

}  // namespace

std::vector<float> ascending_values(std::span<const float> X) {
  std::vector<float> values(X.begin(), X.end());
  if (!has_equal_keys_of_different_values(X)) {
    if (values.size() >= kRadixSortFrom) {
      radix_sort(values);
    } else {
      std::sort(values.begin(), values.end());
    }
    return values;
  }
  if (X.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
    throw std::length_error("more values than ESCO7 can index");
  }
  const int n = static_cast<int>(X.size());
  std::vector<std::int16_t> indx(X.size());
  ESCO7(n, X, indx, 1.0f, n);
  for (std::size_t i = 0; i < indx.size(); ++i) values[i] = X[static_cast<std::size_t>(indx[i] - 1)];
  return values;
}

}  // namespace darcalim
