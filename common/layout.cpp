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
  compile_writing();
  // Values left at the end of a pass go on from the reversion point: without
  // a data field after it, a write would never end.
  if (data_steps_per_pass() > 0 && reversion_data_steps_ == 0) {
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

// The blanks of an nX appear only when something is written after it on
// its line, and every literal and field ends at the column it reached: the
// blanks before an item are those of the nX steps since the item before it
// on its line, known once for all. A pass that goes on from the reversion
// point starts a new line there, so the first item after that point has the
// blanks of the nX steps between the point and itself.
void Layout::compile_writing() {
  std::size_t blanks = 0;
  std::size_t blanks_from_reversion = 0;
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    if (i == reversion_) {
      item_reversion_ = items_.size();
      blanks_from_reversion = 0;
    }
    const Step& step = steps_[i];
    if (step.kind == Kind::kSkip) {
      blanks += static_cast<std::size_t>(step.width);
      blanks_from_reversion += static_cast<std::size_t>(step.width);
      continue;
    }
    items_.push_back({i, blanks, blanks_from_reversion});
    blanks = 0;
    blanks_from_reversion = 0;
  }
  if (reversion_ >= steps_.size()) item_reversion_ = items_.size();
  for (std::size_t i = reversion_; i < steps_.size(); ++i) reversion_data_steps_ += is_data(steps_[i]) ? 1U : 0U;
}

std::size_t Layout::passes_of(std::size_t values) const {
  const auto fields = static_cast<std::size_t>(data_steps_);
  if (values <= fields || reversion_data_steps_ == 0) return 1;
  return 1 + (values - fields + reversion_data_steps_ - 1) / reversion_data_steps_;
}

int Layout::count_data_steps() const {
  int n = 0;
  for (const Step& s : steps_) n += is_data(s) ? 1 : 0;
  return n;
}

// The one walk of the steps that both readers share. A visitor
// answers more() (go on at all), end_of_pass() (the steps ran out: go on from
// the reversion point?), literal(), skip(), new_line() and field(); all but
// skip() stop the walk by answering false.
template <typename Visitor>
void Layout::walk(Visitor& visitor) const {
  // The count read once: size() divides by the size of a step, which is
  // not a power of two.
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

namespace {

// Blanks written in one store when they are this few or fewer; the text
// keeps this much room after what it holds, and the next item or the end of
// the write covers the excess.
constexpr std::size_t kFewBlanks = 16;

// `count` blanks at `at`.
void put_blanks(char* at, std::size_t count) {
  if (count <= kFewBlanks) {
    std::memcpy(at, "                ", kFewBlanks);
  } else {
    std::memset(at, ' ', count);
  }
}

}  // namespace

void Layout::append(std::string& out, const FieldValues& values) const {
  if (!values.empty() && data_steps_per_pass() == 0) {
    throw std::logic_error("layout without fields given values");
  }
  const std::size_t length_before = out.size();
  // Room for every pass the values take, and the few blanks of one store
  // after them, so that an ordinary record lengthens `out` once; the text of
  // an A field without a width lengthens it by its own length.
  out.resize(length_before + passes_of(values.size()) * pass_columns_ + kFewBlanks);
  std::size_t length = length_before;
  const std::size_t value_count = values.size();
  const std::size_t item_count = items_.size();
  std::size_t next = 0;
  try {
    std::size_t first = 0;
    for (bool reverted = false;; reverted = true) {
      for (std::size_t k = first; k < item_count; ++k) {
        const WriteItem& item = items_[k];
        const Step& step = steps_[item.step];
        if (step.kind == Kind::kNewLine) {
          out[length++] = '\n';
          continue;
        }
        if (step.kind != Kind::kLiteral && next == value_count) {
          out[length++] = '\n';
          out.resize(length);
          return;
        }
        const std::size_t blanks = reverted && k == first ? item.blanks_from_reversion : item.blanks;
        put_blanks(out.data() + length, blanks);
        length += blanks;
        if (step.kind == Kind::kLiteral) {
          std::memcpy(out.data() + length, step.text.data(), step.text.size());
          length += step.text.size();
          continue;
        }
        const FieldValue& v = values[next++];
        if (step.kind == Kind::kReal) {
          const auto* d = std::get_if<double>(&v);
          if (d == nullptr) throw std::logic_error(value_kind_error("F"));
          length = static_cast<std::size_t>(put_real(out.data() + length, *d, step.width, step.digits) - out.data());
        } else if (step.kind == Kind::kInteger) {
          const auto* i = std::get_if<std::int64_t>(&v);
          if (i == nullptr) throw std::logic_error(value_kind_error("I"));
          const int min_digits = step.has_min ? step.digits : -1;
          length = static_cast<std::size_t>(put_integer(out.data() + length, *i, step.width, min_digits) - out.data());
        } else {
          const auto* t = std::get_if<std::string>(&v);
          if (t == nullptr) throw std::logic_error(value_kind_error("A"));
          if (step.width == 0) out.resize(out.size() + t->size());
          length = static_cast<std::size_t>(put_text(out.data() + length, *t, step.width) - out.data());
        }
      }
      out[length++] = '\n';
      if (next == value_count) break;
      first = item_reversion_;
    }
  } catch (...) {
    out.resize(length_before);
    throw;
  }
  out.resize(length);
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
