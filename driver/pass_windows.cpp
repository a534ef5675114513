#include "driver/pass_windows.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "common/layout.h"
#include "common/model_catalogue.h"
#include "driver/claimed_pieces.h"
#include "driver/run_driver.h"
#include "driver/side_task.h"
#include "estimation/estimation_driver.h"
#include "evaluation/error_reports.h"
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

// Models of the first half forecast the second and those of the second the
// first, both through PREVP.DAT; those of the whole history forecast it
// through PREVT.DAT.
const Window& evaluation_window(const Run& run, int c) { return run.JANELA(c == 1 ? 2 : c == 2 ? 1 : 3); }

void write_window_errors(const Run& run, int c, OutputFile& report) {
  write_window_report(evaluation_inputs(run), c, evaluation_window(run, c), run.errors, report);
}

// Window c up to the analysis of its errors, whose sections are still to be
// written (write_window_errors).
void make_window(Run& run, const WindowSink& sink, const SeriesTable& flows, int c, WalkCheckpoint& checkpoint,
                 const SeriesAhead* ahead = nullptr) {
  describe_and_estimate(run, sink, c, ahead);
  const Window& eval = evaluation_window(run, c);
  RecordFile& records = c == kWindows ? run.total_records : run.half_records;
  simulate_window(run, sink, flows, c, eval, records, c == kWindows ? &checkpoint : nullptr);
  analyse_window_errors(evaluation_inputs(run), c, eval, records, run.errors);
}

void run_window(Run& run, const WindowSink& sink, const SeriesTable& flows, int c, WalkCheckpoint& checkpoint,
                const SeriesAhead* ahead = nullptr) {
  make_window(run, sink, flows, c, checkpoint, ahead);
  write_window_errors(run, c, sink.report);
}

// The errors of the two half windows averaged (their sections go to
// `report`) and the models ranked and chosen on them (to `ranking`).
void write_averaged_errors(const Run& run, OutputFile& report) {
  write_averaged_statistics(report, run.models, run.errors, run.CASO.NSEM);
}

void rank_on_half_windows(Run& run, OutputFile& ranking) {
  rank_and_choose(evaluation_inputs(run), run.errors, ranking, run.choice);
}

// What a single thread does after the windows, once the half windows are
// combined: the averaged statistics of the run report, then the weekly
// ranking and choice with the error-ranking report. They read the combined
// half windows and write apart: on a run of two threads the ranking goes on the
// helper beside the statistics, its report text kept in memory and passed
// to the error-ranking report once the statistics are written, so that the
// files receive what one thread writes, in its order.
void report_half_windows(Run& run) {
  if (run.threads == 1 || run.ranking_report.keeps_nothing()) {
    write_averaged_errors(run, run.run_report);
    rank_on_half_windows(run, run.ranking_report);
    return;
  }
  OutputFile ranking_text;
  ranking_text.open_in_memory();
  side_by_side(
      run.helper_thread(), [&run] { write_averaged_errors(run, run.run_report); },
      [&run, &ranking_text] { rank_on_half_windows(run, ranking_text); });
  ranking_text.move_text_to(run.ranking_report);
}

// The texts of what follows windows 1 and 2, in memory: opened empty, or
// closed with what they hold forgotten.
void open_half_window_texts(WindowSplitTables& side) {
  for (OutputFile* text : {&side.averaged_errors, &side.ranking}) text->open_in_memory();
}

void close_half_window_texts(WindowSplitTables& side) {
  for (OutputFile* text : {&side.averaged_errors, &side.ranking}) text->close();
}

// What follows windows 1 and 2 without waiting for window 3 and comes after
// its text, in pieces that either thread takes, the longer first, each
// writing its text in memory: the ranking, the averaged errors' sections.
std::vector<Work> half_window_pieces(Run& run) {
  WindowSplitTables& side = *run.window_split;
  return {[&run, &side] { rank_on_half_windows(run, side.ranking); },
          [&run, &side] { write_averaged_errors(run, side.averaged_errors); }};
}

