#include "journal/journal_format.h"

#include <optional>

#include "basics/decimal_text.h"
#include "basics/first_places.h"
#include "basics/hex_text.h"
#include "basics/joined_text.h"
#include "journal/journal_path_text.h"

namespace brindlemark {

namespace {

// Reads a line's fields left to right; every step either takes what it expects or fails.
class Fields {
 public:
  explicit Fields(std::string_view line) : rest_(line) {}

  bool Literal(std::string_view text) {
    if (rest_.substr(0, text.size()) != text) return false;
    rest_.remove_prefix(text.size());
    return true;
  }

  // "name=" and the value up to the next blank (or the end), which is consumed too.
  std::optional<std::string_view> Value(std::string_view name) {
    if (!Literal(name) || !Literal("=")) return std::nullopt;
    const std::size_t end = rest_.find(' ');
    std::string_view value = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return value;
  }

  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

bool IsHexId(std::string_view text) {
  if (text.size() != 16) return false;
  for (char c : text) {
    if (HexDigitValue(c) < 0) return false;
  }
  return true;
}

// "2025-01-14T10:15:02.123Z": digits where digits belong, the separators in their places.
bool IsTime(std::string_view text) {
  constexpr std::string_view kShape = "0000-00-00T00:00:00.000Z";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return false;
  }
  return true;
}

// Plain decimal: no sign, no leading zeros, no more than fits 64 bits.
std::optional<std::uint64_t> Number(std::string_view text) {
  if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<SlotBytes> Bytes(std::string_view text) {
  SlotBytes bytes{};
  if (text.size() != 2 * bytes.size()) return std::nullopt;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexDigitValue(text[2 * i]);
    const int low = HexDigitValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return bytes;
}

std::wstring Malformed(std::wstring_view field, std::wstring_view should) {
  return Formatted("its \"{}\" field is missing or is not {}", {field, should});
}

// A line that ends in or before a field: what a program that ended while appending it (a crash,
// a cut of the power) leaves, which the next append closes with a line end.
std::wstring CutShort(std::wstring_view field) {
  return Formatted("is a record cut short: it ends before its \"{}\" field is whole (the program "
                   "writing it ended)",
                   {field});
}

// A write or undo line after its first word; the reason it does not hold, if it does not.
std::optional<std::wstring> ParseWriteFields(Fields& fields, JournalRecord& record) {
  // A line that runs out inside the fields was cut, not written wrong.
  const auto wrong = [&](std::wstring_view field, std::wstring_view should) {
    return fields.Rest().empty() ? CutShort(field) : Malformed(field, should);
  };
  auto id = fields.Value("id");
  if (!id || !IsHexId(*id)) return wrong(L"id", L"16 hex digits");
  record.id = std::string(*id);
  auto time = fields.Value("time");
  if (!time || !IsTime(*time)) return wrong(L"time", L"a time such as 2025-01-14T10:15:02.123Z");
  record.time = std::string(*time);
  const std::pair<std::string_view, std::uint64_t*> numbers[] = {
      {"volume", &record.identity.volume},
      {"index", &record.identity.index},
      {"size", &record.identity.size},
      {"offset", &record.offset}};
  for (const auto& [name, into] : numbers) {
    auto text = fields.Value(name);
    auto value = text ? Number(*text) : std::nullopt;
    if (!value) return wrong(WideFromAscii(name), L"a whole number");
    *into = *value;
  }
  if (record.offset != SlotBlockOffset) {
    if (fields.Rest().empty()) return CutShort(L"offset");
    return Formatted("its offset {} is not the slot block's ({})",
                     {DecimalDigits(record.offset), DecimalDigits(SlotBlockOffset)});
  }
  const std::pair<std::string_view, SlotBytes*> blocks[] = {{"found", &record.found},
                                                            {"wrote", &record.wrote}};
  for (const auto& [name, into] : blocks) {
    auto text = fields.Value(name);
    auto value = text ? Bytes(*text) : std::nullopt;
    if (!value) return wrong(WideFromAscii(name), L"16 hex digits");
    *into = *value;
  }
  // The path is the rest of the line: a quoted, escaped text, and nothing after it.
  if (!fields.Literal("path=\"")) return wrong(L"path", L"a quoted path");
  std::string_view quoted = fields.Rest();
  if (quoted.empty() || quoted.back() != '"') return CutShort(L"path");
  if (!UnescapeJournalPath(quoted.substr(0, quoted.size() - 1), record.path)) {
    return wrong(L"path", L"a quoted path");
  }
  return std::nullopt;
}

constexpr std::string_view kMadePrefix = "# made ";

using Maker = JournalRecord::Maker;
constexpr std::pair<std::string_view, Maker> kMakerWords[] = {{"editor", Maker::kEditor},
                                                              {"tool", Maker::kTool}};

// A "made" note: its record gets its maker; the reason it does not hold, if it does not.
std::optional<std::wstring> TakeMadeNote(std::string_view line,
                                         const FirstPlaces& byId,
                                         std::vector<JournalRecord>& records) {
  Fields fields(line.substr(kMadePrefix.size()));
  auto id = fields.Value("id");
  auto by = fields.Value("by");
  auto as = fields.Value("as");
  std::optional<Maker> maker;
  for (const auto& [word, value] : kMakerWords) {
    if (by && *by == word) maker = value;
  }
  const bool knownAs = as && (*as == "change" || *as == "undo" || *as == "restore");
  if (!id || !IsHexId(*id) || !maker || !knownAs || !fields.Rest().empty()) {
    return std::wstring(L"is a \"made\" note that is not whole");
  }
  const std::size_t known = byId.Find(*id);
  if (known == FirstPlaces::npos) {
    return std::wstring(L"names the maker of a record that the journal does not hold");
  }
  JournalRecord& record = records[known];
  record.maker = *maker;
  // Only a write puts back an earlier record's bytes as a restore.
  record.restore = *as == "restore" && record.kind == JournalRecord::Kind::kWrite;
  return std::nullopt;
}

}  // namespace

bool JournalRecord::SameWrite(const JournalRecord& other) const {
  return kind == other.kind && id == other.id && time == other.time &&
         identity == other.identity && offset == other.offset && found == other.found &&
         wrote == other.wrote && path == other.path;
}

std::wstring JournalDamage::Text() const {
  if (line == 0) return Formatted("{}: {}", {file, what});
  return Formatted("{} line {}: {}", {file, DecimalDigits(line), what});
}

std::string FormatWriteLine(const JournalRecord& record) {
  std::string found;
  for (std::uint8_t byte : record.found) AppendHexByte(found, byte);
  std::string wrote;
  for (std::uint8_t byte : record.wrote) AppendHexByte(wrote, byte);
  return Formatted(
      "{} id={} time={} volume={} index={} size={} offset={} found={} wrote={} path=\"{}\"\n",
      {record.kind == JournalRecord::Kind::kUndo ? "undo" : "write", record.id, record.time,
       DecimalDigits<char>(record.identity.volume), DecimalDigits<char>(record.identity.index),
       DecimalDigits<char>(record.identity.size), DecimalDigits<char>(record.offset), found, wrote,
       EscapeJournalPath(record.path)});
}

std::string FormatDoneLine(std::string_view id, std::string_view time) {
  return Formatted("done id={} time={}\n", {id, time});
}

std::string FormatMadeLine(const JournalRecord& record) {
  std::string_view by;
  for (const auto& [word, value] : kMakerWords) {
    if (record.maker == value) by = word;
  }
  if (by.empty()) return {};
  const std::string_view as = record.restore                               ? "restore"
                              : record.kind == JournalRecord::Kind::kUndo ? "undo"
                                                                          : "change";
  return Formatted("{}id={} by={} as={}\n", {kMadePrefix, record.id, by, as});
}

bool HasJournalHeader(std::string_view text, std::string* otherFormat) {
  std::string_view first = text.substr(0, text.find('\n'));
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  if (first == kJournalHeader) return true;
  if (otherFormat != nullptr && first.substr(0, kJournalHeaderPrefix.size()) == kJournalHeaderPrefix) {
    std::string_view format = first.substr(kJournalHeaderPrefix.size(), 20);
    *otherFormat = "format ";
    for (char c : format) otherFormat->push_back(c >= '0' && c <= '9' ? c : '?');
  }
  return false;
}

void ParseJournalText(std::string_view text, std::wstring_view fileName, bool fromMiddle,
                      JournalContents& into) {
  JournalParser parser(into);
  parser.BeginFile(fileName, fromMiddle);
  const std::size_t taken = parser.Lines(text);
  parser.End(text.substr(taken));
}

JournalParser::JournalParser(JournalContents& into) : into_(&into) {
  for (std::size_t i = 0; i < into.records.size(); ++i) byId_.Add(into.records[i].id, i);
}

void JournalParser::BeginFile(std::wstring_view fileName, bool fromMiddle) {
  file_ = std::wstring(fileName);
  fromMiddle_ = fromMiddle;
  started_ = false;
  refused_ = false;
  skipping_ = fromMiddle;
  lineNumber_ = 0;
  named_ = 0;
  unnamed_ = 0;
  ended_.reset();
}

// Every damaged line is named up to a limit, then only counted: a file of a million broken
// lines costs no more than a few.
void JournalParser::Damaged(std::size_t line, std::wstring what) {
  if (line > 0) ++into_->skippedLines;
  if (named_ == kJournalDamageNamed) {
    ++unnamed_;
    return;
  }
  ++named_;
  into_->damage.push_back({file_, line, std::move(what)});
}

void JournalParser::TakeBackEnd() {
  if (!ended_) return;
  into_->damage.resize(into_->damage.size() - ended_->damage);
  lineNumber_ = ended_->lineNumber;
  named_ = ended_->named;
  unnamed_ = ended_->unnamed;
  into_->skippedLines = ended_->skippedLines;
  started_ = ended_->started;
  refused_ = ended_->refused;
  skipping_ = ended_->skipping;
  ended_.reset();
}

void JournalParser::LookAtHeader(std::string_view text) {
  started_ = true;
  if (fromMiddle_ || HasJournalHeader(text)) return;
  refused_ = true;
  std::string other;
  HasJournalHeader(text, &other);
  Damaged(0, other.empty()
                 ? L"does not begin with the journal's header line; none of it was read"
                 : Formatted("was written by another version of the journal ({}); none of it "
                             "was read",
                             {WideFromAscii(other)}));
}

std::size_t JournalParser::Lines(std::string_view text) {
  TakeBackEnd();
  if (!started_) {
    // The header is looked at once its line is whole (or at the file's end).
    if (!fromMiddle_ && text.find('\n') == std::string_view::npos) return 0;
    LookAtHeader(text);
  }
  if (refused_) return text.size();
  std::size_t at = 0;
  if (skipping_) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return text.size();  // all of it the line not whole
    at = end + 1;
    skipping_ = false;
  }
  for (;;) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return at;
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    Line(line);
  }
}

