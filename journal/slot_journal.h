// The write-ahead journal of slot writes, shared by the editor's Save and the tool's `set` and
// `undo`: before the game file is written, one record (what was found, what will be written, which
// file) is appended and flushed; after the read-back it is marked complete. The text format is in
// journal/journal_format.h, what undo does with the records in journal/undo_decision.h.
//
// Where: journal.txt in the folder DefaultJournalFolder names (journal/journal_file.h), created on
// first use, and used only while it is private (journal/journal_folder.h). Bounded: when
// journal.txt would grow past JournalLimits::rotateBytes (1 MiB, about 5,000 Saves of a file
// with a short path), what the reader reads of it is set aside as journal-old.txt (written whole
// under another name, then renamed over the one before) and a new journal.txt starts; so the
// newest 1 to 2 MiB of records are kept. Reading never takes more than JournalLimits::readBytes
// of either file (a longer one: its first and last halves of that, whole lines) and names what it
// skipped.
//
// The journal owns only what it made: a file at either name whose first line is no header of
// this journal (of any version), a link, a folder or a FIFO is left as it is, and the write goes
// ahead unjournaled with the reason ("journal.txt in "..." is not a Brindlemark journal; it was
// left alone").
//
// Failures come back as explicit results with the system's reason; the caller's write goes on
// without them and says that this change cannot be undone, and why.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <memory>
#include <span>
#include <string>

#include "basics/expected.h"
#include "slots/file_identity.h"
#include "slots/game_path.h"
#include "journal/journal_file.h"
#include "journal/journal_format.h"
#include "slots/slot_block.h"
#include "slots/system_file.h"
#include "journal/undo_decision.h"

namespace brindlemark {

class JournalFile;
class SlotJournal;

// What a program that reads the journal again and again keeps of it between reads (the editor,
// at each Open, Save and Undo Save): the records as read, and which files they were read from
// and how far. A read with it (SlotJournal::Read) gives what a whole read gives, reading only
// what was appended to journal.txt since: journal-old.txt is only looked at (JournalFileStamp),
// not opened. It reads both files whole again when journal.txt is another file than the one
// read before (put in its place), shorter than what was read of it or no longer holding the last
// bytes read (started afresh by a rotation), when journal-old.txt's stamp changed (another file
// renamed over it by a rotation, written, removed), and when what was read was not all of a
// journal of this format (a file read only in part, not begun with this format's header, or not
// readable).
class KeptJournal {
 public:
  KeptJournal() = default;
  KeptJournal(const KeptJournal&) = delete;  // its parser reads into its own contents
  KeptJournal& operator=(const KeptJournal&) = delete;

  const JournalContents& Contents() const { return contents_; }

 private:
  friend class SlotJournal;
  void Forget();

  GamePath folder_;
  JournalContents contents_;
  std::optional<JournalParser> parser_;
  bool goesOn_ = false;               // journal.txt was read whole, and its reading can go on
  std::optional<JournalFileStamp> older_;  // journal-old.txt as read; none: missing
  FileIdentity current_;               // journal.txt as read
  std::uint64_t currentTaken_ = 0;     // how far its whole lines were read
  std::string currentTail_;            // the last bytes of those, to see that they are still there
};

// What could not be done with the journal, in words ("Cannot create the journal's folder
// "/home/p/.local/state/brindlemark": Permission denied. (error 13)"): it completes the sentence
// "This change cannot be undone, because ...".
struct JournalFailure {
  std::wstring message;
  unsigned long systemCode = 0;  // 0 when no system call failed
};

struct JournalLimits {
  std::uint64_t rotateBytes = 1024 * 1024;
  std::uint64_t readBytes = 4 * 1024 * 1024;
  std::chrono::milliseconds lockWait{2000};  // another program's append takes a millisecond
};

// What a write is about to do to the game file.
struct JournalWrite {
  JournalRecord::Kind kind = JournalRecord::Kind::kWrite;
  GamePath path;           // as the caller opened it; the journal stores its full path
  FileIdentity identity;   // of the open file
  SlotBytes found{};       // the slot bytes read under the write's lock
  SlotBytes wrote{};       // the slot bytes about to be written
  // What makes it, for its "made" note (none for kUnknown), and whether it is a restore.
  JournalRecord::Maker maker = JournalRecord::Maker::kUnknown;
  bool restore = false;
};

// Names the record an append made, for marking it complete. It keeps the journal file that
// holds the record open (its lock let go), so that marking the record complete needs neither
// another open nor another read of the journal while no other program has changed it since.
struct JournalTicket {
  std::string id;
  std::shared_ptr<const JournalFile> file;
  std::uint64_t end = 0;  // the file's length with the record in it
};

class SlotJournal {
 public:
  explicit SlotJournal(GamePath folder, JournalLimits limits = {});
  // The journal in DefaultJournalFolder.
  static Expected<SlotJournal, JournalFailure> AtDefaultFolder(JournalLimits limits = {});

  const GamePath& Folder() const { return folder_; }
  GamePath CurrentFile() const;  // journal.txt
  GamePath OlderFile() const;    // journal-old.txt

  // Appends the write's record (creating the folder and the file when missing) in one write and
  // flushes it to the disk before returning. Call it with the game file locked, after reading
  // the bytes found and before writing.
  // `waiting` (here and below): the command's waits for locks, which the journal's count in.
  Expected<JournalTicket, JournalFailure> Append(const JournalWrite& write,
                                                 const LockWaiting& waiting = {}) const;
  // Marks the record complete: call it after the written bytes were read back. Not flushed: a
  // crash that loses it leaves a record that is not complete, which undo treats with care.
  Expected<void, JournalFailure> MarkComplete(const JournalTicket& ticket,
                                              const LockWaiting& waiting = {}) const;

  // Both files, older first. A missing journal is an empty one; what does not hold is skipped
  // and named in the contents' damage.
  Expected<JournalContents, JournalFailure> Read(const LockWaiting& waiting = {}) const;
  // The same, going on from what `kept` read before (KeptJournal): its contents, which live
  // until the next read with it.
  Expected<const JournalContents*, JournalFailure> Read(KeptJournal& kept,
                                                        const LockWaiting& waiting = {}) const;

 private:
  // `kept`: where an append that keeps its file open (Append's ticket) leaves it and its end.
  Expected<void, JournalFailure> AppendText(const std::string& text, bool flush,
                                            const LockWaiting& waiting,
                                            JournalTicket* kept = nullptr) const;
  // Replaces journal-old.txt (only one of ours) with what the reader reads of `current`.
  Expected<void, JournalFailure> SetAside(const JournalFile& current, std::uint64_t length,
                                          const LockWaiting& waiting) const;

  GamePath folder_;
  JournalLimits limits_;
};

// A game file's path as a new record holds it (journal/game_file_names.h).
Expected<std::string, JournalFailure> JournalPathOf(const GamePath& path);
// The file's names as records may hold them, with the paths of `records` that the system
// resolves to it now, and its identity now: what a caller finds the file's records by.
Expected<JournalFileNames, JournalFailure> JournalNamesOf(const GamePath& path,
                                                         std::span<const JournalRecord> records);
// A full path as records hold it: its bytes on POSIX, its WTF-8 on Windows.
std::string JournalPathText(const GamePath& fullPath);
// A record's path for messages.
std::wstring JournalPathForDisplay(const std::string& pathText);

}  // namespace brindlemark
