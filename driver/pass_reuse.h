// Work that runs of one case share when they differ only in their forecast
// week, as the hindcast's runs of one issue year do: each is the same case
// with the history cut at a later week of the same year, so the complete
// years of the history, which are all that the Box-Cox search and the
// windows of the first pass read, are the same in all of them.
//
// A caller that runs such cases one after another hands each run the same
// PassReuse (run_case). A run keeps in it what it found:
//  - the exponents of its Box-Cox search, once chosen;
//  - once the ranking of its first pass is done, what the windows, the
//    ranking and the joined error tables left (statistics, parameters,
//    noise variances, error tables, simulation errors, percentiles, choice,
//    variability state) and the walk state that the final forecast starts
//    from.
// A later run takes them in place of doing that work again only when all
// that the work reads agrees, bit for bit, with what the earlier run had:
//  - for the exponents: the transformation option, whether the history
//    holds a zero flow, the weeks a year and the complete years of the
//    history (rows 1..NANOS, every week);
//  - for the windows: besides, every setting of the case but the forecast
//    week, the history's first year, station, factor and complete years,
//    the series with transformation over those years, the exponents and
//    bounds, the series modelled, the windows, the year whose walk state
//    the final forecast starts from and, under the variability check, the
//    bytes of the percentile file.
// The row of the forecast year, which the cut changes, is not among them:
// only a history whose last row is the forecast year's, incomplete, shares,
// and that row lies after every window. Everything from the final forecast
// on is done by every run.
//
// Only a run that writes no files shares (its reports keep nothing, which
// would otherwise lack the text of the work not done), and the console does
// not receive again what that work wrote to it. The second pass of a
// combined run, which starts from what the first pass's final forecast
// left, is always done in full. The results of a run are the same whether
// it shares or not.
//
// A PassReuse holds the work of one case and year at a time: keeping another
// replaces it. It is not shared between threads.
#pragma once

#include <memory>

namespace darcalim {

struct Run;
struct WalkCheckpoint;
struct BoxCoxExponents;

class PassReuse {
 public:
  PassReuse();
  ~PassReuse();
  PassReuse(const PassReuse&) = delete;
  PassReuse& operator=(const PassReuse&) = delete;

  // The exponents kept from an earlier run that this run may take, asked
  // for before its search; none when there are none or they do not apply.
  const BoxCoxExponents* exponents_for(const Run& run);
  // After the search that a run asked for in vain: keeps the exponents it
  // chose, with what it read as exponents_for found it (nothing when the
  // run may not share).
  void keep_exponents(const Run& run);

  // Asked before the windows of a run's first pass: puts into the run and
  // `checkpoint` the work kept from an earlier run, when it applies to this
  // one; false (nothing changed) otherwise.
  bool restore_windows(Run& run, WalkCheckpoint& checkpoint);
  // After the windows, ranking and joined tables of a run for which
  // restore_windows returned false: keeps what they left, with what they
  // read as restore_windows found it (nothing when the run may not share).
  void keep_windows(const Run& run, const WalkCheckpoint& checkpoint);

  // How many runs took each kind of work (for tests and benchmarks).
  int exponents_taken() const { return exponents_taken_; }
  int windows_taken() const { return windows_taken_; }

 private:
  struct Exponents;
  struct Windows;
  std::unique_ptr<Exponents> exponents_;
  std::unique_ptr<Windows> windows_;
  // What the work under way read, for its keeping.
  std::unique_ptr<Exponents> pending_exponents_;
  std::unique_ptr<Windows> pending_windows_;
  int exponents_taken_ = 0;
  int windows_taken_ = 0;
};

}  // namespace darcalim
