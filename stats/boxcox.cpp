/*
 * Runs the exponent search for the weeks in two pieces of work, then writes the report from the
 * stored results in week order. Searching and writing are kept apart: the pieces share only a week
 * counter and fill separate slots, while output and the caller's arrays are touched after both
 * have ended. Suitability is judged last, in the summary loop, so the trials of all weeks are
 * already in the report when a run stops.
 */
#include "stats/boxcox.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "common/layout.h"
#include "common/run_stop.h"
#include "stats/boxcox_search.h"

namespace darcalim {

namespace {

// Exactly 4.0 is still accepted. The search itself can climb past 5.0, so the limit has to be
// tested on its result.
constexpr double kHighestExponent = 4.0;

std::string report_title() {
  static const Layout kTitle(
      "A / 'Determinacao da constante lambda que torna a ' 'assimetria aproximadamente nula para cada semana'");
  return kTitle.write({std::string("\f")});
}

struct SearchedWeek {
  BoxCoxWeekSearch search;
  std::string text;  // its part of the report
};

// Runs inside the pieces of work, so it only builds a string and leaves the report file alone.
std::string week_text(int week, const BoxCoxWeekSearch& search) {
  static const Layout kWeek("/ 10X 'SEMANA ' I3 /");
  static const Layout kPass("/ 15X 'APROXIMACAO ' I2 /");
  static const Layout kTrial("20X 'LAMBDA = ' F10.7 27X 'ASSIMETRIA = ' F9.5 /");
  std::string text = kWeek.write({std::int64_t{week}});
  FieldValues values(2);
  for (const BoxCoxApproximation& pass : search.approximations) {
    kPass.append(text, {std::int64_t{pass.P}});
    for (const BoxCoxTrial& trial : pass.trials) {
      values[0] = trial.LAMBDA;
      values[1] = trial.skewness;
      kTrial.append(text, values);
    }
  }
  return text;
}

std::string summary_header() {
  static const Layout kHeader(
      "A 5X 'VALORES DE LAMBDA QUE TORNAM A ASSIMETRIA' / 12X 'APROXIMADAMENTE IGUAL A ZERO' / /"
      " 13X 'SEM' 4X 'LAMBDA' 4X 'ASSIMETRIA' / /");
  return kHeader.write({std::string("\f")});
}

std::string summary_row(int week, double LAMBDA, double skewness) {
  static const Layout kRow("13X I2 2X F10.7 3X F7.4");
  return kRow.write({std::int64_t{week}, LAMBDA, skewness});
}

}  // namespace

// The margin keeps 1 + LAMBDA * bound just above zero, so its powers stay finite: 0.5 gives -2 +
// 0.000001 and a base of about 0.0000005. LAMBDA must not be 0, which would divide by zero.
double boxcox_bound(double LAMBDA) {
  const double margin = static_cast<double>(0.000001f);
  const double bound = -1.0 / LAMBDA;
  return LAMBDA > 0.0 ? bound + margin : bound - margin;
}

void BOXCOX(const SeriesTable& X, int NSEM, int NANOS, Array<double, kMaxWeeks>& LAMBDA,
            Array<double, kMaxWeeks>& LIMBC, OutputFile& boxcox_report, OutputFile& run_report,
            const PairedWork& pair) {
  static const Layout kUnsuitable(
      "/ / '*** A TRANSFORMACAO BOX-COX NAO E APROPRIADA PARA ESTE CASO. USE OUTRA TRANSFORMACAO ***'");
  Array<double, kMaxWeeks> skewness;
  Array<bool, kMaxWeeks> start_found;
  // The weeks do not depend on one another: two pieces of work take them in
  // turn, each week searched with its text (none for a report that keeps
  // nothing), then written in order.
  std::vector<SearchedWeek> weeks(static_cast<std::size_t>(NSEM > 0 ? NSEM : 0));
  const bool with_text = !boxcox_report.keeps_nothing();
  std::atomic<int> next_week{1};
  const auto search_weeks = [&] {
    // fetch_add gives each week to one piece only, so the slots need no lock.
    for (int w = next_week.fetch_add(1); w <= NSEM; w = next_week.fetch_add(1)) {
      SearchedWeek& week = weeks[static_cast<std::size_t>(w - 1)];
      week.search = search_boxcox_week(X, w, NANOS);
      if (with_text) week.text = week_text(w, week.search);
    }
  };
  // Both pieces must be finished when this returns: they refer to locals, and the loop below reads
  // their results.
  pair(search_weeks, search_weeks);
  boxcox_report.write_text(report_title());
  for (int w = 1; w <= NSEM; ++w) {
    const SearchedWeek& week = weeks[static_cast<std::size_t>(w - 1)];
    boxcox_report.write_text(week.text);
    LAMBDA(w) = week.search.LAMBDA;
    skewness(w) = week.search.skewness;
    start_found(w) = week.search.start_found;
  }
  boxcox_report.write_text(summary_header());
  for (int w = 1; w <= NSEM; ++w) {
    boxcox_report.write_text(summary_row(w, LAMBDA(w), skewness(w)));
    // For exponent 0 the caller's LIMBC(w) keeps its old value.
    if (LAMBDA(w) != 0.0) LIMBC(w) = boxcox_bound(LAMBDA(w));
    // A failed start ends near -12, which the upper limit alone would let through.
    if (LAMBDA(w) > kHighestExponent || !start_found(w)) {
      run_report.write(kUnsuitable);
      throw RunStop::after_messages(" A TRANSFORMACAO BOX-COX NAO E APROPRIADA PARA ESTE CASO");
    }
  }
}

}  // namespace darcalim
