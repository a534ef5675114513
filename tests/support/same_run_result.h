// Two results of a run of one case compared field by field: how it ended,
// the station and first forecast week, and every lead to the last bit of
// each number and the last character of each text and model name.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "driver/run_result.h"

namespace darcalim::testing {

inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline void expect_same_number(const std::optional<double>& expected, const std::optional<double>& actual,
                               const char* what) {
  ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
  if (expected) {
    EXPECT_TRUE(same_bits(*actual, *expected)) << what << ": " << *actual << " against " << *expected;
  }
}

inline void expect_same_result(const RunResult& expected, const RunResult& actual) {
  EXPECT_EQ(actual.state, expected.state);
  EXPECT_EQ(actual.exit_status, expected.exit_status);
  EXPECT_EQ(actual.message, expected.message);
  EXPECT_EQ(actual.station_code, expected.station_code);
  EXPECT_EQ(actual.station_name, expected.station_name);
  EXPECT_EQ(actual.year, expected.year);
  EXPECT_EQ(actual.month, expected.month);
  EXPECT_EQ(actual.week, expected.week);
  EXPECT_TRUE(same_bits(actual.FAC, expected.FAC));
  EXPECT_EQ(actual.confidence_level, expected.confidence_level);
  ASSERT_EQ(actual.leads.size(), expected.leads.size());
  for (std::size_t i = 0; i < expected.leads.size(); ++i) {
    SCOPED_TRACE("lead " + std::to_string(i + 1));
    const LeadForecast& a = expected.leads[i];
    const LeadForecast& b = actual.leads[i];
    EXPECT_EQ(b.lead, a.lead);
    EXPECT_EQ(b.target_week, a.target_week);
    EXPECT_EQ(b.value_text, a.value_text);
    EXPECT_EQ(b.lower_text, a.lower_text);
    EXPECT_EQ(b.upper_text, a.upper_text);
    expect_same_number(a.value, b.value, "value");
    expect_same_number(a.lower, b.lower, "lower");
    expect_same_number(a.upper, b.upper, "upper");
    EXPECT_EQ(b.model, a.model);
  }
}

}  // namespace darcalim::testing
