#include "driver/pass_windows.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "common/layout.h"
#include "common/model_catalogue.h"
#include "driver/run_driver.h"
#include "driver/side_task.h"
#include "estimation/estimation_driver.h"
#include "evaluation/percentile_file.h"
#include "evaluation/simulation.h"
#include "limits/simulation_limits.h"
#include "stats/series_statistics_report.h"

namespace darcalim {

namespace {

const char* const kWindowNames[kWindows] = {"Primeira Metade", "Segunda Metade ", "Serie Total    "};

// Where the phases of a window write what the windows of a pass share.
// `inherited_limits`, when given, is set when the first variability limits
// the window draws are still those it found (the simulation's limits keep
// the last ones drawn where a sample gives none).
struct WindowSink {
  OutputFile& report;
  std::ostream& console;
  NoiseVariances& VARRES;
  PercentileTable& percentiles;
  VariabilityState& variability;
  bool* inherited_limits = nullptr;
};

WindowSink run_sink(Run& run) {
  return {run.run_report, run.console, run.VARRES, run.percentiles, run.variability};
}

void write_window_header(const Run& run, OutputFile& report, int c) {
  static const Layout kHeader("(A,'--- SERIE ',A15,' ---',/,/,5X,'ANO INICIAL: ',I4,5X,'ANO FINAL: ',I4,/)");
  report.write(kHeader, {std::string("\f"), std::string(kWindowNames[c - 1]), std::int64_t{run.JANELA(c).first},
                         std::int64_t{run.JANELA(c).last}});
}

// Series s of the pass over window c: the transformed values (or the only
// series) for s = 1, the history for s = 2.
SeriesWindow series_window(const Run& run, int s, int c) {
  const SeriesTable& values = s == 1 ? run.transformed : run.history.HISTORICO;
  return {values, run.JANELA(c), run.GRUPO, run.CASO.NSEM};
}

void describe_series(Run& run, int s, int c, OutputFile& report) {
  ESTAT(series_window(run, s, c), run.series_title(s), run.stats(s, c), report);
}

void estimate_series(Run& run, int s, int c, NoiseVariances& VARRES, OutputFile& report) {
  const EstimationInputs in{series_window(run, s, c), run.stats(s, c), s, run.models, run.CASO, run.history.NANOS};
  ESTIMA(in, run.series_title(s), run.params(s, c), VARRES, report);
}

// Limits whose values no window has drawn: what window 3 starts from on its
// own thread, so that drawing none at its first week shows.
void mark_limits_undrawn(RatioLimits& limits) {
  limits.RAZINF = std::numeric_limits<double>::quiet_NaN();
  limits.RAZSUP = std::numeric_limits<double>::quiet_NaN();
}

bool limits_undrawn(const RatioLimits& limits) { return std::isnan(limits.RAZINF) || std::isnan(limits.RAZSUP); }

// SIMPREV of the models of window c over `eval`, with the variability
// check's clamp (option 1, on the display flows `flows`) and the percentile
// file read at its first week, keeping the walk's state at `checkpoint` (if
// any).
void simulate_window(Run& run, const WindowSink& sink, const SeriesTable& flows, int c, const Window& eval,
                     RecordFile& records, WalkCheckpoint* checkpoint) {
  int samples_built = 0;
  WeekBands week_bands;
  bool first_draw = true;
  const SimulationLimitInputs limit_inputs{flows,           run.JANELA(kWindows), run.GRUPO,
                                           sink.percentiles, run.CASO.NSEM,        run.models.NMOD};
  const SimulationLimitOutputs limit_outputs{sink.variability.samples, samples_built, week_bands,
                                             sink.variability.limits};
  const SimulationClamp clamp = [&](int, int Y, int t, ModelValues& D) {
    VARIHIDRO(limit_inputs, eval, Y, t, D, limit_outputs);
    if (first_draw && sink.inherited_limits && limits_undrawn(sink.variability.limits)) *sink.inherited_limits = true;
    first_draw = false;
  };
  const auto read_percentiles = [&run, &sink] {
    read_percentile_file(run.file(run.CASO.percentile_name), run.GRUPO, run.CASO.NSEM, sink.console, sink.percentiles);
  };
  const PassWalkData walk = pass_walk_data(run, c);
  const SimulationInputs in{
      walk, run.history.HISTORICO, run.GRUPO, run.history.FAC, run.CASO.variability_option, joined_offset(run)};
  SIMPREV(in, c, eval, {sink.VARRES, run.simulation, records, checkpoint}, read_percentiles, clamp);
}

// Series s of window c described and estimated apart from the rest of its
// window (on another thread, ahead of it): what ESTAT and ESTIMA write to the
// report goes to `statistics` and `estimation`, the noise variances to
// `VARRES` (ESTIMA writes weeks 1..NSEM of every estimated model of the
// series before it reads any of them).
struct SeriesAhead {
  int s;
  OutputFile& statistics;
  OutputFile& estimation;
  NoiseVariances& VARRES;
};

void describe_and_estimate_ahead(Run& run, const SeriesAhead& ahead, int c) {
  describe_series(run, ahead.s, c, ahead.statistics);
  estimate_series(run, ahead.s, c, ahead.VARRES, ahead.estimation);
}

// The noise variances of the estimated models of series s, from `from`.
void take_estimated_variances(const ModelList& models, int s, int NSEM, const NoiseVariances& from,
                              NoiseVariances& to) {
  for (int m = models.series(s).first; m <= models.series(s).last; ++m) {
    if (models.model(m).is_benchmark) continue;
    for (int t = 1; t <= NSEM; ++t) to(t, m) = from(t, m);
  }
}

// The statistics and estimation of every series of window c, in series
// order; those of `ahead`'s series, when given, are taken as made.
void describe_and_estimate(Run& run, const WindowSink& sink, int c, const SeriesAhead* ahead) {
  write_window_header(run, sink.report, c);
  for (int s = 1; s <= run.series_count; ++s) {
    if (ahead && s == ahead->s) {
      ahead->statistics.move_text_to(sink.report);
    } else {
      describe_series(run, s, c, sink.report);
    }
  }
  for (int s = 1; s <= run.series_count; ++s) {
    if (ahead && s == ahead->s) {
      ahead->estimation.move_text_to(sink.report);
      take_estimated_variances(run.models, s, run.CASO.NSEM, ahead->VARRES, sink.VARRES);
    } else {
      estimate_series(run, s, c, sink.VARRES, sink.report);
    }
  }
}

void run_window(Run& run, const WindowSink& sink, const SeriesTable& flows, int c, WalkCheckpoint& checkpoint,
                const SeriesAhead* ahead = nullptr) {
  describe_and_estimate(run, sink, c, ahead);
  // Models of the first half forecast the second and those of the second the
  // first, both through PREVP.DAT; those of the whole history forecast it
  // through PREVT.DAT.
  const Window& eval = run.JANELA(c == 1 ? 2 : c == 2 ? 1 : 3);
  RecordFile& records = c == kWindows ? run.total_records : run.half_records;
  simulate_window(run, sink, flows, c, eval, records, c == kWindows ? &checkpoint : nullptr);
  ANAPREV(evaluation_inputs(run), c, eval, records, run.errors, sink.report);
}

// The tables that windows 1 and 2 left, back in the run in place of window
// 3's, and window 3's records forgotten: the run as a single thread leaves
// it after window 2.
void take_back_window3(Run& run) {
  WindowSplitTables& side = *run.window_split;
  side.report.close();
  side.statistics_ahead.close();
  side.estimation_ahead.close();
  run.total_records.discard();
  run.VARRES = side.VARRES;
  run.percentiles = side.percentiles;
  run.variability = side.variability;
}

// Window 3 once more on the calling thread, after windows 1 and 2: what a
// single thread does.
void run_window3_in_order(Run& run, const SeriesTable& flows, WalkCheckpoint& checkpoint) {
  take_back_window3(run);
  const int year = checkpoint.year;
  checkpoint = WalkCheckpoint{};
  checkpoint.year = year;
  run_window(run, run_sink(run), flows, kWindows, checkpoint);
}

// How far the second thread has gone with window 2's last series: not
// made when the pass does not make it ahead or when it stopped there.
enum class AheadState : int { kUnderWay, kMade, kNotMade };

void settle(std::atomic<AheadState>& state, AheadState outcome) {
  state.store(outcome, std::memory_order_release);
  state.notify_all();
}

AheadState wait_for(const std::atomic<AheadState>& state) {
  state.wait(AheadState::kUnderWay, std::memory_order_acquire);
  return state.load(std::memory_order_acquire);
}

// Window 2 here once window 1 has ended: with its last series as the second
// thread made it, or all in order when it was not made (a stop there so
// comes where a single thread meets it).
void run_window2(Run& run, const WindowSink& sink, const SeriesTable& flows, WalkCheckpoint& checkpoint,
                 const std::atomic<AheadState>& state, const SeriesAhead& ahead) {
  const bool made = wait_for(state) == AheadState::kMade;
  run_window(run, sink, flows, 2, checkpoint, made ? &ahead : nullptr);
}

// Windows 1 and 2 here, window 3 on a second thread (see the header). With
// two series the second thread first describes and estimates window 2's
// last series. With one, that would be all of window 2's estimation, more
// than the calling thread's windows take beyond window 3 when the
// variability check makes window 3 the longer; it stays with window 2.
void run_windows_side_by_side(Run& run, const SeriesTable& flows, WalkCheckpoint& checkpoint) {
  if (!run.window_split) run.window_split = std::make_unique<WindowSplitTables>();
  WindowSplitTables& side = *run.window_split;
  side.VARRES = run.VARRES;
  side.percentiles = run.percentiles;
  side.variability = run.variability;
  side.report.open_in_memory();
  side.statistics_ahead.open_in_memory();
  side.estimation_ahead.open_in_memory();
  side.console.str("");
  if (run.CASO.variability_option == 1) mark_limits_undrawn(run.variability.limits);
  bool inherited_limits = false;
  const WindowSink first_two{run.run_report, run.console, side.VARRES, side.percentiles, side.variability};
  const WindowSink third{side.report, side.console, run.VARRES, run.percentiles, run.variability, &inherited_limits};
  const SeriesAhead ahead{run.series_count, side.statistics_ahead, side.estimation_ahead, side.VARRES_ahead};
  const bool estimate_ahead = run.series_count > 1;
  std::atomic<AheadState> ahead_state{estimate_ahead ? AheadState::kUnderWay : AheadState::kNotMade};
  SideTask window3(run.helper_thread(), [&] {
    if (estimate_ahead) {
      try {
        describe_and_estimate_ahead(run, ahead, 2);
      } catch (...) {
        settle(ahead_state, AheadState::kNotMade);
        throw;
      }
      settle(ahead_state, AheadState::kMade);
    }
    run_window(run, third, flows, kWindows, checkpoint);
  });
  try {
    run_window(run, first_two, flows, 1, checkpoint);
    run_window2(run, first_two, flows, checkpoint, ahead_state, ahead);
  } catch (...) {
    window3.wait();
    take_back_window3(run);
    throw;
  }
  if (window3.wait() || inherited_limits) {
    run_window3_in_order(run, flows, checkpoint);
    return;
  }
  side.report.move_text_to(run.run_report);
  side.report.close();
  run.console << side.console.str();
}

}  // namespace

EvaluationInputs evaluation_inputs(const Run& run) {
  return {run.models, run.GRUPO, run.history.HISTORICO, run.CASO.NSEM};
}

int joined_offset(const Run& run) { return JoinedList(run.history.NANOS).offset(run.PASSO); }

void run_windows(Run& run, WalkCheckpoint& checkpoint) {
  // The display flows of the simulation's limits (variability option 1),
  // read by every window.
  auto flows = std::make_unique<SeriesTable>();
  if (run.CASO.variability_option == 1) display_flows(run.history.HISTORICO, run.history.FAC, *flows);
  if (run.threads > 1 && run.total_records.holds_records() && !run.total_records.in_memory()) {
    run.total_records.write_out();
  }
  if (run.threads > 1 && !run.total_records.holds_records()) {
    run_windows_side_by_side(run, *flows, checkpoint);
    return;
  }
  for (int c = 1; c <= kWindows; ++c) run_window(run, run_sink(run), *flows, c, checkpoint);
}

}  // namespace darcalim
