#include "forecast/model_step.h"

#include <cmath>

namespace darcalim {

namespace {

constexpr int kNP = 4;  // highest autoregressive order

// Week t - j of the year, or of the year before when it falls before week 1.
int lagged_week(int t, int j, int NSEM) { return t - j < 1 ? NSEM + t - j : t - j; }

// The coefficients a model applies to week t: phi(1..p), read in place from
// its column of the parameter table, and theta.
struct Coefficients {
  const double* phi = nullptr;
  double theta = 0.0;
};

// Week t lies in 1..kMaxWeeks: the week's statistics were read with it
// (SeriesWeek), and every week's column was checked when the step was made.
Coefficients coefficients_of(const ModelStep& step, int t) {
  const double* phi = step.coefficients + (t - 1) * step.week_stride;
  return Coefficients{phi, step.moving_average ? phi[step.order] : 0.0};
}

// A column of a parameter table with a week index: phi(1..p) (and theta) of
// week 1 and the distance to the next week's, every week's column checked
// to lie in the table.
template <typename Table, typename... Rest>
void weekly_column(ModelStep& step, const Table& table, int last, Rest... rest) {
  step.coefficients = &table(1, 1, rest...);
  static_cast<void>(table(last, kMaxWeeks, rest...));
  step.week_stride = &table(1, 2, rest...) - step.coefficients;
}

// The same column every week.
template <typename Table>
void fixed_column(ModelStep& step, const Table& table, int last, int p) {
  step.coefficients = &table(1, p);
  static_cast<void>(table(last, p));
}

ModelStep step_of(const ModelInfo& info, const SeriesModels& series, const SeriesParameters& par) {
  ModelStep step;
  step.family = info.family;
  step.order = info.order;
  step.month_start = info.is_month_start;
  step.moving_average = info.has_moving_average;
  step.reference = info.is_periodic ? series.F2 : series.F1;
  const int p = info.order;
  // The column's last entry: phi(p), or theta after it.
  const int last = info.has_moving_average ? p + 1 : p;
  switch (info.family) {
    case ModelFamily::kAr:
      fixed_column(step, par.FIAR, last, p);
      break;
    case ModelFamily::kArma:
      fixed_column(step, par.FIARMA, last, p);
      break;
    case ModelFamily::kPar:
      weekly_column(step, par.FIPAR, last, p, info.grouping);
      break;
    case ModelFamily::kParRo:
      weekly_column(step, par.FIPARRO, last, p);
      break;
    case ModelFamily::kParma:
      weekly_column(step, par.FIPARMA, last, p, info.grouping);
      break;
    case ModelFamily::kParmaRr:
      weekly_column(step, par.FIPARMAR, last, p);
      break;
    case ModelFamily::kParmaRo:
      weekly_column(step, par.FIPARMARO, last, p);
      break;
    case ModelFamily::kSazonal:
    case ModelFamily::kConstante:
      break;
  }
  return step;
}

// Everything one week of one series needs. The scale factors
// c(t, u) = sqrt(var t) / sqrt(var u) of the lags of t and of t0 are formed
// once per week.
struct SeriesWeek {
  SeriesWeek(const SeriesStatistics& statistics, int nsem, const StepWeek& step)
      : stats(statistics), NSEM(nsem), week(step) {
    mu_t = stats.MEDSEM(week.t);
    mu_before = stats.MEDSEM(lag(week.t, 1));
    const double sd_t = std::sqrt(stats.VARSEM(week.t));
    for (int j = 1; j <= kNP; ++j) {
      scale_t[j - 1] = sd_t / std::sqrt(stats.VARSEM(lag(week.t, j)));
      scale_t0[j - 1] = sd_t / std::sqrt(stats.VARSEM(lag(week.t0, j)));
    }
  }

  int lag(int t, int j) const { return lagged_week(t, j, NSEM); }
  // c(t, base - j) for base t or t0.
  double scale(bool from_month_start, int j) const {
    return from_month_start ? scale_t0[j - 1] : scale_t[j - 1];
  }