// The tables that windows 1 and 2 left, back in the run in place of window
// 3's, and window 3's records forgotten: the run as a single thread leaves
// it after window 2.
void take_back_window3(Run& run) {
  WindowSplitTables& side = *run.window_split;
  side.report.close();
  side.statistics_ahead.close();
  side.estimation_ahead.close();
  close_half_window_texts(side);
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

// Window 2 here once window 1 has ended, up to the analysis of its errors:
// with its last series as the second thread made it, or all in order when
// it was not made (a stop there so comes where a single thread meets it).
void make_window2(Run& run, const WindowSink& sink, const SeriesTable& flows, WalkCheckpoint& checkpoint,
                  const std::atomic<AheadState>& state, const SeriesAhead& ahead) {
  const bool made = wait_for(state) == AheadState::kMade;
  make_window(run, sink, flows, 2, checkpoint, made ? &ahead : nullptr);
}

// Window 3's text after what the run has.
void join_window3(Run& run) {
  WindowSplitTables& side = *run.window_split;
  side.report.move_text_to(run.run_report);
  side.report.close();
  run.console << side.console.str();
}

// What follows the windows when window 3 has to run again on the calling
// thread or a piece that follows windows 1 and 2 stopped: all in the order
// of a single thread, from window 3 on, whatever the pieces made forgotten.
void finish_windows_in_order(Run& run, const SeriesTable& flows, WalkCheckpoint& checkpoint, bool window3_again) {
  close_half_window_texts(*run.window_split);
  if (window3_again) {
    run_window3_in_order(run, flows, checkpoint);
  } else {
    join_window3(run);
  }
  report_half_windows(run);
}

// Windows 1 and 2 here, window 3 on a second thread (see the header). With
// two series the second thread first describes and estimates window 2's
// last series. With one, that would be all of window 2's estimation, more
// than the calling thread's windows take beyond window 3 when the
// variability check makes window 3 the longer; it stays with window 2.
// Once window 2's errors are analysed, what follows it without waiting for
// window 3 is shared between this thread, once it has written window 2's
// error sections, and the second, once that one has ended window 3; its
// text joins the run after window 3's.
void run_windows_side_by_side(Run& run, const SeriesTable& flows, WalkCheckpoint& checkpoint) {
  if (!run.window_split) run.window_split = std::make_unique<WindowSplitTables>();
  WindowSplitTables& side = *run.window_split;
  side.VARRES = run.VARRES;
  side.percentiles = run.percentiles;
  side.variability = run.variability;
  side.report.open_in_memory();
  side.statistics_ahead.open_in_memory();
  side.estimation_ahead.open_in_memory();
  open_half_window_texts(side);
  side.console.str("");
  if (run.CASO.variability_option == 1) mark_limits_undrawn(run.variability.limits);
  bool inherited_limits = false;
  const WindowSink first_two{run.run_report, run.console, side.VARRES, side.percentiles, side.variability};
  const WindowSink third{side.report, side.console, run.VARRES, run.percentiles, run.variability, &inherited_limits};
  const SeriesAhead ahead{run.series_count, side.statistics_ahead, side.estimation_ahead, side.VARRES_ahead};
  const bool estimate_ahead = run.series_count > 1;
  std::atomic<AheadState> ahead_state{estimate_ahead ? AheadState::kUnderWay : AheadState::kNotMade};
  ClaimedPieces after_half_windows;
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
    after_half_windows.take_part();
  });
  try {
    run_window(run, first_two, flows, 1, checkpoint);
    make_window2(run, first_two, flows, checkpoint, ahead_state, ahead);
    combine_half_windows(run.errors, run.models.NMOD, run.CASO.NSEM);
    after_half_windows.offer(half_window_pieces(run));
  } catch (...) {
    after_half_windows.withdraw();
    window3.wait();
    take_back_window3(run);
    throw;
  }
  try {
    write_window_errors(run, 2, run.run_report);
  } catch (...) {
    window3.wait();
    take_back_window3(run);
    throw;
  }
  after_half_windows.take_part();
  const bool window3_again = window3.wait() || inherited_limits;
  if (window3_again || after_half_windows.failed()) {
    finish_windows_in_order(run, flows, checkpoint, window3_again);
    return;
  }
  join_window3(run);
  side.averaged_errors.move_text_to(run.run_report);
  side.ranking.move_text_to(run.ranking_report);
  close_half_window_texts(side);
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
  combine_half_windows(run.errors, run.models.NMOD, run.CASO.NSEM);
  report_half_windows(run);
}

}  // namespace darcalim
