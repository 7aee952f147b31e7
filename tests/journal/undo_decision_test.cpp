// What "Undo Save" does, from the journal's records and the file as it is now: the newest record
// that matters decides, an undo is itself a record (so a second undo redoes), an unconfirmed
// write is used only when the file shows whether it landed, and a changed or replaced file is
// refused with the reason.
#include <gtest/gtest.h>

#include "journal/undo_decision.h"

namespace brindlemark {
namespace {

const SlotBytes kA = EncodeSlotBlock({{100, 121, 327, 192}});
const SlotBytes kB = EncodeSlotBlock({{1254, 121, 327, 192}});
const SlotBytes kC = EncodeSlotBlock({{1254, 1263, 327, 192}});
const SlotBytes kD = EncodeSlotBlock({{7, 7, 7, 7}});
const FileIdentity kFile{2049, 1311742, 18508288};
const FileIdentity kOtherFile{2049, 1311999, 18508288};
constexpr char kPath[] = "/games/pes2012.exe";
constexpr char kOtherPath[] = "/games/other.exe";
constexpr auto kWrite = JournalRecord::Kind::kWrite;

struct Write {
  SlotBytes found, wrote;
  bool complete = true;
  const char* path = kPath;
  JournalRecord::Kind kind = JournalRecord::Kind::kWrite;
  FileIdentity identity = kFile;
};

GameFileNow Now(const FileIdentity& identity, const SlotBytes& bytes) {
  return {{{kPath}, identity, kPath}, bytes};
}

std::vector<JournalRecord> Records(std::initializer_list<Write> writes) {
  std::vector<JournalRecord> records;
  for (const Write& write : writes) {
    JournalRecord record;
    record.kind = write.kind;
    record.id = std::to_string(1000000000000000 + records.size());
    record.identity = write.identity;
    record.found = write.found;
    record.wrote = write.wrote;
    record.complete = write.complete;
    record.path = write.path;
    records.push_back(record);
  }
  return records;
}

TEST(PlanUndo, TheNewestRecordThatMattersDecides) {
  using Kind = UndoRefusal::Kind;
  constexpr auto kUndo = JournalRecord::Kind::kUndo;
  FileIdentity replaced = kFile;
  replaced.index = 99;
  FileIdentity regrown = kFile;
  regrown.size = 20000000;
  // The same file as the other world (or another of Wine's drive letters) numbers its volume.
  FileIdentity otherWorld = kFile;
  otherWorld.volume = 1509949440;
  struct Case {
    const char* what;
    std::vector<JournalRecord> records;
    SlotBytes now;
    FileIdentity identity = kFile;
    std::optional<SlotBytes> writes;  // or refused with `refusal`
    Kind refusal = Kind::kNoRecord;
    bool available = false;  // Menu "Undo Save"
  };
  const Case cases[] = {
      {"an empty journal", {}, kA, kFile, {}, Kind::kNoRecord, false},
      {"only another file's saves", Records({{kA, kB, true, kOtherPath, kWrite, kOtherFile}}), kB, kFile, {},
       Kind::kNoRecord, false},
      {"a save: undo writes what it found", Records({{kA, kB}}), kB, kFile, kA, {}, true},
      {"another program changed the slots since", Records({{kA, kB}}), kC, kFile, {},
       Kind::kBytesChanged, false},
      {"another file renamed over the path", Records({{kA, kB}}), kB, replaced, {},
       Kind::kNotSameFile, true},
      {"the file's length changed", Records({{kA, kB}}), kB, regrown, {}, Kind::kNotSameFile, true},
      {"after an undo: a second undo redoes", Records({{kA, kB}, {kB, kA, true, kPath, kUndo}}), kA,
       kFile, kB, {}, true},
      {"a third undo undoes again",
       Records({{kA, kB}, {kB, kA, true, kPath, kUndo}, {kA, kB, true, kPath, kUndo}}), kB, kFile,
       kA, {}, true},
      {"a save that changed nothing does not hide the one before", Records({{kA, kB}, {kB, kB}}),
       kB, kFile, kA, {}, true},
      {"unconfirmed, and the file holds its new bytes: it landed", Records({{kA, kB}, {kB, kC, false}}),
       kC, kFile, kB, {}, true},
      {"unconfirmed, and the file holds its old bytes: it never landed",
       Records({{kA, kB}, {kB, kC, false}}), kB, kFile, kA, {}, true},
      {"unconfirmed, and the file holds neither", Records({{kA, kB}, {kB, kC, false}}), kD, kFile,
       {}, Kind::kBytesChanged, false},
      {"only an unconfirmed write that never landed", Records({{kA, kB, false}}), kA, kFile, {},
       Kind::kNoRecord, false},
      {"an older save is never reached past a newer one",
       Records({{kA, kB}, {kC, kD}}), kB, kFile, {}, Kind::kBytesChanged, false},
      {"records of other files between do not count",
       Records({{kA, kB}, {kD, kC, true, kOtherPath, kWrite, kOtherFile}}), kB, kFile, kA, {}, true},
      {"a save under another name of the same file (renamed, linked, another spelling)",
       Records({{kA, kB, true, "C:\\GAMES\\PES2012.EXE"}}), kB, kFile, kA, {}, true},
      {"a save by name from the other world, whose volume numbers differ",
       Records({{kA, kB}}), kB, otherWorld, kA, {}, true},
      {"the newest of both worlds decides",
       Records({{kA, kB}, {kB, kC, true, kPath, kWrite, otherWorld}}), kC,
       kFile, kB, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto plan = PlanUndo(c.records, Now(c.identity, c.now));
    if (c.writes) {
      ASSERT_TRUE(plan) << "refused, kind " << static_cast<int>(plan.error().kind);
      EXPECT_EQ(plan->write, *c.writes);
      EXPECT_EQ(plan->expect, c.now) << "undo must find what the record wrote";
      EXPECT_EQ(plan->basis.wrote, c.now);
    } else {
      ASSERT_FALSE(plan);
      EXPECT_EQ(plan.error().kind, c.refusal);
    }
    EXPECT_EQ(UndoAvailable(c.records, Now(c.identity, c.now)), c.available);
  }
}

// The refusal carries the record it is about, so the message can say what was written.
TEST(PlanUndo, RefusalNamesItsRecord) {
  const auto records = Records({{kA, kB}, {kB, kC}});
  auto plan = PlanUndo(records, Now(kFile, kD));
  ASSERT_FALSE(plan);
  EXPECT_EQ(plan.error().basis.id, records[1].id);
  EXPECT_EQ(plan.error().basis.wrote, kC);
}

// A restore puts back what the chosen record found, after the same checks as an undo (the file
// holds what its newest change wrote, and it is the file the records were made to), and only
// for a record of this file; the file holding those slots already writes nothing.
TEST(PlanRestore, TheChosenRecordsFoundSlotsOverTheNewestRecordsWritten) {
  using Kind = UndoRefusal::Kind;
  FileIdentity replaced = kFile;
  replaced.index = 99;
  const auto three = Records({{kA, kB}, {kB, kC}, {kC, kD}});
  struct Case {
    const char* what;
    std::vector<JournalRecord> records;
    size_t chosen;  // its index in records, or past them for an id no record has
    SlotBytes now;
    FileIdentity identity = kFile;
    std::optional<SlotBytes> writes;
    Kind refusal = Kind::kNoRecord;
  };
  const Case cases[] = {
      {"the middle of three", three, 1, kD, kFile, kB},
      {"the oldest: the original values", three, 0, kD, kFile, kA},
      {"the newest: as an undo", three, 2, kD, kFile, kC},
      {"no such record", three, 9, kD, kFile, {}, Kind::kNoSuchRecord},
      {"another file's record",
       Records({{kA, kB}, {kD, kC, true, kOtherPath, kWrite, kOtherFile}}), 1, kB, kFile, {},
       Kind::kNotOfThisFile},
      {"another program changed the slots since", three, 0, kB, kFile, {}, Kind::kBytesChanged},
      {"another file put at the path", three, 0, kD, replaced, {}, Kind::kNotSameFile},
      {"the newest never confirmed, the file holds neither", Records({{kA, kB}, {kB, kC, false}}),
       0, kD, kFile, {}, Kind::kBytesChanged},
      {"a record of no change", Records({{kA, kA}}), 0, kA, kFile, kA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string id = c.chosen < c.records.size() ? c.records[c.chosen].id : "ffffffffffffffff";
    auto plan = PlanRestore(c.records, Now(c.identity, c.now), id);
    if (c.writes) {
      ASSERT_TRUE(plan) << "refused, kind " << static_cast<int>(plan.error().kind);
      EXPECT_EQ(plan->write, *c.writes);
      EXPECT_EQ(plan->expect, c.now);
      EXPECT_EQ(plan->basis.id, id);
    } else {
      ASSERT_FALSE(plan);
      EXPECT_EQ(plan.error().kind, c.refusal);
    }
  }
}

// The file's history: its records newest first with their roles; a record of another file that
// stood at the path is not shown. The oldest holds the original values only while the journal
// holds all it ever recorded (nothing set aside, no line skipped).
TEST(HistoryOfFile, TheFilesOwnRecordsAndTheOriginalValues) {
  FileIdentity before = kFile;
  before.index = 77;  // the file that stood at the path before
  JournalContents contents;
  contents.records = Records({{kD, kA, true, kPath, kWrite, before},
                              {kA, kB},
                              {kD, kC, true, kOtherPath, kWrite, kOtherFile},
                              {kB, kA, true, kPath, JournalRecord::Kind::kUndo}});
  contents.fromTheStart = true;
  auto history = HistoryOfFile(contents, Now(kFile, kA).file);
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].record.id, contents.records[3].id);
  EXPECT_EQ(history[0].role, RecordRole::kUndo);
  EXPECT_FALSE(history[0].original);
  EXPECT_EQ(history[1].record.id, contents.records[1].id);
  EXPECT_TRUE(history[1].original);

  contents.damage = {{L"journal.txt", 3, L"is cut short"}};
  EXPECT_FALSE(HistoryOfFile(contents, Now(kFile, kA).file).back().original) << "a line skipped";
  contents.damage.clear();
  contents.fromTheStart = false;
  EXPECT_FALSE(HistoryOfFile(contents, Now(kFile, kA).file).back().original) << "records set aside";
}

TEST(FileHistory, TheFilesRecordsNewestFirst) {
  const auto records = Records({{kA, kB}, {kD, kC, true, kOtherPath, kWrite, kOtherFile}, {kB, kC, false}});
  const auto history = FileHistory(records, Now(kFile, kA).file);
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].id, records[2].id);
  EXPECT_FALSE(history[0].complete);
  EXPECT_EQ(history[1].id, records[0].id);
  EXPECT_TRUE(FileHistory(records, {{"/games/none.exe"}, {}, ""}).empty());
}

