// Any bytes as a journal (split at the first NUL into an older and a current file): reading
// never crashes or reads past them; every record it gives back was read whole, so writing it
// again and reading that gives the same record; the current file read as it grows, stopped
// anywhere, reads as its whole text; the undo decisions over the records hold their promises
// whatever the file holds now.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "journal/journal_format.h"
#include "journal/undo_decision.h"

using namespace brindlemark;

namespace {

bool SameContents(const JournalContents& a, const JournalContents& b) {
  if (a.records.size() != b.records.size() || a.damage.size() != b.damage.size() ||
      a.skippedLines != b.skippedLines) {
    return false;
  }
  for (std::size_t i = 0; i < a.records.size(); ++i) {
    const JournalRecord& r = a.records[i];
    const JournalRecord& s = b.records[i];
    if (!r.SameWrite(s) || r.complete != s.complete || r.completedTime != s.completedTime ||
        r.line != s.line || r.file != s.file || r.maker != s.maker || r.restore != s.restore) {
      return false;
    }
  }
  for (std::size_t i = 0; i < a.damage.size(); ++i) {
    if (a.damage[i].Text() != b.damage[i].Text()) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  // The first 8 bytes are what the file holds now; the ninth says which way to read the rest.
  SlotBytes now{};
  std::memcpy(now.data(), data, now.size());
  const bool fromMiddle = (data[8] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 9), size - 9);
  const std::size_t split = text.find('\0');

  JournalContents contents;
  ParseJournalText(text.substr(0, split), L"journal-old.txt", fromMiddle, contents);
  if (split != std::string_view::npos) {
    JournalContents grown = contents;
    ParseJournalText(text.substr(split + 1), L"journal.txt", false, contents);
    // The ninth byte's other bits say where the reading of the growing file stopped.
    const std::string_view current = text.substr(split + 1);
    const std::size_t stop = (data[8] >> 1) * current.size() / 127;
    JournalParser parser(grown);
    parser.BeginFile(L"journal.txt", false);
    const std::size_t taken = parser.Lines(current.substr(0, stop));
    parser.End(current.substr(taken, stop - taken));
    const std::size_t more = parser.Lines(current.substr(taken));
    parser.End(current.substr(taken + more));
    if (!SameContents(grown, contents)) std::abort();
  }
  for (const JournalDamage& damage : contents.damage) {
    if (damage.what.empty()) std::abort();
  }
  for (const JournalRecord& record : contents.records) {
    JournalContents again;
    ParseJournalText(std::string(kJournalHeader) + "\n" + FormatWriteLine(record), L"x", false,
                     again);
    if (again.records.size() != 1 || !again.damage.empty() || !again.records[0].SameWrite(record)) {
      std::abort();
    }
    if (record.offset != SlotBlockOffset) std::abort();
  }

  const std::string path = contents.records.empty() ? "" : contents.records.back().path;
  const FileIdentity identity = contents.records.empty() ? FileIdentity{} : contents.records.back().identity;
  const GameFileNow file{{{path}, identity, path}, now};
  auto plan = PlanUndo(contents.records, file);
  const bool available = UndoAvailable(contents.records, file);
  if (plan) {
    // Undo writes only bytes of a record read whole, and only over what that record wrote.
    if (plan->expect != now || plan->basis.wrote != now || plan->write != plan->basis.found) {
      std::abort();
    }
    if (!available) std::abort();
  }
  if (FileHistory(contents.records, file.file).size() > contents.records.size()) std::abort();
  // A restore writes only what a record of this file found, over what the file holds now.
  const auto history = HistoryOfFile(contents, file.file);
  if (history.size() > contents.records.size()) std::abort();
  for (const HistoryEntry& entry : history) {
    auto restore = PlanRestore(contents.records, file, entry.record.id);
    if (restore && (restore->write != entry.record.found || restore->expect != now)) std::abort();
  }

  // Any bytes as a path survive the journal's escaping.
  std::string back;
  if (!UnescapeJournalPath(EscapeJournalPath(text), back) || back != text) std::abort();
  return 0;
}
