// The three windows of a pass: for each, the statistics and the estimation
// of every model on the window, the simulation of those models over its
// evaluation window (the second half for window 1, the first half for window
// 2, the whole history for window 3) through its record file, and the error
// analysis of those records; then the errors of the two half windows
// combined, their averaged statistics in the run report, and the models
// ranked and chosen on them (the error-ranking report, run.choice). The
// simulation over the whole history keeps its walk's state at `checkpoint`
// (its year set by the caller) for the final forecast.
//
// With one thread the windows go one after the other. With more, windows 1
// and 2 (which share PREVP.DAT, and whose half-window mean RQMMED needs both)
// go on the calling thread while window 3 (PREVT.DAT) goes on a second,
// which in a pass of two series first describes and estimates the last
// series of window 2, a piece of work that waits for nothing, so that both
// threads end near the same time; what they share is kept apart (see
// WindowSplitTables) and joins the run in the order of a single thread: that
// series' text and noise variances join window 2 where a single thread
// makes them, the run report and the console get window 3's text after
// window 2's, and the run keeps window 3's noise variances, percentile table
// and variability state. Once window 2 has ended, the averaged statistics
// and the ranking (which read windows 1 and 2 only) go on whichever thread
// is free first, window 3's included once it has ended; their text waits in
// memory and joins the run in the order of a single thread. Window 2 goes
// in order on the calling thread when its last series stopped on the
// second thread, and window 3 runs again
// after window 2, in that order, when it stopped on its thread (so that its
// stop comes where a single thread meets it) or when the first variability
// limits it drew were those an earlier window had left; when window 1 or 2
// stops, the run stops there and window 3 leaves nothing behind (no record,
// no text). When window 3 runs again, or one of the pieces that follow
// windows 1 and 2 stopped, what they made is forgotten and they are done
// again in the order of a single thread.
// Leaving nothing behind forgets the records PREVT.DAT holds in memory, so
// before the windows of a second pass go side by side the first pass's
// records are written to the file (where a single thread would leave them
// at a stop); a run whose record files stay in memory (no files written)
// runs the windows of its second pass one after the other.
//
// Failure: a stop of a phase (RunStop) ends the pass, as it ends the run.
#pragma once

#include "driver/run.h"
#include "evaluation/error_analysis.h"
#include "forecast/model_step.h"

namespace darcalim {

void run_windows(Run& run, WalkCheckpoint& checkpoint);

// What the evaluation of the pass reads: its models, groupings, history and NSEM.
EvaluationInputs evaluation_inputs(const Run& run);

// Offset of the pass's models in the joined list of a combined run.
int joined_offset(const Run& run);

}  // namespace darcalim