// Which undo is a redo, from the records alone: an undo of an undo redoes, an undo of a redo
// undoes again, a new write starts over; an undo whose record undone is gone (the journal's
// older file rotated away) counts as an undo. What the next undo would be follows the same rule.
TEST(RecordRoles, AnUndoOfAnUndoIsARedo) {
  using R = RecordRole;
  constexpr auto kUndo = JournalRecord::Kind::kUndo;
  struct Case {
    const char* what;
    std::vector<JournalRecord> records;
    std::vector<R> roles;
    SlotBytes now;
    std::optional<R> next;
  };
  const Case cases[] = {
      {"a save", Records({{kA, kB}}), {R::kWrite}, kB, R::kUndo},
      {"a save, undone", Records({{kA, kB}, {kB, kA, true, kPath, kUndo}}), {R::kWrite, R::kUndo},
       kA, R::kRedo},
      {"undone and redone",
       Records({{kA, kB}, {kB, kA, true, kPath, kUndo}, {kA, kB, true, kPath, kUndo}}),
       {R::kWrite, R::kUndo, R::kRedo}, kB, R::kUndo},
      {"undone, redone, undone again",
       Records({{kA, kB},
                {kB, kA, true, kPath, kUndo},
                {kA, kB, true, kPath, kUndo},
                {kB, kA, true, kPath, kUndo}}),
       {R::kWrite, R::kUndo, R::kRedo, R::kUndo}, kA, R::kRedo},
      {"undone, then a new save, then undone",
       Records({{kA, kB}, {kB, kA, true, kPath, kUndo}, {kA, kC}, {kC, kA, true, kPath, kUndo}}),
       {R::kWrite, R::kUndo, R::kWrite, R::kUndo}, kA, R::kRedo},
      {"another file's records between",
       Records({{kA, kB}, {kD, kC, true, kOtherPath, kWrite, kOtherFile}, {kB, kA, true, kPath, kUndo},
                {kC, kD, true, kOtherPath, kUndo, kOtherFile}, {kA, kB, true, kPath, kUndo}}),
       {R::kWrite, R::kWrite, R::kUndo, R::kUndo, R::kRedo}, kB, R::kUndo},
      {"the record undone is gone", Records({{kB, kA, true, kPath, kUndo}}), {R::kUndo}, kA,
       R::kRedo},
      {"the file changed since: nothing to undo", Records({{kA, kB}, {kB, kA, true, kPath, kUndo}}),
       {R::kWrite, R::kUndo}, kD, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RecordRoles(c.records), c.roles);
    EXPECT_EQ(NextUndoRole(c.records, Now(kFile, c.now)), c.next);
  }
  // The history's roles, newest first, for the file's records only.
  const auto records = Records({{kA, kB}, {kD, kC, true, kOtherPath, kWrite, kOtherFile}, {kB, kA, true, kPath, kUndo}});
  EXPECT_EQ(FileHistoryRoles(records, Now(kFile, {}).file), (std::vector<R>{R::kUndo, R::kWrite}));
}

