/*
 * Runs a case and reduces the finished run to a small result that stands on its own. After a
 * normal end the forecast is formatted as its file record and parsed back, and each lead is filled
 * from that record plus the name of the model kept for it. After a stop only the identification,
 * the reason and the case's own forecast week are given.
 */
#include "driver/run_result.h"

#include <memory>

#include "common/input_file.h"
#include "common/layout.h"
#include "common/model_catalogue.h"
#include "common/output_layouts.h"
#include "evaluation/error_reports.h"
#include "final_forecast/final_forecast.h"

namespace darcalim {

namespace {

// Name of the model whose forecast lead k kept for target week t.
std::string kept_model(const Run& run, int k, int t) {
  // The order of the tests matters. With a variability option the model was chosen by lead, so k
  // is used. Otherwise it was chosen by target week: in pass 2 as the first of the ranking over
  // the joined list, else as a number in the pass's own list.
  if (run.CASO.variability_option != 0) return final_leads(run).ESCOLHA(k);
  if (run.PASSO == 2) return JoinedList(run.history.NANOS).name(run.choice.RANKMOD(1, t));
  return run.models.model(run.choice.MODESCOLHIDO(t)).long_name;
}

// The run's forecast record as the appended forecast file holds it, read
// back through its layout.
ForecastRecordFields written_record(const Run& run, const FirstWeek& first) {
  // Going through the layout gives the numbers as the file shows them, not as computed: with one
  // decimal, 1234.56 comes back as 1234.6.
  TextLines lines(forecast_record_layout().write(
      forecast_record_values(run.history.station_code, first.year, first.month, first.week, final_leads(run))));
  ForecastRecordFields record;
  read_forecast_record(lines, record);
  return record;
}

LeadForecast lead_forecast(const Run& run, const ForecastRecordFields& record, int k) {
  const auto i = static_cast<std::size_t>(k - 1);
  LeadForecast f;
  f.lead = k;
  f.target_week = lead_week(run.CASO.SEMPREV, k, run.CASO.NSEM);
  f.value_text = record.forecast[i].text;
  f.lower_text = record.lower[i].text;
  f.upper_text = record.upper[i].text;
  f.value = record.forecast[i].value;
  f.lower = record.lower[i].value;
  f.upper = record.upper[i].value;
  // Needs target_week, set above, because two of the three ways to find the model look it up by
  // week.
  f.model = trimmed(kept_model(run, k, f.target_week));
  return f;
}

}  // namespace

RunResult run_result(const Run& run, const RunEnd& end) {
  RunResult r;
  r.exit_status = end.status;
  r.state = end.status == 0 ? RunResult::State::kNormalEnd : RunResult::State::kStopped;
  r.message = trimmed(end.reason);
  r.station_code = run.history.station_code;
  r.station_name = trimmed(run.history.station_name);
  r.FAC = run.history.FAC;
  r.confidence_level = run.CASO.confidence_level;
  // A stopped run may not have got as far as filling GRUPO, which first_forecast_week needs, so
  // year and week come straight from the case.
  if (!r.normal_end()) {
    r.year = run.CASO.ANOPREV;
    r.week = run.CASO.SEMPREV;
    return r;
  }
  const FirstWeek first = first_forecast_week(run.CASO, run.GRUPO);
  r.year = first.year;
  r.month = first.month;
  r.week = first.week;
  const ForecastRecordFields record = written_record(run, first);
  for (int k = 1; k <= kLeads; ++k) r.leads.push_back(lead_forecast(run, record, k));
  return r;
}

RunResult run_case(const std::filesystem::path& folder, std::ostream& console, std::ostream& errors, int threads,
                   RunFiles files, PassReuse* reuse) {
  auto run = std::make_unique<Run>(folder, console, errors);
  run->threads = threads;
  run->writes_files = files == RunFiles::kWritten;
  run->reuse = reuse;
  const RunEnd end = run_to_end(*run);
  // The result holds copies, so nothing in it refers to the run, which is freed on return.
  return run_result(*run, end);
}

}  // namespace darcalim
