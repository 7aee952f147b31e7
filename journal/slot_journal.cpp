#include "journal/slot_journal.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <vector>

#include "basics/decimal_text.h"
#include "basics/hex_text.h"
#include "basics/joined_text.h"
#include "journal/journal_file.h"
#include "journal/journal_folder.h"
#include "journal/game_file_names.h"
#include "slots/system_error.h"

namespace brindlemark {

namespace {

constexpr char kCurrentName[] = "journal.txt";
constexpr char kOlderName[] = "journal-old.txt";
constexpr wchar_t kCurrentWords[] = L"journal.txt";
constexpr wchar_t kOlderWords[] = L"journal-old.txt";
// Enough of a file's start to hold its header line.
constexpr std::size_t kHeadBytes = 256;
// How much of what was read of journal.txt a kept reading looks for again (its last line or
// two): a file started afresh and grown past that point since holds other bytes there.
constexpr std::size_t kKeptTailBytes = 128;

using Kind = JournalSystemFailure::Kind;

// A mode as ls and chmod write it: "0777".
std::wstring ModeText(unsigned long mode) {
  std::wstring text = L"0000";
  for (std::size_t i = 4; i-- > 0; mode >>= 3) text[i] = static_cast<wchar_t>(L'0' + (mode & 7));
  return text;
}

// What is wrong with a folder or file that is not private: the end of a sentence that names it.
std::wstring NotPrivateWords(const JournalSystemFailure& why) {
  if (why.kind == Kind::kNotOwned) {
    return Formatted("is owned by another user (uid {})", {DecimalDigits(why.code)});
  }
  return Formatted("can be written by other users than its owner (its mode is {})",
                   {ModeText(why.code)});
}

bool NotPrivate(const JournalSystemFailure& why) {
  return why.kind == Kind::kNotOwned || why.kind == Kind::kOpenToOthers;
}

// A file at the journal's name that is not a journal of ours, or not private: left alone.
JournalFailure LeftAlone(std::wstring_view name, const GamePath& folder,
                         const JournalSystemFailure* why) {
  const std::wstring where = Formatted("{} in \"{}\"", {name, PathForDisplay(folder)});
  if (why != nullptr && NotPrivate(*why)) {
    return {Formatted("{} {}, so it is not used; it was left alone", {where, NotPrivateWords(*why)}),
            0};
  }
  std::wstring what;
  if (why != nullptr && why->kind == Kind::kLink) what = L" (it is a symbolic link)";
  if (why != nullptr && why->kind == Kind::kNotAFile) what = L" (it is a folder, FIFO or device)";
  return {Formatted("{} is not a Brindlemark journal; it was left alone{}", {where, what}), 0};
}

// What failed with which file, and why: `cannot` ("Cannot open the journal \"{}\": {}") takes the
// path and the system's reason.
JournalFailure Failure(const char* cannot, const GamePath& path, const JournalSystemFailure& why) {
  switch (why.kind) {
    case Kind::kBusy:
      return {Formatted("\"{}\" is held by another program that keeps the journal, for longer than "
                        "the journal waits",
                        {PathForDisplay(path)}),
              0};
    case Kind::kNotAFile:
      return {Formatted("\"{}\" is not a file", {PathForDisplay(path)}), why.code};
    case Kind::kLink:
      return {Formatted("\"{}\" is a symbolic link, which the journal never follows",
                        {PathForDisplay(path)}),
              0};
    case Kind::kNotOwned:
    case Kind::kOpenToOthers:
      return {Formatted("\"{}\" {}", {PathForDisplay(path), NotPrivateWords(why)}), 0};
    case Kind::kMissing:
    case Kind::kSystem: break;
  }
  return {Formatted(cannot, {PathForDisplay(path), SystemErrorText(why.code)}), why.code};
}

// A journal file's failure to open: one that is not ours is left alone, the rest say why.
JournalFailure OpenFailure(std::wstring_view name, const GamePath& folder, const GamePath& path,
                           const JournalSystemFailure& why) {
  if (why.kind == Kind::kLink || why.kind == Kind::kNotAFile || NotPrivate(why)) {
    return LeftAlone(name, folder, &why);
  }
  return Failure("Cannot open the journal \"{}\": {}", path, why);
}

// The folder is not used unless it is private.
JournalFailure FolderRefused(const GamePath& folder, const JournalSystemFailure& why) {
  if (NotPrivate(why)) {
    return {Formatted("The journal's folder \"{}\" {}, so the journal is not kept there",
                      {PathForDisplay(folder), NotPrivateWords(why)}),
            0};
  }
  if (why.kind == Kind::kNotAFile) {
    return {Formatted("The journal's folder \"{}\" is not a folder", {PathForDisplay(folder)}), 0};
  }
  return Failure("Cannot look at the journal's folder \"{}\": {}", folder, why);
}

// Whether a file's first line is a header of this journal, of this version or another: a file
// of ours, which may be set aside.
bool OfOurFormats(std::string_view head) { return head.starts_with(kJournalHeaderPrefix); }

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Expected<std::string, JournalSystemFailure> ReadText(const JournalFile& file, std::uint64_t offset,
                                                     std::uint64_t length) {
  std::string text(static_cast<std::size_t>(length), '\0');
  auto read = file.ReadAt(offset, {reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
  if (!read) return Fail(read.error());
  text.resize(*read);
  return text;
}

std::uint64_t Mix(std::uint64_t value) {
  value += 0x9E3779B97F4A7C15u;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9u;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBu;
  return value ^ (value >> 31);
}

// Unique among the records of every program that keeps the journal: 64 random bits, and where
// the system gives none, the clock, a counter and this process's stack.
std::string NewRecordId() {
  std::uint64_t value = 0;
  // The system's own source: std::random_device asks the processor first, which cost a set as
  // a process 13 to 18 µs here (getrandom: 0.5 µs).
  if (!SystemRandomBits(value)) value = 0;
  static std::atomic<std::uint64_t> counter{0};
  const int local = 0;
  value ^= Mix(FineTicks() ^ (counter.fetch_add(1) << 48) ^
               reinterpret_cast<std::uintptr_t>(&local));
  return HexText<std::string>(value, 16, HexCase::kLower);  // as the bytes are written
}

std::string Now() { return JournalTimeText(MillisecondsSince1970()); }

std::string FreshStart() { return Joined({kJournalHeader, "\n", kJournalExplanation, "\n"}); }

// What of a journal file the reader reads, and so what setting it aside keeps: all of it, or,
// when it is longer than the journal ever grows (a damaged or another version's file), its
// start up to a line end and its end, each half the bound (then `whole` is false; the end starts
// inside a line).
struct ReadableParts {
  std::string start;
  std::string end;
  bool whole = true;
};

Expected<ReadableParts, JournalSystemFailure> ReadableOf(const JournalFile& file,
                                                        std::uint64_t length,
                                                        std::uint64_t bound) {
  ReadableParts parts;
  if (length <= bound) {
    auto all = ReadText(file, 0, length);
    if (!all) return Fail(all.error());
    parts.start = std::move(*all);
    return parts;
  }
  parts.whole = false;
  const std::uint64_t half = bound / 2;
  auto start = ReadText(file, 0, half);
  if (!start) return Fail(start.error());
  auto end = ReadText(file, length - half, half);
  if (!end) return Fail(end.error());
  // The start up to its last line end; the end as read, from inside a line.
  const std::size_t lastEnd = start->rfind('\n');
  start->resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
  parts.start = std::move(*start);
  parts.end = std::move(*end);
  return parts;
}

}  // namespace

SlotJournal::SlotJournal(GamePath folder, JournalLimits limits)
    : folder_(std::move(folder)), limits_(limits) {}

Expected<SlotJournal, JournalFailure> SlotJournal::AtDefaultFolder(JournalLimits limits) {
  auto folder = DefaultJournalFolder();
  if (!folder) return Fail(JournalFailure{folder.error(), 0});
  return SlotJournal(*folder, limits);
}

GamePath SlotJournal::CurrentFile() const { return PathInFolder(folder_, kCurrentName); }
GamePath SlotJournal::OlderFile() const { return PathInFolder(folder_, kOlderName); }

Expected<JournalTicket, JournalFailure> SlotJournal::Append(const JournalWrite& write,
                                                            const LockWaiting& waiting) const {
  auto path = JournalPathOf(write.path);
  if (!path) return Fail(path.error());
  JournalRecord record;
  record.kind = write.kind;
  record.id = NewRecordId();
  record.time = Now();
  record.identity = write.identity;
  record.found = write.found;
  record.wrote = write.wrote;
  record.path = std::move(*path);
  record.maker = write.maker;
  record.restore = write.restore;
  const std::string line = FormatWriteLine(record);
  if (line.size() > kJournalLineLimit) {
    return Fail(JournalFailure{L"the game file's path is too long for a journal record", 0});
  }
  // The record and its note in one write.
  JournalTicket ticket{record.id, nullptr, 0};
  if (auto added = AppendText(line + FormatMadeLine(record), true, waiting, &ticket); !added) {
    return Fail(added.error());
  }
  return ticket;
}

Expected<void, JournalFailure> SlotJournal::MarkComplete(const JournalTicket& ticket,
                                                         const LockWaiting& waiting) const {
  const std::string line = FormatDoneLine(ticket.id, Now());
  if (ticket.file) {
    const JournalFile& file = *ticket.file;
    if (auto locked = file.Lock(JournalFile::Access::Append, limits_.lockWait, waiting); !locked) {
      return Fail(Failure("Cannot open the journal \"{}\": {}", CurrentFile(), locked.error()));
    }
    // The file as the record left it: the mark follows the record, as an append would put it
    // (an append that would grow the file past its bound sets its records aside first).
    if (auto length = file.Length();
        length && *length == ticket.end && ticket.end + line.size() <= limits_.rotateBytes) {
      auto written = file.WriteAt(ticket.end, Bytes(line));
      file.Unlock();
      if (!written) {
        return Fail(Failure("Cannot write to the journal \"{}\": {}", CurrentFile(),
                            written.error()));
      }
      return {};
    }
    file.Unlock();
  }
  // Another program has written the journal since (its own records, or set them aside): the
  // mark goes to the end of journal.txt as it is now, with every check of an append.
  return AppendText(line, false, waiting);
}

Expected<void, JournalFailure> SlotJournal::AppendText(const std::string& text, bool flush,
                                                       const LockWaiting& waiting,
                                                       JournalTicket* kept) const {
  auto trusted = CheckJournalFolder(folder_);
  if (!trusted && trusted.error().kind == Kind::kMissing) {
    // First use: the folder is made here, and only here.
    if (auto made = MakeJournalFolder(folder_); !made) {
      return Fail(Failure("Cannot create the journal's folder \"{}\": {}", folder_, made.error()));
    }
    trusted = CheckJournalFolder(folder_);
  }
  if (!trusted) return Fail(FolderRefused(folder_, trusted.error()));
  const GamePath current = CurrentFile();
  auto file = JournalFile::Open(current, JournalFile::Access::Append, limits_.lockWait, waiting);
  if (!file) return Fail(OpenFailure(kCurrentWords, folder_, current, file.error()));

  auto length = file->Length();
  if (!length) {
    return Fail(
        Failure("Cannot read the length of the journal \"{}\": {}", current, length.error()));
  }
  std::string out;
  if (*length > 0) {
    auto head = ReadText(*file, 0, std::min<std::uint64_t>(*length, kHeadBytes));
    auto last = ReadText(*file, *length - 1, 1);
    if (!head || !last) {
      return Fail(Failure("Cannot read the journal \"{}\": {}", current,
                          head ? last.error() : head.error()));
    }
    const bool ours = HasJournalHeader(*head);
    // Only the start of our first lines: a first append cut short, which starts afresh.
    const bool cutHeader = !ours && *length < kHeadBytes && FreshStart().starts_with(*head);
    if (!ours && !cutHeader && !OfOurFormats(*head)) {
      return Fail(LeftAlone(kCurrentWords, folder_, nullptr));
    }
    if (last->empty() || last->back() != '\n') out.push_back('\n');  // a line cut short stays apart
    const bool full = *length + out.size() + text.size() > limits_.rotateBytes;
    if (cutHeader || !ours || full) {
      // Another version's journal, or a full one: its records are set aside in journal-old.txt
      // and a new one starts. Writing our lines after another version's would hide them from
      // both versions; a journal that cannot be set aside is not grown past its bound.
      if (!cutHeader) {
        if (auto aside = SetAside(*file, *length, waiting); !aside) return aside;
      }
      // A crash between setting aside and this leaves the records in both files, which the
      // reader takes once.
      if (auto cut = file->Truncate(0); !cut) {
        return Fail(Failure("Cannot start the journal \"{}\" afresh: {}", current, cut.error()));
      }
      *length = 0;
      out.clear();
    }
  }
  if (*length == 0) out = FreshStart();
  out += text;
  if (auto written = file->WriteAt(*length, Bytes(out)); !written) {
    return Fail(Failure("Cannot write to the journal \"{}\": {}", current, written.error()));
  }
  if (flush) {
    if (auto flushed = file->Flush(); !flushed) {
      return Fail(Failure("Cannot flush the journal \"{}\": {}", current, flushed.error()));
    }
  }
  if (kept != nullptr) {
    file->Unlock();
    kept->end = *length + out.size();
    kept->file = std::make_shared<const JournalFile>(std::move(*file));
  }
  return {};
}

Expected<void, JournalFailure> SlotJournal::SetAside(const JournalFile& current,
                                                     std::uint64_t length,
                                                     const LockWaiting& waiting) const {
  // Only a journal-old.txt of ours is replaced: anything else at that name stays as it is.
  const GamePath older = OlderFile();
  if (auto old = JournalFile::Open(older, JournalFile::Access::Read, limits_.lockWait, waiting);
      old) {
    auto oldLength = old->Length();
    auto head = oldLength ? ReadText(*old, 0, std::min<std::uint64_t>(*oldLength, kHeadBytes))
                          : Expected<std::string, JournalSystemFailure>(Fail(oldLength.error()));
    if (!head) return Fail(Failure("Cannot read the journal \"{}\": {}", older, head.error()));
    // An empty file holds nothing to lose (a set-aside that an earlier version cut short).
    if (!head->empty() && !OfOurFormats(*head)) return Fail(LeftAlone(kOlderWords, folder_, nullptr));
  } else if (old.error().kind != Kind::kMissing) {
    return Fail(OpenFailure(kOlderWords, folder_, older, old.error()));
  }
  auto parts = ReadableOf(current, length, limits_.readBytes);
  if (!parts) {
    return Fail(Failure("Cannot read the journal \"{}\": {}", CurrentFile(), parts.error()));
  }
  std::string kept = std::move(parts->start);
  if (!parts->whole) {
    // The file's start holds its header and the end goes on from a line start, so what is kept
    // reads as the journal it was.
    const std::size_t firstEnd = parts->end.find('\n');
    const std::string_view end = std::string_view(parts->end).substr(
        firstEnd == std::string::npos ? parts->end.size() : firstEnd + 1);
    AppendJoined(kept, {"# ", DecimalDigits<char>(length - kept.size() - end.size()),
                        " bytes were left out here when this file was set aside\n", end});
  }
  if (auto replaced = ReplaceFileByRename(older, Bytes(kept)); !replaced) {
    return Fail(Failure("Cannot set the journal's records aside in \"{}\": {}", older,
                        replaced.error()));
  }
  return {};
}

void KeptJournal::Forget() {
  contents_ = {};
  parser_.reset();
  goesOn_ = false;
  older_.reset();
  current_ = {};
  currentTaken_ = 0;
  currentTail_.clear();
}

Expected<JournalContents, JournalFailure> SlotJournal::Read(const LockWaiting& waiting) const {
  KeptJournal fresh;
  auto read = Read(fresh, waiting);
  if (!read) return Fail(read.error());
  return std::move(fresh.contents_);
}

Expected<const JournalContents*, JournalFailure> SlotJournal::Read(
    KeptJournal& kept, const LockWaiting& waiting) const {
  if (kept.folder_ != folder_) {
    kept.Forget();
    kept.folder_ = folder_;
  }
  if (auto trusted = CheckJournalFolder(folder_); !trusted) {
    kept.Forget();
    if (trusted.error().kind == Kind::kMissing) return &kept.contents_;  // no journal yet
    return Fail(FolderRefused(folder_, trusted.error()));
  }
  const GamePath current = CurrentFile();
  // The current file's lock first: while it is held, no append sets records aside.
  auto currentFile = JournalFile::Open(current, JournalFile::Access::Read, limits_.lockWait, waiting);
  if (!currentFile && currentFile.error().kind != Kind::kMissing) {
    kept.Forget();
    return Fail(OpenFailure(kCurrentWords, folder_, current, currentFile.error()));
  }
  const GamePath older = OlderFile();

  // What is appended to journal.txt since, when both files are the ones read before:
  // journal-old.txt only looked at, not opened (while journal.txt's lock is held, no append
  // sets records aside).
  if (kept.goesOn_ && currentFile) {
    auto olderNow = JournalFileStampOf(older);
    auto identity = currentFile->Identity();
    const std::uint64_t tail = kept.currentTail_.size();
    if (olderNow && *olderNow == kept.older_ && identity && SameFile(*identity, kept.current_) &&
        identity->size >= kept.currentTaken_ && identity->size <= limits_.readBytes) {
      auto text = ReadText(*currentFile, kept.currentTaken_ - tail,
                           identity->size - (kept.currentTaken_ - tail));
      if (text && std::string_view(*text).substr(0, tail) == kept.currentTail_) {
        const std::string_view appended = std::string_view(*text).substr(tail);
        const std::size_t taken = kept.parser_->Lines(appended);
        kept.parser_->End(appended.substr(taken));
        kept.currentTaken_ += taken;
        const std::size_t keep = std::min<std::size_t>(taken + tail, kKeptTailBytes);
        kept.currentTail_.assign(std::string_view(*text).substr(tail + taken - keep, keep));
        kept.current_ = *identity;
        return &kept.contents_;
      }
    }
  }

  auto olderFile = JournalFile::Open(older, JournalFile::Access::Read, limits_.lockWait, waiting);
  // journal-old.txt as it is read, for the next read to see that it is the same; unknown when
  // the system cannot say (then the next read reads both whole again).
  auto olderStamp = JournalFileStampOf(older);
  const bool olderKnown =
      olderStamp && olderStamp->has_value() == static_cast<bool>(olderFile);

  // Both files whole, older first.
  kept.Forget();
  kept.folder_ = folder_;
  JournalContents& contents = kept.contents_;
  bool whole = true;  // all of both read, so that reading can go on from here
  // A file read whole gives back its whole lines' text; one read in part, nothing.
  const auto readOne = [&](const JournalFile& file, const GamePath& path,
                           std::wstring_view name) -> Expected<std::string, JournalFailure> {
    auto length = file.Length();
    if (!length) {
      return Fail(
          Failure("Cannot read the length of the journal \"{}\": {}", path, length.error()));
    }
    auto parts = ReadableOf(file, *length, limits_.readBytes);
    if (!parts) return Fail(Failure("Cannot read the journal \"{}\": {}", path, parts.error()));
    if (parts->whole) {
      JournalParser& parser = kept.parser_ ? *kept.parser_ : kept.parser_.emplace(contents);
      parser.BeginFile(name, false);
      const std::size_t taken = parser.Lines(parts->start);
      parser.End(std::string_view(parts->start).substr(taken));
      if (!parser.Ours()) whole = false;
      parts->start.resize(taken);
      return std::move(parts->start);
    }
    // Longer than the journal ever grows: its start (with the header) and its end.
    whole = false;
    contents.readInPart = true;
    contents.damage.push_back(
        {std::wstring(name), 0,
         Formatted("is {} bytes long, more than the journal ever holds; only its first and last "
                   "{} bytes were read (line numbers of its end count from there)",
                   {DecimalDigits(*length), DecimalDigits(limits_.readBytes / 2)})});
    ParseJournalText(parts->start, name, false, contents);
    // Its end only after our header: another version's lines are none of ours.
    if (HasJournalHeader(parts->start)) ParseJournalText(parts->end, name, true, contents);
    // The parser's index no longer knows every record.
    kept.parser_.reset();
    return std::string();
  };

  if (olderFile) {
    if (auto read = readOne(*olderFile, older, kOlderWords); !read) {
      whole = false;
      contents.damage.push_back(
          {kOlderWords, 0, Formatted("could not be read: {}", {read.error().message})});
    }
  } else if (olderFile.error().kind != Kind::kMissing) {
    whole = false;
    contents.damage.push_back(
        {kOlderWords, 0,
         Formatted("could not be read: {}",
                   {OpenFailure(kOlderWords, folder_, older, olderFile.error()).message})});
  }
  if (!currentFile) {  // no journal.txt: nothing to go on from
    contents.fromTheStart = !olderFile && olderFile.error().kind == Kind::kMissing;
    return &contents;
  }
  auto identity = currentFile->Identity();
  auto read = readOne(*currentFile, current, kCurrentWords);
  if (!read) {
    const JournalFailure failure = read.error();
    kept.Forget();
    return Fail(failure);
  }
  // Records are dropped only by setting them aside, which makes journal-old.txt.
  contents.fromTheStart = !olderFile && olderFile.error().kind == Kind::kMissing &&
                          !contents.readInPart;
  if (whole && identity && olderKnown && !read->empty()) {
    kept.goesOn_ = true;
    kept.older_ = *olderStamp;
    kept.current_ = *identity;
    kept.currentTaken_ = read->size();
    const std::size_t keep = std::min<std::size_t>(read->size(), kKeptTailBytes);
    kept.currentTail_.assign(*read, read->size() - keep, keep);
  }
  return &contents;
}

Expected<std::string, JournalFailure> JournalPathOf(const GamePath& path) {
  auto key = GameFileKeyForJournal(path);
  if (!key) return Fail(Failure("Cannot find the full path of \"{}\": {}", path, key.error()));
  return std::move(*key);
}

Expected<JournalFileNames, JournalFailure> JournalNamesOf(const GamePath& path,
                                                         std::span<const JournalRecord> records) {
  auto names = GameFileNamesForJournal(path);
  if (!names) return Fail(Failure("Cannot find the full path of \"{}\": {}", path, names.error()));
  JournalFileNames file{names->names, names->identity.value_or(FileIdentity{}), names->shown};
  if (!names->identity) return file;
  // A record of another spelling, or of the other world, is asked about only when its index and
  // length are this file's and its volume is not (the same volume and index find it anyway);
  // each path once.
  std::vector<std::string_view> asked;
  for (const JournalRecord& record : records) {
    const FileIdentity& identity = *names->identity;
    if (record.identity.index != identity.index || record.identity.size != identity.size ||
        record.identity.volume == identity.volume) {
      continue;
    }
    const auto known = [&](std::string_view text) { return text == record.path; };
    if (std::any_of(file.names.begin(), file.names.end(), known) ||
        std::any_of(asked.begin(), asked.end(), known)) {
      continue;
    }
    asked.push_back(record.path);
    if (RecordPathNamesFile(record.path, *names)) file.names.push_back(record.path);
  }
  return file;
}

std::string JournalPathText(const GamePath& fullPath) {
#if defined(_WIN32)
  return Wtf8FromUtf16(std::u16string(fullPath.begin(), fullPath.end()));
#else
  return fullPath;
#endif
}

std::wstring JournalPathForDisplay(const std::string& pathText) {
#if defined(_WIN32)
  const std::u16string wide = Utf16FromWtf8(pathText);
  return PathForDisplay(GamePath(wide.begin(), wide.end()));
#else
  return PathForDisplay(pathText);
#endif
}

}  // namespace brindlemark
