/*
 * Checks BOXCOX by the text of its two reports and by the LAMBDA and LIMBC it leaves in the run.
 * The expected text is put together from the fixed strings and line helpers below, with the
 * numbers taken from direct calls of search_boxcox_week, so the tests concern layout, order,
 * bounds and stopping rather than the search itself. Each run gets its own folder, which keeps the
 * files and exponents of one run apart from those of another.
 */
#include "stats/boxcox.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/layout.h"
#include "common/run_stop.h"
#include "stats/boxcox_search.h"
#include "tests/support/flow_fixtures.h"

namespace darcalim {
namespace {

using testing::flows_symmetric_under;
using testing::lines_of;
using testing::RunInFolder;
using testing::set_week;

constexpr int kYears = 30;

const std::string kTitle =
    "\f\nDeterminacao da constante lambda que torna a assimetria aproximadamente nula para cada semana\n";
const std::string kSummaryHeader =
    "\f     VALORES DE LAMBDA QUE TORNAM A ASSIMETRIA\n"
    "            APROXIMADAMENTE IGUAL A ZERO\n"
    "\n"
    "             SEM    LAMBDA    ASSIMETRIA\n"
    "\n"
    "\n";
const std::string kUnsuitable =
    "\n\n*** A TRANSFORMACAO BOX-COX NAO E APROPRIADA PARA ESTE CASO. USE OUTRA TRANSFORMACAO ***\n";

std::string week_header(const char* week) { return std::string("\n          SEMANA ") + week + "\n\n"; }

// The exponent takes 10 columns with 7 decimals, as in -2.0000000, and the skewness 9 columns with
// 5.
std::string trial_line(const BoxCoxTrial& t) {
  return std::string(20, ' ') + "LAMBDA = " + format_real(t.LAMBDA, 10, 7) + std::string(27, ' ') +
         "ASSIMETRIA = " + format_real(t.skewness, 9, 5) + "\n\n";
}

struct Report {
  std::string boxcox;
  std::string run;
};

// Runs BOXCOX on a run in a scratch folder; `stopped` tells whether the run
// was stopped.
Report run_boxcox(RunInFolder& folder, const SeriesTable& X, int NSEM, bool& stopped,
                  const PairedWork& pair = one_after_other) {
  darcalim::Run& run = folder.run();
  run.boxcox_report.open(run.file("CASO1.BCX"), OutputFile::Mode::kRewrite);
  stopped = false;
  // Only RunStop counts as a stop; another exception leaves this function and fails the test.
  try {
    BOXCOX(X, NSEM, kYears, run.LAMBDA, run.LIMBC, run.boxcox_report, run.run_report, pair);
  } catch (const RunStop&) {
    stopped = true;
  }
  // Read after the catch, so that a stopped run also yields its reports.
  return Report{folder.file_text("CASO1.BCX"), folder.file_text("CASO1.REL")};
}

// Weeks of equal flows: no pass, exponent 1, skewness 0.
TEST(BOXCOX, ReportOfWeeksWithoutSearchByteForByte) {
  RunInFolder folder;
  SeriesTable X;
  set_week(X, 1, std::vector<double>(kYears, 12.5));
  set_week(X, 2, std::vector<double>(kYears, 7.0));
  bool stopped = false;
  const Report r = run_boxcox(folder, X, 2, stopped);
  EXPECT_FALSE(stopped);
  // Spelled out instead of calling format_real, so that this test also pins the column widths: 10
  // for the exponent and 7 for the skewness.
  const std::string row_tail = std::string(2, ' ') + " 1.0000000" + std::string(3, ' ') + " 0.0000\n";
  EXPECT_EQ(r.boxcox, kTitle + week_header("  1") + week_header("  2") + kSummaryHeader + std::string(13, ' ') +
                          " 1" + row_tail + std::string(13, ' ') + " 2" + row_tail);
  EXPECT_EQ(r.run, "");
  EXPECT_EQ(folder.run().LAMBDA(1), 1.0);
  // The exponent 1 gives -1/1 plus the small term. The comparison is exact, so the term must be
  // the float widened to double; the double 0.000001 differs in its last digits.
  EXPECT_EQ(folder.run().LIMBC(2), -1.0 + static_cast<double>(0.000001f));
}

// A searched week is written as its passes: the header of every pass, one
// line per trial and an empty line after it; the summary row gives the
// exponent and skewness chosen, and LIMBC is set from the exponent.
TEST(BOXCOX, WritesEveryPassAndTrialOfASearchedWeek) {
  RunInFolder folder;
  SeriesTable X;
  set_week(X, 1, flows_symmetric_under(-2.25, 0.2, 0.1, kYears));  // pass 1 starts three times
  set_week(X, 2, flows_symmetric_under(0.0, 4.0, 0.8, kYears));    // a lognormal week
  bool stopped = false;
  const Report r = run_boxcox(folder, X, 2, stopped);
  EXPECT_FALSE(stopped);

  // Two strings, because the passes of both weeks come before the first summary row.
  std::string expected = kTitle;
  std::string summary = kSummaryHeader;
  for (int w = 1; w <= 2; ++w) {
    const BoxCoxWeekSearch s = search_boxcox_week(X, w, kYears);
    expected += week_header(w == 1 ? "  1" : "  2");
    for (const BoxCoxApproximation& a : s.approximations) {
      expected += "\n               APROXIMACAO " + format_integer(a.P, 2) + "\n\n";
      for (const BoxCoxTrial& t : a.trials) expected += trial_line(t);
    }
    summary += std::string(13, ' ') + format_integer(w, 2) + "  " + format_real(s.LAMBDA, 10, 7) + "   " +
               format_real(s.skewness, 7, 4) + "\n";
    EXPECT_EQ(folder.run().LAMBDA(w), s.LAMBDA);
    // The 21st trial of pass 1 is -2.0 + 20 * 0.1 = 0.0 exactly, so the lognormal week can end on
    // a true zero; its LIMBC then keeps the 0.0 it had before the run.
    EXPECT_EQ(folder.run().LIMBC(w), s.LAMBDA == 0.0 ? 0.0 : boxcox_bound(s.LAMBDA)) << "none for the logarithm";
  }
  EXPECT_EQ(r.boxcox, expected + summary);

  const std::vector<std::string> lines = lines_of(r.boxcox);
  ASSERT_GT(lines.size(), 21u);
  for (std::size_t i : {6u, 11u, 16u, 21u}) EXPECT_EQ(lines[i], "               APROXIMACAO  1") << "line " << i + 1;
  EXPECT_EQ(lines[8], "                    LAMBDA = -2.0000000                           ASSIMETRIA = " +
                          format_real(search_boxcox_week(X, 1, kYears).approximations[0].trials[0].skewness, 9, 5));
  EXPECT_EQ(r.run, "");
}

// The weeks searched as two pieces of work, on two threads or the second
// piece first, give the report and the exponents of a search in order.
TEST(BOXCOX, WeeksSharedOutGiveTheReportOfASearchInOrder) {
  // The five weeks split unevenly, three odd and two even, and mix a week with lowered starts, a
  // week that is not searched and ordinary ones.
  SeriesTable X;
  set_week(X, 1, flows_symmetric_under(-2.25, 0.2, 0.1, kYears));
  set_week(X, 2, flows_symmetric_under(0.0, 4.0, 0.8, kYears));
  set_week(X, 3, flows_symmetric_under(0.5, 3.0, 0.3, kYears));
  set_week(X, 4, std::vector<double>(kYears, 7.0));
  set_week(X, 5, flows_symmetric_under(0.25, 2.0, 0.5, kYears));
  const PairedWork on_two_threads = [](const Work& first, const Work& second) {
    std::thread beside(second);
    first();
    // Both pieces must be finished when the pair returns, since their results are used afterwards.
    beside.join();
  };
  // Reverses the order on every run, whereas two threads may happen to finish in order and hide a
  // dependence between the pieces.
  const PairedWork second_first = [](const Work& first, const Work& second) {
    second();
    first();
  };
  RunInFolder in_order_folder;
  bool stopped = false;
  const Report in_order = run_boxcox(in_order_folder, X, 5, stopped);
  ASSERT_FALSE(stopped);
  for (const PairedWork& pair : {on_two_threads, second_first}) {
    RunInFolder folder;
    const Report shared = run_boxcox(folder, X, 5, stopped, pair);
    EXPECT_FALSE(stopped);
    EXPECT_EQ(shared.boxcox, in_order.boxcox);
    EXPECT_EQ(shared.run, in_order.run);
    for (int w = 1; w <= 5; ++w) {
      // Exact equality is right here: a week goes through the same arithmetic whichever piece it
      // belongs to.
      EXPECT_EQ(folder.run().LAMBDA(w), in_order_folder.run().LAMBDA(w)) << "week " << w;
      EXPECT_EQ(folder.run().LIMBC(w), in_order_folder.run().LIMBC(w)) << "week " << w;
    }
  }
}

struct StopCase {
  const char* name;
  std::vector<double> flows;  // week 2; weeks 1 and 3 are lognormal
};

// Found by googletest through argument-dependent lookup, so a failing case is shown by its name.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class UnsuitableExponent : public ::testing::TestWithParam<StopCase> {};

// Week 2 cannot be transformed to symmetry: its summary row is written,
// then the message to the run report and the stop; week 3 gets no row, and
// no LIMBC, though its search is in the report.
TEST_P(UnsuitableExponent, StopsAfterTheWeeksSummaryRow) {
  RunInFolder folder;
  SeriesTable X;
  set_week(X, 1, flows_symmetric_under(0.0, 4.0, 0.8, kYears));
  set_week(X, 2, GetParam().flows);
  set_week(X, 3, flows_symmetric_under(0.5, 12.0, 4.0, kYears));
  bool stopped = false;
  const Report r = run_boxcox(folder, X, 3, stopped);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(r.run, kUnsuitable);

  const BoxCoxWeekSearch week2 = search_boxcox_week(X, 2, kYears);
  const std::vector<std::string> lines = lines_of(r.boxcox);
  // The last line being the row of week 2 also proves that week 3 has none.
  EXPECT_EQ(lines.back(), std::string(13, ' ') + " 2  " + format_real(week2.LAMBDA, 10, 7) + "   " +
                              format_real(week2.skewness, 7, 4));
  EXPECT_NE(r.boxcox.find("SEMANA   3"), std::string::npos);
  // The bound of the failing week is set before the stop, while week 3 keeps its initial 0.0.
  EXPECT_EQ(folder.run().LIMBC(2), boxcox_bound(week2.LAMBDA));
  EXPECT_EQ(folder.run().LIMBC(3), 0.0);
}

// One flow of 1.0 under a bulk of 100.05 to 101.45. Without a sign change pass 1 ends at 5.0, and
// later passes add nine steps each, reaching 5.09, then about 5.099, so the limit of 4.0 is
// passed.
std::vector<double> one_low_flow() {
  std::vector<double> flows(kYears);
  for (int i = 0; i < kYears; ++i) flows[static_cast<std::size_t>(i)] = i == 0 ? 1.0 : 100.0 + 0.05 * i;
  return flows;
}

// One flow of 1000.0 over a bulk of 1.0001 to 1.0029. Even at -12 the high flow becomes about
// 0.083 against at most 0.003 for the bulk, so the skewness stays positive.
std::vector<double> one_high_flow() {
  std::vector<double> flows(kYears);
  for (int i = 0; i < kYears; ++i) flows[static_cast<std::size_t>(i)] = i == 0 ? 1000.0 : 1.0 + 0.0001 * i;
  return flows;
}

// The two cases reach the stop by different conditions: the second ends near -12, far below 4.0,
// and stops only because no start was found.
INSTANTIATE_TEST_SUITE_P(Weeks, UnsuitableExponent,
                         ::testing::Values(StopCase{"ExponentAboveFour", one_low_flow()},
                                           StopCase{"StartNeverNegative", one_high_flow()}));

}  // namespace
}  // namespace darcalim
