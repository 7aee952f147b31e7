// The journal of slot writes as text: one line for each write, appended and flushed before the
// game file is written, and one "done" line once the write was read back. A person can read it;
// the program reads it without trusting it (a damaged line is skipped and named, never guessed).
//
//   # Brindlemark journal of slot writes, format 1
//   write id=5f3a9c0d11e2a4b7 time=2025-01-14T10:15:02.123Z volume=2049 index=1311742
//         size=18507804 offset=18507796 found=640079004701c000 wrote=e60479004701c000
//         path="/home/p/pes2012.exe"                                  (one line in the file)
//   done id=5f3a9c0d11e2a4b7 time=2025-01-14T10:15:02.140Z
//
// "found" is the 8 slot bytes the write replaced, "wrote" the 8 it put there, both as hex in
// file order; an undo is journaled as an "undo" line of the same form. The path is the last
// field, quoted and escaped (journal/journal_path_text.h), so no path can forge a record.
//
// What made a record is a note right after it, in the same append:
//   # made id=5f3a9c0d11e2a4b7 by=editor as=restore
// "by" is "editor" or "tool", "as" is "change", "undo" or "restore" (a restore is a write line:
// it puts back what an earlier record found). The note is a comment, so versions that know no
// notes read the journal as before: they skip it and take the record for the write or undo it
// is. A journal of theirs has no notes; its records are of an unknown maker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "basics/first_places.h"
#include "slots/file_identity.h"
#include "journal/journal_path_text.h"
#include "slots/slot_block.h"

namespace brindlemark {

inline constexpr std::string_view kJournalHeader = "# Brindlemark journal of slot writes, format 1";
inline constexpr std::string_view kJournalHeaderPrefix = "# Brindlemark journal of slot writes, format ";
// What the file says of itself to a person opening it, after the header.
inline constexpr std::string_view kJournalExplanation =
    "# A \"write\" or \"undo\" line is flushed before the game file is written; \"done\" follows "
    "its read-back. Bytes are in file order, as hex.";

// A line longer than this is not one of ours (the longest path of either platform, escaped,
// fits with room to spare); the reader skips it without keeping it.
inline constexpr std::size_t kJournalLineLimit = 256 * 1024;

// Damaged lines named one by one in each file; the rest are counted in one more entry.
inline constexpr std::size_t kJournalDamageNamed = 100;

struct JournalRecord {
  enum class Kind { kWrite, kUndo };
  Kind kind = Kind::kWrite;
  std::string id;          // 16 hex digits, unique to this record
  std::string time;        // UTC, "2025-01-14T10:15:02.123Z"
  FileIdentity identity;   // of the game file when the bytes were found
  std::uint64_t offset = SlotBlockOffset;
  SlotBytes found{};       // the slot bytes before the write
  SlotBytes wrote{};       // the slot bytes the write put there
  std::string path;        // the file's path as a new record holds it (journal/game_file_names.h)
  bool complete = false;   // a "done" line followed: the write was read back
  std::string completedTime;
  // What made it, from its "made" note: none in a journal of an earlier version.
  enum class Maker { kUnknown, kEditor, kTool };
  Maker maker = Maker::kUnknown;
  bool restore = false;    // a write that put back what an earlier record found
  std::size_t line = 0;    // where the record's line is in its file, for messages (from 1)
  std::wstring file;       // which journal file it was read from ("journal.txt")

  // Everything a write line says (not where it was read from or whether it was completed).
  bool SameWrite(const JournalRecord& other) const;
};

// One line that was skipped: where it is and what is wrong with it. `line` 0 means the file as
// a whole (another version, read only in part).
struct JournalDamage {
  std::wstring file;
  std::size_t line = 0;
  std::wstring what;
  bool countOnly = false;  // only counts further damaged lines, which skippedLines holds too

