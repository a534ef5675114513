#include "common/layout.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "common/field_codecs.h"

namespace darcalim {

namespace {

std::string value_kind_error(const char* field) {
  return std::string("layout field ") + field + " given a value of another kind";
}

}  // namespace

Layout::Layout(std::string_view notation) {
  layout_detail::ExpandedLayout expanded = layout_detail::expand_notation(notation);
  steps_ = std::move(expanded.steps);
  reversion_ = expanded.reversion;
  data_steps_ = count_data_steps();
  pass_columns_ = count_pass_columns();
  // Values left at the end of a pass go on from the reversion point: without
  // a data field after it, a write would never end.
  bool reversion_has_data = false;
  for (std::size_t i = reversion_; i < steps_.size(); ++i) reversion_has_data = reversion_has_data || is_data(steps_[i]);
  if (data_steps_per_pass() > 0 && !reversion_has_data) {
    throw std::invalid_argument("layout \"" + std::string(notation) + "\": its last group holds no data field");
  }
}

std::size_t Layout::count_pass_columns() const {
  std::size_t n = 1;  // the end of the last line
  for (const Step& s : steps_) {
    switch (s.kind) {
      case Kind::kLiteral:
        n += s.text.size();
        break;
      case Kind::kNewLine:
        n += 1;
        break;
      default:
        n += static_cast<std::size_t>(s.width);
        break;
    }
  }
  return n;
}

int Layout::count_data_steps() const {
  int n = 0;
  for (const Step& s : steps_) n += is_data(s) ? 1 : 0;
  return n;
}

// The one walk of the steps that writing and reading share. A visitor
// answers more() (go on at all), end_of_pass() (the steps ran out: go on from
// the reversion point?), literal(), skip(), new_line() and field(); all but
// skip() stop the walk by answering false.
template <typename Visitor>
void Layout::walk(Visitor& visitor) const {
  // The count read once: size() divides by the size of a step, which is
  // not a power of two (the Writer keeps its count of values alike).
  const std::size_t step_count = steps_.size();
  std::size_t pos = 0;
  while (visitor.more()) {
    if (pos == step_count) {
      if (!visitor.end_of_pass()) return;
      pos = reversion_;
      continue;
    }
    const Step& step = steps_[pos++];
    switch (step.kind) {
      case Kind::kLiteral:
        if (!visitor.literal(step)) return;
        break;
      case Kind::kSkip:
        visitor.skip(step);
        break;
      case Kind::kNewLine:
        if (!visitor.new_line()) return;
        break;
      case Kind::kInteger:
      case Kind::kReal:
      case Kind::kText:
        if (!visitor.field(step)) return;
        break;
    }
  }
}

namespace {

using Step = layout_detail::Step;
using Kind = Step::Kind;

// Writing: lines are appended to `out` as they are built, each field
// formatted in place; the walk ends when the values run out. `out` is
// lengthened ahead of the writing (room()) and cut back to what was written
// when the walk ends (finish()), so that a field is written straight into
// the text, with no string operation of its own.
struct Writer {
  static constexpr std::size_t kFewBlanks = 16;

  const FieldValues& values;
  const std::size_t value_count;
  std::string& out;
  const std::size_t pass_columns;  // what one pass writes at most, beside A texts
  std::size_t length;              // of the text written in `out`
  std::size_t line_start;          // where the current line begins in `out`
  std::size_t column = 0;
  std::size_t next = 0;

  Writer(const FieldValues& v, std::string& text, std::size_t passes, std::size_t columns_per_pass)
      : values(v), value_count(v.size()), out(text), pass_columns(columns_per_pass), length(text.size()),
        line_start(text.size()) {
    out.resize(length + passes * pass_columns + kFewBlanks);
  }

  // Where the next `columns` characters go, `out` lengthened when short.
  char* room(std::size_t columns) {
    if (out.size() - length < columns) out.resize(length + columns + pass_columns);
    return out.data() + length;
  }
  void finish() { out.resize(length); }

  // The blanks of the nX before a literal or a field; a few of them in one
  // store of kFewBlanks, whose excess the next item writes over or finish()
  // cuts.
  void move_to_column() {
    const std::size_t written = length - line_start;
    if (written >= column) return;
    const std::size_t blanks = column - written;
    char* at = room(std::max(blanks, kFewBlanks));
    if (blanks <= kFewBlanks) {
      std::memcpy(at, "                ", kFewBlanks);
    } else {
      std::memset(at, ' ', blanks);
    }
    length += blanks;
  }
  void column_reached() { column = length - line_start; }
  void end_line() {
    *room(1) = '\n';
    line_start = ++length;
    column = 0;
  }