// A record is the file's by one of its names or by its identity (volume and index), never by a
// name that merely looks alike nor by an index on another volume.
TEST(RecordOfFile, ByNameOrByIdentity) {
  JournalRecord record = Records({{kA, kB}})[0];
  const JournalFileNames file{{"/games/pes2012.exe", "/mnt/w/pes2012.exe"}, kFile, kPath};
  struct Case {
    const char* what;
    const char* path;
    FileIdentity identity;
    bool is;
  };
  const Case cases[] = {
      {"its key", kPath, {1, 2, 3}, true},
      {"another name it has now", "/mnt/w/pes2012.exe", {1, 2, 3}, true},
      {"its identity under a name it no longer has", "/old/name.exe", kFile, true},
      {"another letter case is no name of it", "/games/PES2012.exe", {1, 2, 3}, false},
      {"its index on another volume", "/other/pes2012.exe", {9, kFile.index, kFile.size}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    record.path = c.path;
    record.identity = c.identity;
    EXPECT_EQ(RecordOfFile(record, file), c.is);
  }
  // A file that could not be looked at (index 0) is found by name only.
  record.path = "/old/name.exe";
  record.identity = {};
  EXPECT_FALSE(RecordOfFile(record, {{kPath}, {}, kPath}));
}

}  // namespace
}  // namespace brindlemark
