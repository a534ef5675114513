#include "evaluation/simulation.h"

#include <cmath>
#include <memory>
#include <span>
#include <stdexcept>

#include "common/flow_history.h"
#include "forecast/model_step.h"

namespace darcalim {

namespace {

// Squared errors of the display forecasts by model and week, a week's
// models side by side.
using WeekSquares = Array<double, kMaxPassModels, kMaxWeeks>;

// The forecasts of a series' models in the stored units of the history: a
// transformed series' returned to flows (A), an untransformed one's (P).
const ModelValues& stored_forecasts(const SeriesModels& series, const WalkState& state) {
  return series.transformed ? state.A : state.P;
}
ModelValues& stored_forecasts(const SeriesModels& series, WalkState& state) {
  return series.transformed ? state.A : state.P;
}

// The series' models, one after the other, are the pass's models 1..NMOD,
// as the model list numbers them: the sweeps below go series by series.
void require_series_cover_the_models(const ModelList& models) {
  int next = 1;
  for (int s = 1; s <= models.series_count; ++s) {
    if (models.series(s).first != next) throw std::logic_error("a model list whose series leave out models");
    next = models.series(s).last + 1;
  }
  if (next != models.NMOD + 1) throw std::logic_error("a model list whose series leave out models");
}

// A week of a walk that no clamp adjusts, in one sweep over the models of
// each series: the squared error of each display forecast against the
// observed display flow O, and the forecast in the stored units of the
// history in the week's record.
void score_and_record(const ModelList& models, const WalkState& state, double FAC, double O, int t,
                      WeekSquares& squares, std::array<double, kMaxPassModels>& record) {
  for (int s = 1; s <= models.series_count; ++s) {
    const SeriesModels& series = models.series(s);
    if (series.last < series.first) continue;
    const ModelValues& forecasts = stored_forecasts(series, state);
    const double* stored = &forecasts(series.first);
    double* week_squares = &squares(series.first, t);
    double* recorded = &record[static_cast<std::size_t>(series.first - 1)];
    const int count = series.last - series.first + 1;
    // Both tables checked at the series' last model: the sweep stays inside them.
    (void)forecasts(series.last);
    (void)squares(series.last, t);
    for (int i = 0; i < count; ++i) {
      const double e = display_value(stored[i], FAC) - O;
      week_squares[i] += e * e;
      recorded[i] = stored[i];
    }
  }
}

// The display forecasts D of a week, series by series.
void display_forecasts(const ModelList& models, const WalkState& state, double FAC, ModelValues& D) {
  for (int s = 1; s <= models.series_count; ++s) {
    const SeriesModels& series = models.series(s);
    const ModelValues& forecasts = stored_forecasts(series, state);
    for (int m = series.first; m <= series.last; ++m) D(m) = display_value(forecasts(m), FAC);
  }
}

// A week that the clamp adjusted, in one sweep over the models of each
// series: a display forecast the clamp moved taken, and taken back into the
// walk's state in the stored units (the series marked in `moved` when it is
// untransformed, its forecasts being its lags), then the squared error of
// the display forecast and the record of the stored one.
void take_clamped_and_record(const ModelList& models, const ModelValues& adjusted, double FAC, double O, int t,
                             ModelValues& D, WalkState& state, Array<bool, kSeries>& moved, WeekSquares& squares,
                             std::array<double, kMaxPassModels>& record) {
  for (int s = 1; s <= models.series_count; ++s) {
    const SeriesModels& series = models.series(s);
    ModelValues& forecasts = stored_forecasts(series, state);
    for (int m = series.first; m <= series.last; ++m) {
      if (adjusted(m) != D(m)) {
        D(m) = adjusted(m);
        forecasts(m) = stored_value(D(m), FAC);
        if (!series.transformed) moved(s) = true;
      }
      const double e = D(m) - O;
      squares(m, t) += e * e;
      record[static_cast<std::size_t>(m - 1)] = forecasts(m);
    }
  }
}

}  // namespace

void SIMPREV(const SimulationInputs& in, int c, const Window& eval, const SimulationOutputs& out,
             const std::function<void()>& read_percentiles, const SimulationClamp& clamp) {
  const PassWalkData& pass = in.walk;
  const ModelList& models = pass.models;
  const int NSEM = pass.NSEM;
  const int NMOD = models.NMOD;
  const double FAC = in.FAC;
  const int option = in.variability_option;
  const WeekGrouping& months = in.groupings(kMonthsGrouping);
  SimulationErrors& simulation = out.errors;
  auto state = std::make_unique<WalkState>();
  for (int s = 1; s <= models.series_count; ++s) INISP(*state, s, eval.first, NSEM, pass.of(s));
  WeekSquares squares;
  ModelValues D;
  std::array<double, kMaxPassModels> record{};
  int record_number = 0;
  out.records.reserve(eval.years() * NSEM);
  const bool clamped = option == 1 && clamp;
  require_series_cover_the_models(models);
  Array<bool, kSeries> moved;  // the clamp moved a forecast that the series' walk carries on
  for (int Y = eval.first; Y <= eval.last; ++Y) {
    for (int M = 1; M <= kMonths; ++M) {
      const int t0 = months.INIPER(M);
      for (int t = t0; t <= months.INIPER(M + 1) - 1; ++t) {
        step_every_series(pass, {Y, t, t0, t == t0, true}, out.VARRES, *state);
        const double O = display_value(in.history(Y, t), FAC);
        if (option == 1 || option == 2) {
          if (record_number == 0 && read_percentiles) read_percentiles();
        }
        ++record_number;
        if (clamped) {
          display_forecasts(models, *state, FAC, D);
          ModelValues adjusted = D;
          clamp(c, Y, t, adjusted);
          take_clamped_and_record(models, adjusted, FAC, O, t, D, *state, moved, squares, record);
        } else {
          score_and_record(models, *state, FAC, O, t, squares, record);
        }
        out.records.write(record_number, std::span<const double>(record.data(), static_cast<std::size_t>(NMOD)));
      }
    }
    if (out.checkpoint != nullptr && Y == out.checkpoint->year) {
      out.checkpoint->state = std::make_unique<WalkState>(*state);
      for (int s = 1; s <= kSeries; ++s) out.checkpoint->holds(s) = !moved(s);
    }
  }
  const double years = eval.years();
  for (int m = 1; m <= NMOD; ++m) {
    for (int t = 1; t <= NSEM; ++t) simulation.RQMSEM(c, t, m) = std::sqrt(squares(m, t) / years);
  }
  if (c != 2) return;
  for (int t = 1; t <= NSEM; ++t) {
    for (int m = 1; m <= NMOD; ++m) {
      simulation.RQMMED(t, m + in.joined_offset) =
          static_cast<float>((simulation.RQMSEM(1, t, m) + simulation.RQMSEM(2, t, m)) / 2.0);
    }
  }
}

}  // namespace darcalim