  const SeriesStatistics& stats;
  const int NSEM;
  const StepWeek& week;
  double mu_t = 0.0;       // mean of week t
  double mu_before = 0.0;  // mean of the week before t
  double scale_t[kNP] = {};
  double scale_t0[kNP] = {};
};

void shift_observed_state(WalkState& st, int s) {
  for (int i = 3; i >= 1; --i) st.Z(i + 1, s) = st.Z(i, s);
  st.Z(1, s) = st.Z0(s);
}

// The lags a model applies this week, newest first: `newest`, then
// older[0..2]. The sum reads them before the model's buffer is rewritten:
// a buffer read back right after it was shifted in memory stalls the
// processor on every model and week.
struct Lags {
  double newest;
  const double* older;
};

// On the month's first week the observed deviations Z; for a -RO model the
// month-start lags it keeps, B; otherwise its previous forecast as newest
// lag before its buffer B(1..3).
Lags lags_of(const ModelStep& step, const SeriesWeek& w, double previous_forecast, const double* Z, const double* B) {
  if (w.week.first_week) return Lags{Z[0], Z + 1};
  if (step.month_start) return Lags{B[0], B + 1};
  return Lags{previous_forecast - w.mu_before, B};
}

// B(1..4) of the model become its lags of this week (older may point into B).
void keep_lags(const Lags& lags, double* B) {
  for (int j = kNP - 1; j >= 1; --j) B[j] = lags.older[j - 1];
  B[0] = lags.newest;
}

// The sum of an order known when compiled: its loop is unrolled, the terms
// added in the same order.
template <int P>
double lag_sum_of_order(const double* phi, const double* scale, const Lags& v) {
  double sum = 0.0;
  sum += phi[0] * scale[0] * v.newest;
  for (int j = 1; j < P; ++j) sum += phi[j] * scale[j] * v.older[j - 1];
  return sum;
}

// sum over j = 1..p of phi_j * c(t, base - j) * v_j, base t or t0, added
// from j = 1 on (0 for p = 0); p is at most kNP. Made part of each model's
// step, where its order is dispatched among the other branches of the
// step, rather than called once for each model and week.
[[gnu::always_inline]] inline double lag_sum(const Coefficients& c, int p, const SeriesWeek& w, bool from_month_start,
                                             const Lags& v) {
  static_assert(kNP == 4, "one case for each order");
  const double* scale = from_month_start ? w.scale_t0 : w.scale_t;
  switch (p) {
    case 0: return 0.0;
    case 1: return lag_sum_of_order<1>(c.phi, scale, v);
    case 2: return lag_sum_of_order<2>(c.phi, scale, v);
    case 3: return lag_sum_of_order<3>(c.phi, scale, v);
    default: return lag_sum_of_order<kNP>(c.phi, scale, v);
  }
}

// The one-week-ahead forecast of week t from the observed deviations Z.
double one_week_ahead(const Coefficients& c, int p, const SeriesWeek& w, const double* Z, double innovation) {
  const double sum = lag_sum(c, p, w, false, Lags{Z[0], Z + 1});
  return w.mu_t + sum - c.theta * w.scale(false, 1) * innovation;
}

void forecast_model(const ModelStep& step, const SeriesWeek& w, const SeriesStatistics& stats, int m, int s,
                    NoiseVariances& VARRES, WalkState& st) {
  const int t = w.week.t;
  const int t0 = w.week.t0;
  if (step.family == ModelFamily::kSazonal) {
    st.P(m) = w.mu_t;
    VARRES(t, m) = stats.VARSEM(t);
    return;
  }
  if (step.family == ModelFamily::kConstante) {
    st.P(m) = stats.MEDGER;
    VARRES(t, m) = stats.VARGER;
    return;
  }
  const double* Z = &st.Z(1, s);
  double* B = &st.B(1, m);
  const Lags lags = lags_of(step, w, st.P(m), Z, B);
  const int p = step.order;
  if (w.week.first_year && p >= (step.month_start ? t0 : t)) {
    keep_lags(lags, B);
    st.P(m) = w.week.x;
    st.R(m) = w.week.x;
    return;
  }
  const Coefficients c = coefficients_of(step, t);
  const double innovation = Z[0] - (st.R(m) - w.mu_before);
  const double sum = lag_sum(c, p, w, step.month_start, lags);
  keep_lags(lags, B);
  double forecast = w.mu_t + sum;
  if (step.family == ModelFamily::kParmaRo) {
    if (w.week.first_week) st.a0(p, s) = innovation;
    forecast = forecast - c.theta * w.scale(true, 1) * st.a0(p, s);
  } else if (step.moving_average && w.week.first_week) {
    forecast = forecast - c.theta * w.scale(false, 1) * innovation;
  }
  if (forecast < 0.0 && step.reference != m) forecast = st.P(step.reference);
  st.P(m) = forecast;
  if (step.moving_average) st.R(m) = one_week_ahead(c, p, w, Z, innovation);
}

}  // namespace

SeriesWalkData::SeriesWalkData(const ModelList& models, int s, const SeriesTable& values,
                               const SeriesStatistics& statistics, const SeriesParameters& parameters)
    : series(values), stats(statistics), params(parameters) {
  if (s > models.series_count) return;
  const SeriesModels& of_series = models.series(s);
  for (int m = of_series.first; m <= of_series.last; ++m) steps.push_back(step_of(models.model(m), of_series, params));
}

void INISP(WalkState& state, int s, int Y, int NSEM, const SeriesWalkData& data) {
  if (Y < 2) {
    for (int i = 1; i <= kNP; ++i) state.Z(i, s) = 0.0;
    state.Z0(s) = 0.0;
    return;
  }
  for (int i = 1; i <= kNP; ++i) state.Z(i, s) = deviation(data.stats, data.series(Y - 1, NSEM - i), NSEM - i);
  state.Z0(s) = deviation(data.stats, data.series(Y - 1, NSEM), NSEM);
}

void forecast_series_week(const ModelList& models, int s, const SeriesWalkData& data, int NSEM, const StepWeek& week,
                          NoiseVariances& VARRES, WalkState& state) {
  const SeriesWeek w{data.stats, NSEM, week};
  shift_observed_state(state, s);
  int m = models.series(s).first;
  for (const ModelStep& step : data.steps) forecast_model(step, w, data.stats, m++, s, VARRES, state);
}

void return_to_flows(const ModelList& models, int s, const SeriesStatistics& stats, double LAMBDA, double LIMBC,
                     const NoiseVariances& VARRES, int t, WalkState& state) {
  const SeriesModels& series = models.series(s);
  for (int m = series.first; m <= series.last; ++m) state.A(m) = state.P(m);
  ATRANS(state.P, state.A, LAMBDA, VARRES, series.last, t, LIMBC, series.F2, stats.VARSEM(t));
}

void limit_last_model(const ModelList& models, int s, const SeriesStatistics& stats, int t, WalkState& state) {
  const SeriesModels& series = models.series(s);
  const int last = series.last;
  int centre_model = 0;
  if (series.F2 < last) {
    centre_model = series.F2;
  } else if (last >= 2) {
    centre_model = series.F1;
  } else {
    return;
  }
  const double centre = state.P(centre_model);
  const double half_width = kBandDeviations * std::sqrt(stats.VARSEM(t));
  const double upper = centre + half_width;
  const double lower = centre - half_width;
  if (state.P(last) > upper) {
    state.P(last) = upper;
  } else if (state.P(last) < lower) {
    state.P(last) = lower;
  }
}

void step_series(const PassWalkData& pass, int s, const PassWeek& week, NoiseVariances& VARRES, WalkState& state) {
  const ModelList& models = pass.models;
  const SeriesWalkData& data = pass.of(s);
  StepWeek step;
  step.t = week.t;
  step.t0 = week.t0;
  step.first_week = week.first_week;
  step.first_year = week.row == 1;
  step.x = data.series(week.row, week.t);
  forecast_series_week(models, s, data, pass.NSEM, step, VARRES, state);
  if (models.series(s).transformed) {
    return_to_flows(models, s, data.stats, pass.LAMBDA(week.t), pass.LIMBC(week.t), VARRES, week.t, state);
  } else {
    limit_last_model(models, s, data.stats, week.t, state);
  }
  if (week.observed) state.Z0(s) = deviation(data.stats, step.x, week.t);
}

void step_every_series(const PassWalkData& pass, const PassWeek& week, NoiseVariances& VARRES, WalkState& state) {
  for (int s = 1; s <= pass.models.series_count; ++s) step_series(pass, s, week, VARRES, state);
}

void copy_series_state(const ModelList& models, int s, const WalkState& from, WalkState& to) {
  for (int i = 1; i <= kNP; ++i) to.Z(i, s) = from.Z(i, s);
  to.Z0(s) = from.Z0(s);
  for (int p = 1; p <= WalkState::kMovingAverageOrders; ++p) to.a0(p, s) = from.a0(p, s);
  for (int m = models.series(s).first; m <= models.series(s).last; ++m) {
    for (int j = 1; j <= kNP; ++j) to.B(j, m) = from.B(j, m);
    to.P(m) = from.P(m);
    to.R(m) = from.R(m);
    to.A(m) = from.A(m);
  }
}

}  // namespace darcalim