void JournalParser::End(std::string_view rest) {
  TakeBackEnd();
  const EndState before{into_->damage.size(), lineNumber_, named_,   unnamed_,
                        into_->skippedLines, started_,    refused_, skipping_};
  if (!started_ && !rest.empty()) LookAtHeader(rest);  // a file of one line, cut
  if (!refused_ && !skipping_ && !rest.empty()) {
    ++lineNumber_;
    if (rest.size() > kJournalLineLimit) {
      Damaged(lineNumber_, Formatted("is longer than {} KiB, longer than any record; it was skipped",
                                     {DecimalDigits(kJournalLineLimit / 1024)}));
    } else {
      Damaged(lineNumber_, L"is cut short: the file ends inside it");
    }
  }
  if (unnamed_ > 0) {
    into_->damage.push_back({file_, 0,
                             Formatted("{} more lines that do not hold were skipped as well",
                                       {DecimalDigits(unnamed_)}),
                             true});
  }
  ended_ = before;
  ended_->damage = into_->damage.size() - before.damage;
}

void JournalParser::Line(std::string_view line) {
  ++lineNumber_;
  if (line.size() > kJournalLineLimit) {
    Damaged(lineNumber_, Formatted("is longer than {} KiB, longer than any record; it was skipped",
                                   {DecimalDigits(kJournalLineLimit / 1024)}));
    return;
  }
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.starts_with(kMadePrefix)) {
    if (auto wrong = TakeMadeNote(line, byId_, into_->records)) {
      Damaged(lineNumber_, std::move(*wrong));
    }
    return;
  }
  if (line.empty() || line[0] == '#') return;

  Fields fields(line);
  if (fields.Literal("done ")) {
    auto id = fields.Value("id");
    auto time = fields.Value("time");
    if (!id || !IsHexId(*id) || !time || !IsTime(*time) || !fields.Rest().empty()) {
      Damaged(lineNumber_, L"is a \"done\" line that is not whole");
      return;
    }
    const std::size_t known = byId_.Find(*id);
    if (known == FirstPlaces::npos) {
      Damaged(lineNumber_, L"marks as done a write that the journal does not hold");
      return;
    }
    JournalRecord& record = into_->records[known];
    if (!record.complete) {
      record.complete = true;
      record.completedTime = std::string(*time);
    }
    return;
  }
  JournalRecord record;
  if (fields.Literal("write ")) {
    record.kind = JournalRecord::Kind::kWrite;
  } else if (fields.Literal("undo ")) {
    record.kind = JournalRecord::Kind::kUndo;
  } else {
    Damaged(lineNumber_, L"is not a line of this journal's format");
    return;
  }
  if (auto wrong = ParseWriteFields(fields, record)) {
    Damaged(lineNumber_, std::move(*wrong));
    return;
  }
  record.line = lineNumber_;
  record.file = file_;
  const std::size_t known = byId_.Find(record.id);
  if (known != FirstPlaces::npos) {
    // The same line read twice (a copy of the journal beside it) is one record.
    const JournalRecord& earlier = into_->records[known];
    if (!earlier.SameWrite(record)) {
      Damaged(lineNumber_, Formatted("repeats the id of the record at {} line {} with other contents",
                                     {earlier.file, DecimalDigits(earlier.line)}));
    }
    return;
  }
  byId_.Add(record.id, into_->records.size());
  into_->records.push_back(std::move(record));
}

