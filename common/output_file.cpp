/*
 * Sends a run's text along one of three paths: a rewritten file gathers it in pending_ and hands
 * it on in blocks, an appended file passes each record straight to the descriptor, and a file in
 * memory sets full blocks aside in held_. Every write first goes through ensure_stream, which
 * demands an open file and makes the postponed cut of the old content. Failures to open, write or
 * close end in stop_cannot_write, except in the destructor. That function reads errno, so errno is
 * cleared before the calls whose failure it must explain.
 */
#include "common/output_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "common/run_stop.h"

namespace darcalim {

void stop_cannot_write(const std::filesystem::path& path, const std::string& reason) {
  // Copied before anything else, since the path and file-status calls below may change errno.
  const int error = errno;
  const std::string name = path.filename().string();
  std::string why = reason;
  std::error_code ec;
  if (why.empty() && std::filesystem::is_directory(std::filesystem::symlink_status(path, ec))) {
    why = "a folder has its name";
  } else if (why.empty() && error != 0) {
    why = std::generic_category().message(error);
  }
  throw RunStop(" ERRO: NAO FOI POSSIVEL GRAVAR O ARQUIVO " + name,
                printable(name) + ": cannot be written" + (why.empty() ? "" : " (" + why + ")"));
}

namespace {

// The last line of `text` holding something other than blanks, or "".
std::string_view last_filled_line(std::string_view text) {
  // For "a\nwindow 3\n   \n" the last filled character is the 3 and the newline before it is at
  // index 1, so the result is "window 3". Leading blanks stay. The view points into `text` and
  // lives no longer than it.
  const std::size_t end = text.find_last_not_of(" \n\f\r");
  if (end == std::string_view::npos) return {};
  const std::size_t start = text.find_last_of('\n', end);
  const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
  return text.substr(from, end + 1 - from);
}

std::uintmax_t length_of(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
}

}  // namespace

void OutputFile::open_in_memory() {
  if (connected_) close();
  path_.clear();
  mode_ = Mode::kRewrite;
  last_line_.clear();
  pending_.clear();
  held_.clear();
  can_withdraw_ = false;
  truncate_on_write_ = false;
  in_memory_ = true;
  connected_ = true;
}

void OutputFile::move_text_to(OutputFile& target) {
  if (!in_memory_) throw std::logic_error("move_text_to on a file on disk");
  // Held blocks are older than pending_, so they go first to keep the order.
  for (const std::string& block : held_) target.write_text(block);
  target.write_text(pending_);
  held_.clear();
  pending_.clear();
}

void OutputFile::keep_nothing() {
  if (connected_) close();
  keeps_nothing_ = true;
}

void OutputFile::open(const std::filesystem::path& path, Mode mode) {
  if (connected_) close();
  in_memory_ = false;
  path_ = path;
  mode_ = mode;
  last_line_.clear();
  can_withdraw_ = false;
  if (keeps_nothing_) {
    // No descriptor is opened here, which makes the later flush and close return without writing.
    connected_ = true;
    return;
  }
  errno = 0;
  OpenedFile opened = open_for_writing(path, mode == Mode::kAppend ? WriteAccess::kAppend : WriteAccess::kWrite);
  if (!opened.fd.valid()) stop_cannot_write(path, opened.refusal);
  fd_ = std::move(opened.fd);
  // An empty file has nothing to cut (and a file system that sees a file
  // cut to nothing may flush it to disk when it is closed).
  truncate_on_write_ = mode == Mode::kRewrite && opened.size > 0;
  // Room for a full gathering and the lines that end it, taken at once.
  if (mode == Mode::kRewrite) pending_.reserve(2 * kWriteSize);
  // Set last, so an open that stops leaves the file unconnected.
  connected_ = true;
}

void OutputFile::ensure_stream() {
  if (!connected_) throw std::logic_error("write to a file that is not open");
  if (truncate_on_write_) {
    errno = 0;
    if (!set_length(fd_.get(), 0)) stop_cannot_write(path_);
    truncate_on_write_ = false;
  }
}

void OutputFile::append_whole(std::string_view text) {
  const std::uintmax_t length_before = length_of(fd_.get());
  errno = 0;
  if (write_all(fd_.get(), text)) {
    length_before_append_ = length_before;
    can_withdraw_ = true;
    return;
  }
  // Cutting the file back and closing it may overwrite errno, so the write's own error is saved
  // and restored for the message.
  const int error = errno;
  set_length(fd_.get(), length_before);
  fd_.close();
  connected_ = false;
  errno = error;
  stop_cannot_write(path_);
}

void OutputFile::withdraw_last_append() {
  if (!connected_ || !can_withdraw_) return;
  set_length(fd_.get(), length_before_append_);
  // Only one record can be taken back: a second call in a row does nothing until another append
  // succeeds.
  can_withdraw_ = false;
}

void OutputFile::write_pending() {
  pass_to_system(pending_);
  pending_.clear();
}

void OutputFile::keep_last_line(std::string_view text) {
  const std::string_view line = last_filled_line(text);
  // A blank text leaves the earlier line in place, so trailing empty lines do not hide it.
  if (!line.empty()) last_line_.assign(line);
}

void OutputFile::pass_to_system(std::string_view text) {
  if (text.empty()) return;
  keep_last_line(text);
  errno = 0;
  if (!write_all(fd_.get(), text)) stop_cannot_write(path_);
}

void OutputFile::write_when_full() {
  if (pending_.size() < kWriteSize) return;
  if (!in_memory_) return write_pending();
  // A block of text kept in memory takes no more room than its bytes.
  keep_last_line(pending_);
  pending_.shrink_to_fit();
  held_.push_back(std::move(pending_));
  // A moved-from string has an unspecified value, so pending_ is made empty explicitly before it
  // gathers again.
  pending_ = std::string();
  pending_.reserve(2 * kWriteSize);
}

void OutputFile::write_text(std::string_view text) {
  // Comes before the keeps_nothing_ test, so writing to an unopened file throws even when the text
  // would be dropped.
  ensure_stream();
  if (keeps_nothing_) return;
  if (mode_ == Mode::kAppend) {
    keep_last_line(text);
    append_whole(text);
    return;
  }
  if (!in_memory_ && text.size() >= kWriteSize) {
    // A large text (another file's, handed over whole) goes to the system
    // as it is, after what was gathered before it.
    write_pending();
    pass_to_system(text);
    return;
  }
  pending_.append(text);
  write_when_full();
}

void OutputFile::clear() {
  ensure_stream();
  if (in_memory_) {
    held_.clear();
    pending_.clear();
  }
}

void OutputFile::write(const Layout& layout, const FieldValues& values) {
  if (keeps_nothing_) return ensure_stream();
  if (mode_ == Mode::kAppend) {
    // The record is formatted in full first, so that it reaches append_whole as one piece.
    record_.clear();
    layout.append(record_, values);
    write_text(record_);
    return;
  }
  ensure_stream();
  layout.append(pending_, values);
  write_when_full();
}

void OutputFile::flush() {
  // A file in memory has no descriptor, so its text stays gathered.
  if (fd_.valid()) write_pending();
}

std::string OutputFile::last_line() const {
  // pending_ holds the newest text, so it is searched before last_line_.
  const std::string_view line = last_filled_line(pending_);
  return line.empty() ? last_line_ : std::string(line);
}

void OutputFile::write_free(const FieldValues& values) {
  if (keeps_nothing_) return ensure_stream();
  write_text(free_form(values));
}

void OutputFile::close() {
  connected_ = false;
  truncate_on_write_ = false;
  can_withdraw_ = false;
  if (std::exchange(in_memory_, false)) {
    held_.clear();
    pending_.clear();
  }
  if (!fd_.valid()) return;
  try {
    write_pending();
  } catch (const RunStop&) {
    // With the descriptor closed, the destructor does not try the same text again.
    fd_.close();
    throw;
  }
  errno = 0;
  if (!fd_.close()) stop_cannot_write(path_);
}

OutputFile::~OutputFile() {
  // Calls write_all directly because write_pending can throw, and an exception leaving a
  // destructor ends the program.
  if (fd_.valid() && !pending_.empty()) write_all(fd_.get(), pending_);
}

void OutputFile::close_and_delete() {
  // Read before close(), which resets in_memory_.
  const bool on_disk = !in_memory_ && !keeps_nothing_;
  close();
  if (!on_disk) return;
  std::error_code ec;
  std::filesystem::remove(path_, ec);
}

void write_over(const std::filesystem::path& path, std::string_view text) {
  errno = 0;
  OpenedFile opened = open_for_writing(path, WriteAccess::kWrite);
  if (!opened.fd.valid()) stop_cannot_write(path, opened.refusal);
  errno = 0;
  if (!write_all_at(opened.fd.get(), text, 0)) stop_cannot_write(path);
  // The cut comes after the write: 80 new bytes over 120 old ones replace the first 80, then the
  // last 40 go.
  if (opened.size > text.size() && !set_length(opened.fd.get(), text.size())) stop_cannot_write(path);
  if (!opened.fd.close()) stop_cannot_write(path);
}

void write_record(std::ostream& out, const Layout& layout, const FieldValues& values) {
  out << layout.write(values);
}

}  // namespace darcalim