  bool more() const { return true; }
  bool end_of_pass() {
    end_line();
    return next < value_count;
  }
  bool literal(const Step& step) {
    move_to_column();
    std::memcpy(room(step.text.size()), step.text.data(), step.text.size());
    length += step.text.size();
    column_reached();
    return true;
  }
  void skip(const Step& step) { column += static_cast<std::size_t>(step.width); }
  bool new_line() {
    end_line();
    return true;
  }
  bool field(const Step& step) {
    if (next == value_count) {
      end_line();
      return false;
    }
    const FieldValue& v = values[next++];
    move_to_column();
    if (step.kind == Kind::kInteger) {
      const auto* i = std::get_if<std::int64_t>(&v);
      if (i == nullptr) throw std::logic_error(value_kind_error("I"));
      const std::size_t columns = field_columns(step.width);
      put_integer(room(columns), *i, step.width, step.has_min ? step.digits : -1);
      length += columns;
    } else if (step.kind == Kind::kReal) {
      const auto* d = std::get_if<double>(&v);
      if (d == nullptr) throw std::logic_error(value_kind_error("F"));
      const std::size_t columns = field_columns(step.width);
      put_real(room(columns), *d, step.width, step.digits);
      length += columns;
    } else {
      const auto* t = std::get_if<std::string>(&v);
      if (t == nullptr) throw std::logic_error(value_kind_error("A"));
      const std::size_t columns = text_columns(*t, step.width);
      put_text(room(columns), *t, step.width);
      length += columns;
    }
    column_reached();
    return true;
  }
};

// The record being read and the column reached in it: what both readers
// share.
struct RecordCursor {
  LineSource& source;
  ReadOutcome outcome;
  std::optional<std::string> record;
  std::size_t column = 0;

  explicit RecordCursor(LineSource& s) : source(s) {}

  bool next_record() {
    record = source.next_line();
    outcome.line_number = source.line_number();
    column = 0;
    if (record.has_value()) return true;
    outcome.status = ReadOutcome::Status::kEndOfFile;
    return false;
  }
  // The columns of the next `width` characters, padded with blanks.
  std::string columns(std::size_t width) const {
    std::string text = column < record->size() ? record->substr(column, width) : std::string();
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
  }
  // The columns of a field, moving past them (A without a width takes the
  // rest of the line).
  std::string take_field(const Step& step) {
    const std::size_t width = step.width > 0 ? static_cast<std::size_t>(step.width)
                                             : (record->size() > column ? record->size() - column : 0);
    std::string text = columns(width);
    column += width;
    return text;
  }
  bool bad(const std::string& text) {
    outcome.status = ReadOutcome::Status::kBadField;
    outcome.field_text = text;
    return false;
  }
  void skip(const Step& step) { column += static_cast<std::size_t>(step.width); }
  bool new_line() { return next_record(); }
};

// Reading: fields are taken from the columns of the current record; the walk
// ends when `count` values are read, at the end of the file or at a field
// that is not a number.
struct Reader : RecordCursor {
  const int count;
  FieldValues& out;

  Reader(LineSource& s, int n, FieldValues& values) : RecordCursor(s), count(n), out(values) {}

  bool more() const { return outcome.values_read < count; }
  bool end_of_pass() { return next_record(); }
  bool literal(const Step& step) {
    column += step.text.size();
    return true;
  }
  bool field(const Step& step) {
    const std::string text = take_field(step);
    if (step.kind == Kind::kText) {
      out.emplace_back(text);
    } else if (step.kind == Kind::kInteger) {
      std::int64_t value = 0;
      if (!parse_integer_field(text, value)) return bad(text);
      out.emplace_back(value);
    } else {
      double value = 0.0;
      if (!parse_real_field(text, step.digits, value)) return bad(text);
      out.emplace_back(value);
    }
    ++outcome.values_read;
    return true;
  }
};

// Reading the columns of the fields: one pass, every field as text, every
// literal checked where the line reaches it.
struct FieldReader : RecordCursor {
  std::vector<std::string>& out;

  FieldReader(LineSource& s, std::vector<std::string>& fields) : RecordCursor(s), out(fields) {}

  bool more() const { return true; }
  bool end_of_pass() { return false; }
  bool literal(const Step& step) {
    const bool reached = column < record->size();
    const std::string found = columns(step.text.size());
    column += step.text.size();
    return !reached || found == step.text || bad(found);
  }
  bool field(const Step& step) {
    out.push_back(take_field(step));
    ++outcome.values_read;
    return true;
  }
};

}  // namespace

std::string Layout::write(const FieldValues& values) const {
  std::string out;
  append(out, values);
  return out;
}

void Layout::append(std::string& out, const FieldValues& values) const {
  if (!values.empty() && data_steps_per_pass() == 0) {
    throw std::logic_error("layout without fields given values");
  }
  const std::size_t length_before = out.size();
  // Room for every pass the values take, so that an ordinary record
  // lengthens `out` once; the text of an A field without a width may need
  // more.
  const auto fields = static_cast<std::size_t>(data_steps_per_pass());
  const std::size_t passes = fields == 0 ? 1 : std::max<std::size_t>((values.size() + fields - 1) / fields, 1);
  try {
    Writer writer(values, out, passes, pass_columns_);
    walk(writer);
    writer.finish();
  } catch (...) {
    out.resize(length_before);
    throw;
  }
}

ReadOutcome Layout::read(LineSource& source, int count, FieldValues& out) const {
  Reader reader(source, count, out);
  if (!reader.next_record()) return reader.outcome;
  if (count > 0 && data_steps_per_pass() == 0) throw std::logic_error("layout without fields read");
  walk(reader);
  return reader.outcome;
}

ReadOutcome Layout::read_record(LineSource& source, FieldValues& out) const {
  return read(source, data_steps_per_pass(), out);
}

ReadOutcome Layout::read_fields(LineSource& source, std::vector<std::string>& out) const {
  FieldReader reader(source, out);
  if (!reader.next_record()) return reader.outcome;
  walk(reader);
  return reader.outcome;
}

}  // namespace darcalim