std::string JournalTimeText(std::int64_t millisecondsSinceEpoch) {
  std::int64_t milliseconds = millisecondsSinceEpoch % 86400000;
  std::int64_t days = millisecondsSinceEpoch / 86400000;
  if (milliseconds < 0) {
    milliseconds += 86400000;
    --days;
  }
  // Days since 1970-01-01 to the civil date (proleptic Gregorian), era by era of 400 years.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  const std::int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

  std::string text;
  const auto digits = [&](std::int64_t value, int width) {
    std::string part(static_cast<std::size_t>(width), '0');
    for (int k = width - 1; k >= 0; --k, value /= 10) {
      part[static_cast<std::size_t>(k)] = static_cast<char>('0' + value % 10);
    }
    text += part;
  };
  digits(year < 0 ? 0 : year % 10000, 4);
  text += '-';
  digits(month, 2);
  text += '-';
  digits(day, 2);
  text += 'T';
  digits(milliseconds / 3600000, 2);
  text += ':';
  digits(milliseconds / 60000 % 60, 2);
  text += ':';
  digits(milliseconds / 1000 % 60, 2);
  text += '.';
  digits(milliseconds % 1000, 3);
  text += 'Z';
  return text;
}

std::optional<std::int64_t> JournalTimeMilliseconds(std::string_view text) {
  if (!IsTime(text)) return std::nullopt;
  const auto number = [&](std::size_t at, std::size_t width) {
    std::int64_t value = 0;
    for (std::size_t i = at; i < at + width; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const std::int64_t year = number(0, 4);
  const std::int64_t month = number(5, 2);
  const std::int64_t day = number(8, 2);
  const std::int64_t hour = number(11, 2);
  const std::int64_t minute = number(14, 2);
  const std::int64_t second = number(17, 2);
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }
  // The civil date to days since 1970-01-01 (proleptic Gregorian), as JournalTimeText reverses.
  const std::int64_t y = month <= 2 ? year - 1 : year;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const std::int64_t days = era * 146097 + dayOfEra - 719468;
  return ((days * 24 + hour) * 60 + minute) * 60000 + second * 1000 + number(20, 3);
}

}  // namespace brindlemark
