/*
 * Formats an event as one fixed-width line, appended to the trace file and written over the state
 * file; a run that writes no files skips both.
 */
#include "driver/run_trace.h"

#include "common/layout.h"
#include "common/output_file.h"

namespace darcalim {

namespace {

std::string event_line(int code, const std::string& text) {
  // Built on the first call and shared by every later one, from whichever run or thread.
  static const Layout kLine("(I8,1X,A70)");
  return kLine.write({std::int64_t{code}, text});
}

}  // namespace

void POSTRACE(const Run& run, const std::string& file_name, int code, const std::string& text) {
  if (!run.writes_files) return;
  OutputFile file;
  file.open(run.file(file_name), OutputFile::Mode::kAppend);
  file.write_text(event_line(code, text));
  file.close();
}

void POSTSTAT(const Run& run, const std::string& file_name, int code, const std::string& text) {
  if (run.writes_files) write_over(run.file(file_name), event_line(code, text));
}

void post_event(const Run& run, int code) {
  POSTRACE(run, kTraceFileName, code, run.trace_text);
  POSTSTAT(run, kStateFileName, code, run.trace_text);
}

}  // namespace darcalim
