#include "driver/pass_reuse.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run.h"
#include "forecast/model_step.h"
#include "stats/transformation_step.h"

namespace darcalim {

namespace {

bool is_boxcox(int option) { return option == 2 || option == 4; }

// Rows 1..rows of a series table, every week, in the table's order.
void append_rows(const SeriesTable& table, int rows, std::vector<double>& out) {
  for (int t = 1; t <= kMaxWeeks; ++t) {
    for (int y = 1; y <= rows; ++y) out.push_back(table(y, t));
  }
}

template <typename Table>
void append_table(const Table& table, std::vector<double>& out) {
  out.insert(out.end(), table.data(), table.data() + Table::kSize);
}

// Numbers compared bit for bit: a zero's sign and a NaN count.
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// What a piece of work reads: settings and counts, numbers, and the bytes
// of the files it reads.
struct WorkInputs {
  CaseSettings settings;
  std::vector<int> counts;
  std::vector<double> numbers;
  std::string files;

  bool operator==(const WorkInputs& other) const {
    return settings == other.settings && counts == other.counts && same_bits(numbers, other.numbers) &&
           files == other.files;
  }
};

// The bytes of a file, or a mark that it could not be read (no run that
// reads it then ends with windows to keep).
std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string(1, '\0');
  std::ostringstream bytes;
  bytes << "F" << in.rdbuf();
  return bytes.str();
}

// What the Box-Cox search reads.
WorkInputs search_inputs(const Run& run) {
  WorkInputs in;
  in.counts = {run.CASO.TIPOTRANS, run.CASO.NSEM, run.history.NANOS, run.zero_flow ? 1 : 0};
  append_rows(run.history.HISTORICO, run.history.NANOS, in.numbers);
  return in;
}

// What the windows, the ranking and the joined tables read, the walk's
// checkpoint year included.
WorkInputs window_inputs(const Run& run, int checkpoint_year) {
  WorkInputs in;
  in.settings = run.CASO;
  in.settings.SEMPREV = 0;
  const FlowHistory& h = run.history;
  in.counts = {h.first_year, h.station_code, h.NANOS, run.zero_flow ? 1 : 0, run.series_count, checkpoint_year};
  for (int c = 1; c <= kWindows; ++c) {
    in.counts.push_back(run.JANELA(c).first);
    in.counts.push_back(run.JANELA(c).last);
  }
  in.numbers.push_back(h.FAC);
  append_rows(h.HISTORICO, h.NANOS, in.numbers);
  append_rows(run.transformed, h.NANOS, in.numbers);
  append_table(run.LAMBDA, in.numbers);
  append_table(run.LIMBC, in.numbers);
  // The percentile file, which the windows read under the variability check.
  if (run.CASO.variability_option != 0) in.files = file_bytes(run.file(run.CASO.percentile_name));
  return in;
}

// A run that writes no files, in its first pass, whose history ends with
// the incomplete row of the forecast year.
bool may_share(const Run& run) {
  const FlowHistory& h = run.history;
  return !run.writes_files && run.PASSO == 1 && h.NANOSARQ == h.NANOS + 1 && h.row_of(run.CASO.ANOPREV) == h.NANOSARQ;
}

}  // namespace

struct PassReuse::Exponents {
  WorkInputs inputs;
  BoxCoxExponents exponents;
};

struct PassReuse::Windows {
  WorkInputs inputs;
  PassWindowTables tables;
  std::unique_ptr<WalkState> checkpoint_state;
  Array<bool, kSeries> checkpoint_holds;
};

PassReuse::PassReuse() = default;
PassReuse::~PassReuse() = default;

const BoxCoxExponents* PassReuse::exponents_for(const Run& run) {
  pending_exponents_.reset();
  if (!may_share(run) || !is_boxcox(run.CASO.TIPOTRANS) || run.zero_flow) return nullptr;
  auto pending = std::make_unique<Exponents>();
  pending->inputs = search_inputs(run);
  if (exponents_ && exponents_->inputs == pending->inputs) {
    ++exponents_taken_;
    return &exponents_->exponents;
  }
  pending_exponents_ = std::move(pending);
  return nullptr;
}

void PassReuse::keep_exponents(const Run& run) {
  if (!pending_exponents_) return;
  pending_exponents_->exponents.LAMBDA = run.LAMBDA;
  pending_exponents_->exponents.LIMBC = run.LIMBC;
  exponents_ = std::move(pending_exponents_);
}

bool PassReuse::restore_windows(Run& run, WalkCheckpoint& checkpoint) {
  pending_windows_.reset();
  if (!may_share(run)) return false;
  WorkInputs inputs = window_inputs(run, checkpoint.year);
  if (!windows_ || !(windows_->inputs == inputs)) {
    pending_windows_ = std::make_unique<Windows>();
    pending_windows_->inputs = std::move(inputs);
    return false;
  }
  const Windows& w = *windows_;
  static_cast<PassWindowTables&>(run) = w.tables;
  checkpoint.state = w.checkpoint_state ? std::make_unique<WalkState>(*w.checkpoint_state) : nullptr;
  checkpoint.holds = w.checkpoint_holds;
  ++windows_taken_;
  return true;
}

void PassReuse::keep_windows(const Run& run, const WalkCheckpoint& checkpoint) {
  if (!pending_windows_) return;
  Windows& kept = *pending_windows_;
  kept.tables = run;
  kept.checkpoint_state = checkpoint.state ? std::make_unique<WalkState>(*checkpoint.state) : nullptr;
  kept.checkpoint_holds = checkpoint.holds;
  windows_ = std::move(pending_windows_);
}

}  // namespace darcalim
