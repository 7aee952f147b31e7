#include "journal/slot_journal.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <vector>

#include "basics/decimal_text.h"
#include "basics/hex_text.h"
#include "basics/joined_text.h"
#include "journal/journal_file.h"
#include "slots/system_error.h"

namespace brindlemark {

namespace {

constexpr char kCurrentName[] = "journal.txt";
constexpr char kOlderName[] = "journal-old.txt";
constexpr wchar_t kCurrentWords[] = L"journal.txt";
constexpr wchar_t kOlderWords[] = L"journal-old.txt";
// Enough of a file's start to hold its header line.
constexpr std::size_t kHeadBytes = 256;

using Kind = JournalSystemFailure::Kind;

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
    case Kind::kMissing:
    case Kind::kSystem: break;
  }
  return {Formatted(cannot, {PathForDisplay(path), SystemErrorText(why.code)}), why.code};
}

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
  const std::string line = FormatWriteLine(record);
  if (line.size() > kJournalLineLimit) {
    return Fail(JournalFailure{L"the game file's path is too long for a journal record", 0});
  }
  if (auto added = AppendText(line, true, waiting); !added) return Fail(added.error());
  return JournalTicket{record.id};
}

Expected<void, JournalFailure> SlotJournal::MarkComplete(const JournalTicket& ticket,
                                                         const LockWaiting& waiting) const {
  return AppendText(FormatDoneLine(ticket.id, Now()), false, waiting);
}

Expected<void, JournalFailure> SlotJournal::AppendText(const std::string& text, bool flush,
                                                       const LockWaiting& waiting) const {
  const GamePath current = CurrentFile();
  auto file = JournalFile::Open(current, JournalFile::Access::Append, limits_.lockWait, waiting);
  if (!file && file.error().kind == Kind::kMissing) {
    // First use: the folder is made here, and only here.
    if (auto made = MakeFolders(folder_); !made) {
      return Fail(Failure("Cannot create the journal's folder \"{}\": {}", folder_, made.error()));
    }
    file = JournalFile::Open(current, JournalFile::Access::Append, limits_.lockWait, waiting);
  }
  if (!file) return Fail(Failure("Cannot open the journal \"{}\": {}", current, file.error()));

  auto length = file->Length();
  if (!length) {
    return Fail(
        Failure("Cannot read the length of the journal \"{}\": {}", current, length.error()));
  }
  std::string out;
  bool ours = true;
  bool cutHeader = false;  // only the start of our first lines: a first append cut short
  if (*length > 0) {
    auto head = ReadText(*file, 0, std::min<std::uint64_t>(*length, kHeadBytes));
    auto last = ReadText(*file, *length - 1, 1);
    if (!head || !last) {
      return Fail(Failure("Cannot read the journal \"{}\": {}", current,
                          head ? last.error() : head.error()));
    }
    ours = HasJournalHeader(*head);
    cutHeader = !ours && *length < kHeadBytes && FreshStart().starts_with(*head);
    if (last->empty() || last->back() != '\n') out.push_back('\n');  // a line cut short stays apart
  }
  if (*length > 0 && (!ours || *length + out.size() + text.size() > limits_.rotateBytes)) {
    // Set the old records aside in journal-old.txt and start afresh. A crash between the two
    // steps leaves the records in both files, which the reader takes once.
    Expected<void, JournalSystemFailure> setAside;
    if (!cutHeader) {
      const std::uint64_t kept = std::min(*length, limits_.readBytes);
      auto old = ReadText(*file, *length - kept, kept);
      setAside = old ? ReplaceFileContents(OlderFile(), Bytes(*old))
                     : Expected<void, JournalSystemFailure>(Fail(old.error()));
    }
    if (setAside) setAside = file->Truncate(0);
    if (setAside) {
      *length = 0;
      out.clear();
    } else if (!ours) {
      // Writing our lines after another version's would hide them from both versions.
      return Fail(JournalFailure{Formatted("\"{}\" was not written by this version of the journal, "
                                           "and it cannot be set aside: {}",
                                           {PathForDisplay(current),
                                            SystemErrorText(setAside.error().code)}),
                                 setAside.error().code});
    }
    // Otherwise the journal grows past its bound this once; the next append tries again.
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
  return {};
}

Expected<JournalContents, JournalFailure> SlotJournal::Read(const LockWaiting& waiting) const {
  JournalContents contents;
  const GamePath current = CurrentFile();
  // The current file's lock first: while it is held, no append sets records aside.
  auto currentFile = JournalFile::Open(current, JournalFile::Access::Read, limits_.lockWait, waiting);
  if (!currentFile && currentFile.error().kind != Kind::kMissing) {
    return Fail(Failure("Cannot open the journal \"{}\": {}", current, currentFile.error()));
  }

  const auto readOne = [&](const JournalFile& file, const GamePath& path,
                           std::wstring_view name) -> Expected<void, JournalFailure> {
    auto length = file.Length();
    if (!length) {
      return Fail(
          Failure("Cannot read the length of the journal \"{}\": {}", path, length.error()));
    }
    if (*length <= limits_.readBytes) {
      auto text = ReadText(file, 0, *length);
      if (!text) return Fail(Failure("Cannot read the journal \"{}\": {}", path, text.error()));
      ParseJournalText(*text, name, false, contents);
      return {};
    }
    // Larger than the journal ever grows: its header, then only its end.
    auto head = ReadText(file, 0, kHeadBytes);
    if (!head) return Fail(Failure("Cannot read the journal \"{}\": {}", path, head.error()));
    if (!HasJournalHeader(*head)) {
      ParseJournalText(*head, name, false, contents);  // names the header it found
      return {};
    }
    auto tail = ReadText(file, *length - limits_.readBytes, limits_.readBytes);
    if (!tail) return Fail(Failure("Cannot read the journal \"{}\": {}", path, tail.error()));
    contents.damage.push_back(
        {std::wstring(name), 0,
         Formatted(
             "is {} bytes long, more than the journal ever holds; only its last {} bytes were "
             "read (line numbers count from there)",
             {DecimalDigits(*length), DecimalDigits(limits_.readBytes)})});
    ParseJournalText(*tail, name, true, contents);
    return {};
  };

  const GamePath older = OlderFile();
  auto olderFile = JournalFile::Open(older, JournalFile::Access::Read, limits_.lockWait, waiting);
  if (olderFile) {
    if (auto read = readOne(*olderFile, older, kOlderWords); !read) {
      contents.damage.push_back(
          {kOlderWords, 0, Formatted("could not be read: {}", {read.error().message})});
    }
  } else if (olderFile.error().kind != Kind::kMissing) {
    contents.damage.push_back(
        {kOlderWords, 0,
         Formatted("could not be read: {}",
                   {Failure("Cannot open \"{}\": {}", older, olderFile.error()).message})});
  }
  if (currentFile) {
    if (auto read = readOne(*currentFile, current, kCurrentWords); !read) return Fail(read.error());
  }
  return contents;
}

Expected<std::string, JournalFailure> JournalPathOf(const GamePath& path) {
  auto full = FullPathForJournal(path);
  if (!full) return Fail(Failure("Cannot find the full path of \"{}\": {}", path, full.error()));
  return JournalPathText(*full);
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
