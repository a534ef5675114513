// Runs of one case cut at the weeks of one year, as the hindcast runs them,
// in process: one after another sharing their work through one PassReuse,
// against each run done in full. The results agree to the last bit of every
// number and the last character of every model name, and the work is shared
// wherever it may be.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "driver/pass_reuse.h"
#include "driver/run_result.h"
#include "hindcast/cut_case.h"
#include "hindcast/hindcast_case.h"
#include "tests/support/same_run_result.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/shipped_cases.h"

namespace darcalim {
namespace {

namespace fs = std::filesystem;
using hindcast::HindcastCase;
using hindcast::IssueWeek;
using testing::expect_same_result;

// The case cut for `issue` into a new folder under `root` (named after the
// count of those before it), run without files, with `reuse` or in full.
RunResult run_cut(const HindcastCase& c, IssueWeek issue, const fs::path& root, PassReuse* reuse) {
  const fs::path folder = root / std::to_string(std::distance(fs::directory_iterator(root), fs::directory_iterator()));
  fs::create_directory(folder);
  hindcast::write_cut_case(c, issue, folder);
  std::ostringstream console;
  std::ostringstream errors;
  return run_case(folder, console, errors, 1, RunFiles::kNone, reuse);
}

// The weeks run: the first ones (the recent flows reach into the year
// before, the whole year cut at week 1), some of the rest, the last; or
// every week.
std::vector<int> weeks_of(const HindcastCase& c, bool every_week) {
  std::vector<int> weeks;
  for (int w = 1; w <= c.weeks_per_year; ++w) {
    if (every_week || w <= 6 || w % 13 == 0 || w == c.weeks_per_year) weeks.push_back(w);
  }
  return weeks;
}

// Whether a flow of the years before `year` is zero.
bool has_zero_flow(const HindcastCase& c, int year) {
  for (int y = c.first_year; y < year; ++y) {
    for (int w = 1; w <= c.weeks_per_year; ++w) {
      if (c.flow(y, w) == 0.0) return true;
    }
  }
  return false;
}

class SharedPassWork : public ::testing::TestWithParam<std::string> {};

TEST_P(SharedPassWork, GivesTheResultsOfRunsDoneInFull) {
  const HindcastCase c = hindcast::read_hindcast_case(fs::path(DARCALIM_CASES_DIR) / GetParam() / "input");
  const bool first_case = GetParam() == testing::shipped_case_names(DARCALIM_CASES_DIR).front();
  ScratchFolder scratch;
  PassReuse reuse;
  int runs = 0;
  // Two years, so that the second replaces the work of the first; every
  // week of the second for the first case.
  for (int year = c.last_year - 2; year <= c.last_year - 1; ++year) {
    for (const int week : weeks_of(c, first_case && year == c.last_year - 1)) {
      SCOPED_TRACE(std::to_string(year) + " week " + std::to_string(week));
      const RunResult full = run_cut(c, {year, week}, scratch.path(), nullptr);
      const RunResult shared = run_cut(c, {year, week}, scratch.path(), &reuse);
      expect_same_result(full, shared);
      ASSERT_TRUE(full.normal_end()) << full.message;
      ++runs;
    }
  }
  // Every run but the first of each year takes the exponents of the one
  // before, where a Box-Cox search chooses them (a combined run's first pass
  // is under option 2; a zero flow in the history leaves the flows
  // untransformed). Every run but the first two of each year takes the
  // windows of the first pass: at week 1 the final forecast starts its walk
  // a year earlier than at the other weeks.
  const int option = std::stoi(c.case_lines.at(3));
  const bool searched = (option == 2 || option == 4 || option == 5) && !has_zero_flow(c, c.last_year - 2);
  constexpr int kYears = 2;
  EXPECT_EQ(reuse.exponents_taken(), searched ? runs - kYears : 0);
  EXPECT_EQ(reuse.windows_taken(), runs - 2 * kYears);
}

INSTANTIATE_TEST_SUITE_P(ShippedCases, SharedPassWork,
                         ::testing::ValuesIn(testing::shipped_case_names(DARCALIM_CASES_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

// The first case under the variability check, its percentile file with
// the limits `lower` and `upper` (per cent) for every week.
HindcastCase with_percentiles(const std::string& lower, const std::string& upper) {
  const std::string name = testing::shipped_case_names(DARCALIM_CASES_DIR).front();
  HindcastCase c = hindcast::read_hindcast_case(fs::path(DARCALIM_CASES_DIR) / name / "input");
  constexpr std::size_t kVariabilityLine = 14;  // from 0
  constexpr std::size_t kPercentileLine = 15;
  c.case_lines.at(kVariabilityLine) = "1";
  c.case_lines.at(kPercentileLine) = "PERC1.DAT";
  c.percentile_name = "PERC1.DAT";
  c.percentile_text = "1\n2\n";  // CODPER, CODCLA
  for (int w = 1; w <= c.weeks_per_year; ++w) {
    c.percentile_text += (w < 10 ? " " : "") + std::to_string(w) + "\t" + lower + "\t" + upper + "\n";
  }
  return c;
}

// Two cases that differ in their percentile file only, which the windows
// read, do not share their windows; each shares with itself.
TEST(SharedPassWork, TakesThePercentileFileForPartOfWhatTheWindowsRead) {
  const HindcastCase narrow = with_percentiles("25.0", "75.0");
  const HindcastCase wide = with_percentiles("10.0", "90.0");
  const int year = narrow.last_year - 1;
  ScratchFolder scratch;
  PassReuse reuse;
  std::vector<RunResult> full_runs;
  for (const auto& [c, week] : {std::pair{&narrow, 10}, {&wide, 11}, {&narrow, 12}, {&narrow, 13}}) {
    SCOPED_TRACE("week " + std::to_string(week));
    full_runs.push_back(run_cut(*c, {year, week}, scratch.path(), nullptr));
    expect_same_result(full_runs.back(), run_cut(*c, {year, week}, scratch.path(), &reuse));
  }
  EXPECT_EQ(reuse.windows_taken(), 1);  // week 13 from week 12
  // The percentiles change the forecast's limits.
  const RunResult wide_at_12 = run_cut(wide, {year, 12}, scratch.path(), nullptr);
  ASSERT_TRUE(wide_at_12.normal_end() && full_runs[2].normal_end());
  bool limits_differ = false;
  for (std::size_t k = 0; k < wide_at_12.leads.size(); ++k) {
    limits_differ = limits_differ || wide_at_12.leads[k].lower_text != full_runs[2].leads[k].lower_text ||
                    wide_at_12.leads[k].upper_text != full_runs[2].leads[k].upper_text ||
                    wide_at_12.leads[k].value_text != full_runs[2].leads[k].value_text;
  }
  EXPECT_TRUE(limits_differ);
}

// Runs that write their files do not share: their reports would lack the
// text of the work not done.
TEST(SharedPassWork, RunsThatWriteTheirFilesDoNotShare) {
  const std::string name = testing::shipped_case_names(DARCALIM_CASES_DIR).front();
  const HindcastCase c = hindcast::read_hindcast_case(fs::path(DARCALIM_CASES_DIR) / name / "input");
  ScratchFolder scratch;
  PassReuse reuse;
  for (const int week : {10, 11}) {
    const fs::path folder = scratch.path() / std::to_string(week);
    fs::create_directory(folder);
    hindcast::write_cut_case(c, {c.last_year - 1, week}, folder);
    std::ostringstream console;
    std::ostringstream errors;
    ASSERT_TRUE(run_case(folder, console, errors, 1, RunFiles::kWritten, &reuse).normal_end()) << errors.str();
  }
  EXPECT_EQ(reuse.exponents_taken(), 0);
  EXPECT_EQ(reuse.windows_taken(), 0);
}

}  // namespace
}  // namespace darcalim