  std::wstring Text() const;  // "journal.txt line 7: its "found" field is not 16 hex digits"
};

struct JournalContents {
  std::vector<JournalRecord> records;  // oldest first, each read whole
  std::vector<JournalDamage> damage;   // what was skipped, in reading order
  // A file was longer than the journal ever grows, so only its start and its end were read.
  bool readInPart = false;
  // Lines skipped as damaged, each counted once (the damage names the first of them).
  std::size_t skippedLines = 0;
  // No record can have been dropped: the journal never set records aside (there is no
  // journal-old.txt) and it was read whole. Set by SlotJournal::Read.
  bool fromTheStart = false;
};

// The write line for a record, ending in "\n"; its `complete`, `line` and `file` are not part of
// it (completion is a line of its own).
std::string FormatWriteLine(const JournalRecord& record);
std::string FormatDoneLine(std::string_view id, std::string_view time);
// The "made" note of a record, ending in "\n"; empty for an unknown maker.
std::string FormatMadeLine(const JournalRecord& record);

// Reads one journal file's text into `into`: records are added, a "done" line completes the
// record it names (also one read from an earlier file, so several files read in order form one
// journal), and every line that does not hold is added to `into.damage`. `fileName` names the
// file in records and damage. With `fromMiddle` the text starts inside the file: its first line
// (a part of a line) is dropped and no header is expected. A record already read (the same id and
// the same write) is not added twice.
void ParseJournalText(std::string_view text, std::wstring_view fileName, bool fromMiddle,
                      JournalContents& into);

// ParseJournalText for journal files read as they grow: each file's text given in parts, whole
// lines first (Lines), then what ends it (End: a line cut short, and how many damaged lines
// were only counted). A file's text given in any parts reads as ParseJournalText reads it whole,
// and Lines after End goes on as if End had not been: End's damage is taken back first, so a file
// read again after an append gives what a read of all of it gives. Several files in order form
// one journal, as several calls of ParseJournalText do.
class JournalParser {
 public:
  explicit JournalParser(JournalContents& into);  // `into` outlives the parser and stays its own

  // The next file: `fromMiddle` as ParseJournalText's.
  void BeginFile(std::wstring_view fileName, bool fromMiddle);
  // Text that goes on from what this file gave before, whole lines up to its last line end: what
  // is after that is left for a later call (the bytes taken are returned). The file's first
  // whole line decides whether it begins with this format's header.
  std::size_t Lines(std::string_view text);
  // The file's end: `rest` holds no line end.
  void End(std::string_view rest);
  // Whether the file began with this format's header (so that what it holds was read).
  bool Ours() const { return !refused_; }

 private:
  void Damaged(std::size_t line, std::wstring what);
  void LookAtHeader(std::string_view text);
  void Line(std::string_view line);
  void TakeBackEnd();

  JournalContents* into_;
  FirstPlaces byId_;  // each record's index by its id
  std::wstring file_;
  bool fromMiddle_ = false;
  bool started_ = false;   // the file's first text was seen (its header looked at)
  bool refused_ = false;   // its header is not ours: nothing of it is read
  bool skipping_ = false;  // from the middle: its first line, not whole, is still being dropped
  std::size_t lineNumber_ = 0;
  std::size_t named_ = 0;    // damaged lines named, up to kJournalDamageNamed
  std::size_t unnamed_ = 0;  // and only counted past that
  // What End added (its count of damage entries), and the state it found, which the next
  // Lines or End goes back to.
  struct EndState {
    std::size_t damage = 0;
    std::size_t lineNumber = 0;
    std::size_t named = 0;
    std::size_t unnamed = 0;
    std::size_t skippedLines = 0;
    bool started = false;
    bool refused = false;
    bool skipping = false;
  };
  std::optional<EndState> ended_;
};

// Whether `text` starts with this format's header line; for a header of another format, the
// format's words ("format 2") go into `otherFormat`.
bool HasJournalHeader(std::string_view text, std::string* otherFormat = nullptr);

// "2025-01-14T10:15:02.123Z" for milliseconds since 1970 (UTC).
std::string JournalTimeText(std::int64_t millisecondsSinceEpoch);
// Back: the milliseconds since 1970 of a record's time, or none for a text of another shape.
std::optional<std::int64_t> JournalTimeMilliseconds(std::string_view text);

}  // namespace brindlemark
