// The journal of slot writes: its text keeps every field and every path byte exactly and cannot
// be forged by a path; a journal on disk is appended, completed and read back in both worlds; a
// damaged, cut, huge or foreign journal is read without trusting it; two writers at once lose
// nothing; it stays bounded; and a journal that cannot be made says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "journal/game_file_names.h"
#include "journal/journal_file.h"
#include "journal/journaled_change.h"
#include "journal/slot_journal.h"
#include "journal/undo_decision.h"
#include "tests/journal/journal_folder.h"
#include "tests/portable/game_program.h"
#include "tests/portable/test_files.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace brindlemark {
namespace {

namespace fs = std::filesystem;
using test::Narrow;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

bool Contains(const std::wstring& text, const std::wstring& part) {
  return text.find(part) != std::wstring::npos;
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

SlotBytes Slots(const SlotBlock& block) { return EncodeSlotBlock(block); }

JournalRecord Record(std::string id, std::string path) {
  JournalRecord record;
  record.id = std::move(id);
  record.time = "2025-01-14T10:15:02.123Z";
  record.identity = {2049, 1311742, 18508288};
  record.found = Slots({{100, 121, 327, 192}});
  record.wrote = Slots({{1254, 121, 327, -1}});
  record.path = std::move(path);
  return record;
}

std::string Journal(std::initializer_list<std::string> lines) {
  std::string text = std::string(kJournalHeader) + "\n";
  for (const std::string& line : lines) text += line;
  return text;
}

JournalContents Parse(std::string_view text) {
  JournalContents contents;
  ParseJournalText(text, L"journal.txt", false, contents);
  return contents;
}

std::string Damage(const JournalContents& contents) {
  std::string all;
  for (const JournalDamage& damage : contents.damage) all += Narrow(damage.Text()) + "\n";
  return all;
}

// Whether two readings hold the same: every record, where it was read and whether it was
// completed, and every damage entry, in order.
::testing::AssertionResult SameContents(const JournalContents& a, const JournalContents& b) {
  if (a.readInPart != b.readInPart) return ::testing::AssertionFailure() << "read in part or not";
  if (a.fromTheStart != b.fromTheStart) return ::testing::AssertionFailure() << "from the start";
  if (a.skippedLines != b.skippedLines) {
    return ::testing::AssertionFailure() << a.skippedLines << " lines skipped against "
                                         << b.skippedLines;
  }
  if (a.records.size() != b.records.size()) {
    return ::testing::AssertionFailure() << a.records.size() << " records against "
                                         << b.records.size();
  }
  for (std::size_t i = 0; i < a.records.size(); ++i) {
    const JournalRecord& r = a.records[i];
    const JournalRecord& s = b.records[i];
    if (!r.SameWrite(s) || r.complete != s.complete || r.completedTime != s.completedTime ||
        r.line != s.line || r.file != s.file || r.maker != s.maker || r.restore != s.restore) {
      return ::testing::AssertionFailure() << "record " << i << " differs: " << FormatWriteLine(r)
                                           << " line " << r.line << " against "
                                           << FormatWriteLine(s) << " line " << s.line;
    }
  }
  if (Damage(a) != Damage(b)) {
    return ::testing::AssertionFailure() << Damage(a) << "against\n" << Damage(b);
  }
  return ::testing::AssertionSuccess();
}

// A file's text read as a file that grows is read: at each of `lengths` (then at its whole
// length) what has come since is given, and the end of what there is then.
JournalContents ReadAsItGrows(std::string_view text, std::vector<std::size_t> lengths,
                              JournalContents contents = {}) {
  JournalParser parser(contents);
  parser.BeginFile(L"journal.txt", false);
  lengths.push_back(text.size());
  std::size_t taken = 0;
  for (std::size_t length : lengths) {
    const std::string_view seen = text.substr(taken, length - taken);
    const std::size_t now = parser.Lines(seen);
    parser.End(seen.substr(now));
    taken += now;
  }
  return contents;
}

// A path can hold any byte but NUL: every one comes back exactly, the line stays one line, and
// nothing that ends a line or turns text around on a screen is written as it is.
TEST(JournalFormat, EveryPathByteComesBackAndNoneForgesARecord) {
  const std::string cases[] = {
      "/home/p/pes2012.exe",
      "/games/a \"quoted\" name\\with\\backslashes.exe",
      "/tmp/x\nwrite id=0000000000000000 forged\n",
      "/tmp/cr\rtab\tesc\x1b" "del\x7f.exe",
      "/tmp/\xff\xfe not UTF-8 \xc0\xaf \xed\xa0\x80 surrogate",
      "/tmp/exe.\xe2\x80\xae" "txt",                // right-to-left override
      "/tmp/line\xe2\x80\xa8" "separator\xc2\x85nel",  // U+2028 and NEL
      "C:\\Spiele\\Fu\xc3\x9f" "ball \xe8\xb6\xb3\xe7\x90\x83\\pes2012.exe",  // kept readable
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    const std::string line = FormatWriteLine(Record("5f3a9c0d11e2a4b7", path));
    ASSERT_EQ(line.find('\n'), line.size() - 1);
    for (char c : line.substr(0, line.size() - 1)) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "raw control byte " << int{byte};
    }
    EXPECT_EQ(line.find("\xe2\x80\xae"), std::string::npos);
    EXPECT_EQ(line.find("\xe2\x80\xa8"), std::string::npos);
    const JournalContents read = Parse(Journal({line}));
    ASSERT_EQ(read.records.size(), 1u) << Damage(read);
    EXPECT_TRUE(read.damage.empty()) << Damage(read);
    EXPECT_TRUE(read.records[0].SameWrite(Record("5f3a9c0d11e2a4b7", path)));
    EXPECT_EQ(read.records[0].path, path);
  }
  // Readable where it can be: letters of any script stay letters.
  EXPECT_EQ(EscapeJournalPath("C:\\Fu\xc3\x9f" "ball\\\"x\""), "C:\\\\Fu\xc3\x9f" "ball\\\\\\\"x\\\"");
}

// Windows names are UTF-16 and may hold unpaired surrogates; the journal keeps them all.
TEST(JournalFormat, WindowsNamesSurviveAsWtf8) {
  const std::u16string cases[] = {
      u"C:\\games\\pes2012.exe",
      u"C:\\Fu\u00dfball\\\u8db3\u7403.exe",
      u"C:\\\U0001F3C6\\cup.exe",                    // a pair
      std::u16string(u"C:\\lone-") + char16_t(0xD800) + u"-high",
      std::u16string(u"C:\\lone-") + char16_t(0xDC00),
      std::u16string(u"C:\\reversed-") + char16_t(0xDC00) + char16_t(0xD800),
  };
  for (const std::u16string& name : cases) {
    const std::string stored = Wtf8FromUtf16(name);
    EXPECT_EQ(Utf16FromWtf8(stored), name);
    std::string back;
    ASSERT_TRUE(UnescapeJournalPath(EscapeJournalPath(stored), back));
    EXPECT_EQ(back, stored);
  }
  EXPECT_EQ(Utf16FromWtf8("a\xff" "b\xe2\x82"), u"a\uFFFDb\uFFFD\uFFFD");
}

TEST(JournalFormat, TimesInUtc) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {-1, "1969-12-31T23:59:59.999Z"},
      {951782400000, "2000-02-29T00:00:00.000Z"},
      {1736849702123, "2025-01-14T10:15:02.123Z"},
      {4107542400000, "2100-03-01T00:00:00.000Z"},
  };
  for (const auto& [milliseconds, text] : cases) {
    EXPECT_EQ(JournalTimeText(milliseconds), text);
    EXPECT_EQ(JournalTimeMilliseconds(text), milliseconds) << text;
  }
  for (const char* other : {"2025-01-14T10:15:02.123", "2025-13-14T10:15:02.123Z",
                            "2025-01-14T24:15:02.123Z", "2025-01-14 10:15:02.123Z", ""}) {
    EXPECT_EQ(JournalTimeMilliseconds(other), std::nullopt) << other;
  }
}

// A journal is outside input: each line that does not hold is skipped and named by its line,
// the rest is read, and nothing from a damaged line becomes a record.
TEST(JournalFormat, DamagedLinesAreSkippedAndNamed) {
  const std::string good = FormatWriteLine(Record("1111111111111111", "/g.exe"));
  const std::string done = FormatDoneLine("1111111111111111", "2025-01-14T10:15:03.000Z");
  const std::string other = FormatWriteLine(Record("2222222222222222", "/h.exe"));
  const std::string made = "# made id=1111111111111111 by=editor as=change\n";
  const auto replaced = [](std::string line, std::string_view from, std::string_view to) {
    return line.replace(line.find(from), from.size(), to);
  };
  struct Case {
    const char* what;
    std::string text;
    std::size_t records;
    std::vector<std::string> damage;  // a part of each damage text, in order
  };
  const Case cases[] = {
      {"an empty file", "", 0, {}},
      {"only the header", Journal({}), 0, {}},
      {"whole", Journal({good, done, other}), 2, {}},
      {"lines ending in CR LF", replaced(replaced(Journal({good, done}), "\n", "\r\n"), "\"\n", "\"\r\n"),
       1, {}},
      {"the last line cut short", Journal({good, other.substr(0, 90)}), 1,
       {"journal.txt line 3: is cut short"}},
      {"a record a crash cut inside its offset, closed by the next append",
       Journal({other.substr(0, other.find("offset=") + 10) + "\n", good}), 1,
       {"line 2: is a record cut short: it ends before its \"offset\" field is whole"}},
      {"a record a crash cut inside its path",
       Journal({other.substr(0, other.size() - 4) + "\n", good}), 1,
       {"line 2: is a record cut short: it ends before its \"path\" field is whole"}},
      {"bytes that are not a line of ours", Journal({good, std::string("\x01\xff garbage\n"), other}),
       2, {"line 3: is not a line of this journal's format"}},
      {"found with 15 hex digits", Journal({replaced(good, "found=6400", "found=640")}), 0,
       {"line 2: its \"found\" field is missing or is not 16 hex digits"}},
      {"a size that overflows", Journal({replaced(good, "size=18508288", "size=99999999999999999999")}),
       0, {"line 2: its \"size\" field"}},
      {"an offset that is not the slot block's", Journal({replaced(good, "offset=18507796", "offset=0")}),
       0, {"line 2: its offset 0 is not the slot block's"}},
      {"a path with a bad escape", Journal({replaced(good, "/g.exe", "/g\\q.exe")}), 0,
       {"its \"path\" field"}},
      {"a path with text after its quote", Journal({replaced(good, "/g.exe\"", "/g.exe\" x\"")}), 0,
       {"its \"path\" field"}},
      {"a done line for no record", Journal({done}), 0,
       {"line 2: marks as done a write that the journal does not hold"}},
      {"a note of what made a record, and a comment", Journal({good, made, "# my comment\n", done}), 1,
       {}},
      {"a note of another maker", Journal({good, replaced(made, "editor", "script")}), 1,
       {"line 3: is a \"made\" note that is not whole"}},
      {"a note with more after it", Journal({good, replaced(made, "\n", " x\n")}), 1,
       {"line 3: is a \"made\" note that is not whole"}},
      {"a note for no record", Journal({made, good}), 1,
       {"line 2: names the maker of a record that the journal does not hold"}},
      {"an id used twice for other writes", Journal({good, replaced(other, "2222222222222222", "1111111111111111")}),
       1, {"line 3: repeats the id of the record at journal.txt line 2"}},
      {"a line too long to be a record",
       Journal({good, "write " + std::string(kJournalLineLimit, 'x') + "\n", other}), 2,
       {"line 3: is longer than 256 KiB"}},
      {"another version", "# Brindlemark journal of slot writes, format 2\n" + good, 0,
       {"journal.txt: was written by another version of the journal (format 2)"}},
      {"no header", "write this down\n" + good, 0, {"does not begin with the journal's header line"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const JournalContents read = Parse(c.text);
    EXPECT_EQ(read.records.size(), c.records) << Damage(read);
    ASSERT_EQ(read.damage.size(), c.damage.size()) << Damage(read);
    for (std::size_t i = 0; i < c.damage.size(); ++i) {
      EXPECT_NE(Narrow(read.damage[i].Text()).find(c.damage[i]), std::string::npos)
          << Narrow(read.damage[i].Text());
    }
  }
  // A file of broken lines is named line by line only up to a limit, then counted.
  std::string broken = Journal({good});
  for (int i = 0; i < 5000; ++i) broken += "x\n";
  const JournalContents many = Parse(broken);
  EXPECT_EQ(many.records.size(), 1u);
  EXPECT_EQ(many.skippedLines, 5000u);
  ASSERT_EQ(many.damage.size(), kJournalDamageNamed + 1);
  EXPECT_EQ(many.damage.back().Text(),
            L"journal.txt: 4900 more lines that do not hold were skipped as well");

  // A completed record knows it; the one after it does not.
  const JournalContents whole = Parse(Journal({good, done, other}));
  ASSERT_EQ(whole.records.size(), 2u);
  EXPECT_TRUE(whole.records[0].complete);
  EXPECT_EQ(whole.records[0].completedTime, "2025-01-14T10:15:03.000Z");
  EXPECT_FALSE(whole.records[1].complete);
  EXPECT_EQ(whole.records[1].line, 4u);  // the header is line 1
}

// A journal file read as it grows, stopping anywhere (inside a line, at a line's end, inside a
// line cut short that a later append closes), reads as its whole text does: the same records,
// lines, completions and damage, also past the damage named one by one, and a "done" line in
// journal.txt completes a record of journal-old.txt as it does in one reading.
TEST(JournalFormat, ReadAsItGrowsReadsAsWhole) {
  const std::string good = FormatWriteLine(Record("1111111111111111", "/g.exe"));
  const std::string done = FormatDoneLine("1111111111111111", "2025-01-14T10:15:03.000Z");
  const std::string other = FormatWriteLine(Record("2222222222222222", "/h.exe"));
  std::string broken = Journal({good});
  for (int i = 0; i < 150; ++i) broken += "x\n";
  broken += done;
  std::string crlf = Journal({good, done});
  for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) {
    crlf.insert(at, "\r");
  }
  JournalRecord made = Record("2222222222222222", "/h.exe");
  made.maker = JournalRecord::Maker::kEditor;
  const std::string texts[] = {
      "",
      std::string(kJournalHeader),
      Journal({good, done, other, FormatMadeLine(made)}),
      Journal({good, done, other}),
      Journal({good, other.substr(0, 90)}),
      Journal({other.substr(0, 90) + "\n", good, done}),
      crlf,
      Journal({good, "write " + std::string(kJournalLineLimit, 'x') + "\n", other, done}),
      broken,
      "# Brindlemark journal of slot writes, format 2\n" + good,
      "write this down\n" + good,
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 60));
    const JournalContents whole = Parse(text);
    // Every line's end, a byte either side, and the middle of each line.
    std::vector<std::size_t> stops{0};
    for (std::size_t at = text.find('\n'), from = 0; at != std::string::npos;
         from = at + 1, at = text.find('\n', at + 1)) {
      stops.insert(stops.end(), {from + (at - from) / 2, at, at + 1, std::min(at + 2, text.size())});
    }
    for (std::size_t stop : stops) {
      ASSERT_TRUE(SameContents(ReadAsItGrows(text, {stop}), whole)) << "stopped at " << stop;
    }
    for (std::size_t k = 2; k + 2 < stops.size(); k += 3) {
      ASSERT_TRUE(SameContents(ReadAsItGrows(text, {stops[k - 1], stops[k], stops[k + 2]}), whole))
          << "stopped at " << stops[k - 1] << ", " << stops[k] << " and " << stops[k + 2];
    }
  }
  // After journal-old.txt, read whole.
  JournalContents older;
  ParseJournalText(Journal({good}), L"journal-old.txt", false, older);
  const std::string current = Journal({other, done});
  JournalContents both = older;
  ParseJournalText(current, L"journal.txt", false, both);
  ASSERT_TRUE(both.records[0].complete);
  for (std::size_t stop = 0; stop <= current.size(); ++stop) {
    ASSERT_TRUE(SameContents(ReadAsItGrows(current, {stop}, older), both)) << "stopped at " << stop;
  }
}

// What made a record is the note after it: the editor or the tool, and whether it was a restore
// (which only a write can be). A record without a note, as earlier versions write them all, is
// of an unknown maker; a note is a comment line, which every version's reader skips.
TEST(JournalFormat, NotesSayWhatMadeARecord) {
  using Maker = JournalRecord::Maker;
  JournalRecord restore = Record("1111111111111111", "/g.exe");
  restore.maker = Maker::kTool;
  restore.restore = true;
  JournalRecord undo = Record("2222222222222222", "/g.exe");
  undo.kind = JournalRecord::Kind::kUndo;
  undo.maker = Maker::kEditor;
  EXPECT_EQ(FormatMadeLine(restore), "# made id=1111111111111111 by=tool as=restore\n");
  EXPECT_EQ(FormatMadeLine(undo), "# made id=2222222222222222 by=editor as=undo\n");
  EXPECT_EQ(FormatMadeLine(Record("3333333333333333", "/g.exe")), "") << "an unknown maker";
  const std::string forged = "# made id=2222222222222222 by=editor as=restore\n";
  const JournalContents read = Parse(Journal(
      {FormatWriteLine(restore), FormatMadeLine(restore), FormatWriteLine(undo), forged,
       FormatWriteLine(Record("3333333333333333", "/g.exe"))}));
  ASSERT_EQ(read.records.size(), 3u) << Damage(read);
  EXPECT_TRUE(read.damage.empty()) << Damage(read);
  EXPECT_EQ(read.records[0].maker, Maker::kTool);
  EXPECT_TRUE(read.records[0].restore);
  EXPECT_EQ(read.records[1].maker, Maker::kEditor);
  EXPECT_FALSE(read.records[1].restore) << "an undo line noted as a restore";
  EXPECT_EQ(read.records[2].maker, Maker::kUnknown);
  EXPECT_FALSE(read.records[2].restore);
}

class JournalOnDisk : public ::testing::Test {
 protected:
  GamePath Folder() const { return (dir_ / "state" / "brindlemark").native(); }
  GamePath Game() const { return (dir_ / "pes2012.exe").native(); }
  fs::path Current() const { return dir_ / "state" / "brindlemark" / "journal.txt"; }
  fs::path Older() const { return dir_ / "state" / "brindlemark" / "journal-old.txt"; }

  GameFileNow Now(const std::string& path, const SlotBytes& bytes) const {
    return {{{path}, identity_, path}, bytes};
  }

  JournalWrite Write(const SlotBlock& from, const SlotBlock& to,
                     JournalRecord::Kind kind = JournalRecord::Kind::kWrite) const {
    return {kind, Game(), identity_, Slots(from), Slots(to)};
  }

  void SetUp() override { WriteFile(dir_ / "pes2012.exe", Bytes("stands in for the game")); }

  TempDir dir_;
  FileIdentity identity_{7, 4242, 18508288};
};

// Save, Undo and a second Undo at the journal's level: each write is appended before and
// completed after; the records read back whole, and the newest decides what undo does next.
TEST_F(JournalOnDisk, SaveUndoRedoRoundTrip) {
  const SlotJournal journal(Folder());
  const SlotBlock opened{{100, 121, 327, 192}};
  const SlotBlock saved{{1254, 121, 327, 192}};
  auto path = JournalPathOf(Game());
  ASSERT_TRUE(path) << Narrow(path.error().message);

  JournalWrite saving = Write(opened, saved);
  saving.maker = JournalRecord::Maker::kEditor;
  auto save = journal.Append(saving);
  ASSERT_TRUE(save) << Narrow(save.error().message);
  ASSERT_TRUE(fs::exists(Current())) << "the folder and file are made on first use";
  auto before = journal.Read();
  ASSERT_TRUE(before) << Narrow(before.error().message);
  ASSERT_EQ(before->records.size(), 1u);
  EXPECT_FALSE(before->records[0].complete) << "completed before its read-back";
  ASSERT_TRUE(journal.MarkComplete(*save));

  // The file now holds what Save wrote: undo writes back what it found.
  auto read = journal.Read();
  ASSERT_TRUE(read) << Narrow(read.error().message);
  EXPECT_TRUE(read->damage.empty());
  ASSERT_EQ(read->records.size(), 1u);
  const JournalRecord& record = read->records[0];
  EXPECT_TRUE(record.complete);
  EXPECT_EQ(record.path, *path);
  EXPECT_EQ(record.identity, identity_);
  EXPECT_EQ(record.found, Slots(opened));
  EXPECT_EQ(record.wrote, Slots(saved));
  EXPECT_EQ(record.maker, JournalRecord::Maker::kEditor);
  EXPECT_TRUE(read->fromTheStart) << "nothing was ever set aside";
  EXPECT_TRUE(UndoAvailable(read->records, Now(*path, Slots(saved))));
  auto undo = PlanUndo(read->records, Now(*path, Slots(saved)));
  ASSERT_TRUE(undo);
  EXPECT_EQ(undo->write, Slots(opened));

  // Undo journals itself; then the file holds the old values and a second undo redoes.
  auto undone = journal.Append(Write(saved, opened, JournalRecord::Kind::kUndo));
  ASSERT_TRUE(undone) << Narrow(undone.error().message);
  ASSERT_TRUE(journal.MarkComplete(*undone));
  read = journal.Read();
  ASSERT_TRUE(read);
  ASSERT_EQ(read->records.size(), 2u);
  EXPECT_EQ(read->records[1].kind, JournalRecord::Kind::kUndo);
  EXPECT_NE(read->records[0].id, read->records[1].id);
  auto redo = PlanUndo(read->records, Now(*path, Slots(opened)));
  ASSERT_TRUE(redo);
  EXPECT_EQ(redo->write, Slots(saved));

  // Another program changed the slots since: nothing to undo, and Menu says so by graying.
  const SlotBytes elsewhere = Slots({{7, 7, 7, 7}});
  EXPECT_FALSE(UndoAvailable(read->records, Now(*path, elsewhere)));
  auto refused = PlanUndo(read->records, Now(*path, elsewhere));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, UndoRefusal::Kind::kBytesChanged);

  // A person can read it.
  const std::string text = Text(ReadFile(Current()));
  EXPECT_EQ(text.rfind(std::string(kJournalHeader) + "\n", 0), 0u) << text;
  EXPECT_NE(text.find("write id=" + read->records[0].id), std::string::npos) << text;
  EXPECT_NE(text.find("found=640079004701c000"), std::string::npos) << text;
  EXPECT_NE(text.find("done id=" + read->records[1].id), std::string::npos) << text;
}

// Another program (or a crash) left the journal in a bad state: appending still works, the new
// record reads back whole, and what was there is kept or set aside rather than overwritten.
TEST_F(JournalOnDisk, AppendingAfterDamage) {
  const SlotJournal journal(Folder());
  ASSERT_TRUE(journal.Append(Write({{1, 1, 1, 1}}, {{2, 2, 2, 2}})));
  // A crash cut the next record short.
  std::string text = Text(ReadFile(Current())) + "write id=3333333333333333 time=2025-";
  WriteFile(Current(), Bytes(text));
  ASSERT_TRUE(journal.Append(Write({{2, 2, 2, 2}}, {{3, 3, 3, 3}})));
  auto read = journal.Read();
  ASSERT_TRUE(read) << Narrow(read.error().message);
  ASSERT_EQ(read->records.size(), 2u) << Damage(*read);
  EXPECT_EQ(read->records[1].wrote, Slots({{3, 3, 3, 3}}));
  ASSERT_EQ(read->damage.size(), 1u) << Damage(*read);
  EXPECT_TRUE(Contains(read->damage[0].what, L"is a record cut short: it ends before its \"time\""))
      << Damage(*read);

  // A journal of another version is set aside whole, and ours starts afresh.
  const std::string foreign = "# Brindlemark journal of slot writes, format 9\nsomething new\n";
  WriteFile(Current(), Bytes(foreign));
  ASSERT_TRUE(journal.Append(Write({{3, 3, 3, 3}}, {{4, 4, 4, 4}})));
  EXPECT_EQ(Text(ReadFile(Older())), foreign);
  read = journal.Read();
  ASSERT_TRUE(read);
  ASSERT_EQ(read->records.size(), 1u) << Damage(*read);
  EXPECT_EQ(read->records[0].wrote, Slots({{4, 4, 4, 4}}));
  ASSERT_EQ(read->damage.size(), 1u);
  EXPECT_EQ(read->damage[0].file, L"journal-old.txt");
  EXPECT_TRUE(Contains(read->damage[0].what, L"format 9")) << Damage(*read);

  // Only the start of a header (the first append cut short) is nothing to keep.
  WriteFile(Current(), Bytes("# Brindlemark jour"));
  ASSERT_TRUE(journal.Append(Write({{4, 4, 4, 4}}, {{5, 5, 5, 5}})));
  EXPECT_EQ(Text(ReadFile(Older())), foreign) << "the older journal was replaced by a scrap";
}

// A journal far larger than it ever grows (a 10 MB line written by someone else): only its start
// and its end are read, and the reader says so; the records before the damage and after it are
// there, so undo still finds the change before it.
TEST_F(JournalOnDisk, HugeJournalIsReadAtItsStartAndEnd) {
  const SlotJournal journal(Folder());
  ASSERT_TRUE(journal.Append(Write({{1, 1, 1, 1}}, {{2, 2, 2, 2}})));
  std::string text = Text(ReadFile(Current()));
  text += std::string(10 * 1000 * 1000, 'z') + "\n";
  JournalRecord newest = Record("4444444444444444", "/g.exe");
  text += FormatWriteLine(newest);
  WriteFile(Current(), Bytes(text));

  auto read = journal.Read();
  ASSERT_TRUE(read) << Narrow(read.error().message);
  ASSERT_EQ(read->records.size(), 2u) << Damage(*read);
  EXPECT_EQ(read->records[0].wrote, Slots({{2, 2, 2, 2}}));
  EXPECT_EQ(read->records[1].id, newest.id);
  EXPECT_TRUE(read->readInPart);
  ASSERT_EQ(read->damage.size(), 1u) << Damage(*read);
  EXPECT_TRUE(Contains(read->damage[0].what, L"only its first and last 2097152 bytes were read"))
      << Damage(*read);
}

// A record's "done" mark follows it in the file that holds it, and lands at the journal's end
// when another program has appended since, or has set the records aside meanwhile (the record
// then reads from journal-old.txt): the record reads complete, and nothing reads damaged.
TEST_F(JournalOnDisk, DoneMarksFindTheirRecordsWhateverCameBetween) {
  for (const bool setAside : {false, true}) {
    SCOPED_TRACE(setAside ? "set aside between" : "appended between");
    fs::remove_all(fs::path(Folder()));
    JournalLimits limits;
    if (setAside) {
      // Three records of another program's, then a bound that takes one more record but not
      // two: ours fits, and the other program's next append sets them all aside.
      const SlotJournal measuring(Folder());
      std::uintmax_t sizes[3] = {};
      for (TeamId i = 0; i < 3; ++i) {
        ASSERT_TRUE(measuring.Append(Write({{i, 0, 0, 0}}, {{i, 1, 0, 0}})));
        sizes[i] = fs::file_size(Current());
      }
      const std::uintmax_t record = (sizes[2] - sizes[0]) / 2;
      limits.rotateBytes = sizes[2] + record + record / 2;
    }
    const SlotJournal ours(Folder(), limits);
    const SlotJournal theirs(Folder(), limits);  // another program's, with opens of its own
    auto first = ours.Append(Write({{1, 2, 3, 4}}, {{5, 2, 3, 4}}));
    ASSERT_TRUE(first) << Narrow(first.error().message);
    ASSERT_FALSE(fs::exists(Older()));
    auto between = theirs.Append(Write({{5, 2, 3, 4}}, {{6, 2, 3, 4}}));
    ASSERT_TRUE(between) << Narrow(between.error().message);
    ASSERT_EQ(fs::exists(Older()), setAside);
    ASSERT_TRUE(ours.MarkComplete(*first));
    ASSERT_TRUE(theirs.MarkComplete(*between));
    auto read = ours.Read();
    ASSERT_TRUE(read) << Narrow(read.error().message);
    EXPECT_TRUE(read->damage.empty()) << Damage(*read);
    size_t complete = 0;
    for (const JournalRecord& record : read->records) {
      if (record.id == first->id || record.id == between->id) {
        EXPECT_TRUE(record.complete) << record.id;
        complete += record.complete ? 1 : 0;
      }
    }
    EXPECT_EQ(complete, 2u);
  }
}

// The journal keeps the newest records within twice its bound, in two files, whatever the
// number of writes.
TEST_F(JournalOnDisk, StaysBounded) {
  JournalLimits limits;
  limits.rotateBytes = 4096;
  const SlotJournal journal(Folder(), limits);
  for (TeamId i = 0; i < 200; ++i) {
    auto added = journal.Append(Write({{i, 0, 0, 0}}, {{static_cast<TeamId>(i + 1), 0, 0, 0}}));
    ASSERT_TRUE(added) << Narrow(added.error().message);
    ASSERT_TRUE(journal.MarkComplete(*added));
  }
  EXPECT_LE(fs::file_size(Current()), limits.rotateBytes);
  EXPECT_LE(fs::file_size(Older()), limits.rotateBytes);
  auto read = journal.Read();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->damage.empty()) << Damage(*read);
  EXPECT_FALSE(read->fromTheStart) << "records were set aside and dropped";
  ASSERT_GE(read->records.size(), 10u);
  EXPECT_LT(read->records.size(), 200u);
  EXPECT_EQ(read->records.back().wrote, Slots({{200, 0, 0, 0}}));
  EXPECT_TRUE(read->records.back().complete);
  for (std::size_t i = 1; i < read->records.size(); ++i) {
    EXPECT_EQ(read->records[i].found, read->records[i - 1].wrote) << "a record between was lost";
  }
}

// The journal's lock waits are part of the command's: with another program holding the
// journal, an append whose command may wait 300 ms in all gives up by then, not after the
// journal's own wait (20 s here), and the command's callback runs while it waits.
TEST_F(JournalOnDisk, ItsLockWaitsEndByTheCommandsDeadline) {
  JournalLimits limits;
  limits.lockWait = std::chrono::seconds(20);
  const SlotJournal journal(Folder(), limits);
  ASSERT_TRUE(journal.Append(Write({{1, 2, 3, 4}}, {{5, 2, 3, 4}})));
  auto other = JournalFile::Open(Current().native(), JournalFile::Access::Append,
                                 std::chrono::milliseconds(0));
  ASSERT_TRUE(other) << "could not hold the journal as another program would";
  int polls = 0;
  const auto start = std::chrono::steady_clock::now();
  auto added = journal.Append(Write({{5, 2, 3, 4}}, {{6, 2, 3, 4}}),
                              LockWaiting::Within(std::chrono::milliseconds(300), [&] { ++polls; }));
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(added);
  EXPECT_TRUE(Contains(added.error().message, L"is held by another program that keeps the journal"))
      << Narrow(added.error().message);
  EXPECT_GT(polls, 0);
  EXPECT_LT(took, std::chrono::seconds(10)) << "the journal waited its own time, not the command's";
}

// The editor and the tool append at once: the lock orders them, and no record is lost, torn
// or left incomplete, also while one of them sets the old records aside.
TEST_F(JournalOnDisk, WritersAtOnceLoseNothing) {
  JournalLimits limits;
  limits.rotateBytes = 96 * 1024;  // one setting aside halfway, no more
  limits.lockWait = std::chrono::seconds(20);
  constexpr int kWriters = 4;
  constexpr int kEach = 100;
  std::vector<std::thread> writers;
  std::vector<std::string> failures(kWriters);
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      const SlotJournal journal(Folder(), limits);  // its own opens, as another program has
      for (int i = 0; i < kEach && failures[static_cast<std::size_t>(w)].empty(); ++i) {
        auto added = journal.Append(Write({{static_cast<TeamId>(w), 0, 0, 0}},
                                          {{static_cast<TeamId>(w), static_cast<TeamId>(i), 0, 0}}));
        auto done = added ? journal.MarkComplete(*added) : Expected<void, JournalFailure>{};
        if (!added) failures[static_cast<std::size_t>(w)] = Narrow(added.error().message);
        if (!done) failures[static_cast<std::size_t>(w)] = Narrow(done.error().message);
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  for (const std::string& failure : failures) ASSERT_EQ(failure, "");

  ASSERT_TRUE(fs::exists(Older())) << "the journal was never set aside: the test misses that case";
  auto read = SlotJournal(Folder(), limits).Read();
  ASSERT_TRUE(read) << Narrow(read.error().message);
  EXPECT_TRUE(read->damage.empty()) << Damage(*read);
  ASSERT_EQ(read->records.size(), std::size_t{kWriters * kEach});
  std::set<std::pair<TeamId, TeamId>> seen;
  for (const JournalRecord& record : read->records) {
    EXPECT_TRUE(record.complete);
    const SlotBlock wrote = DecodeSlotBlock(record.wrote);
    seen.emplace(wrote.slots[0], wrote.slots[1]);
  }
  EXPECT_EQ(seen.size(), std::size_t{kWriters * kEach}) << "a record was lost or doubled";
}

// A journal longer than it ever grows (a damaged line in the middle) set aside by the next
// change: journal-old.txt starts with the header and goes on from a line start, so the records
// the reader found before the rotation are all still found after it, the first one included.
TEST_F(JournalOnDisk, RotatingAnOverlongJournalKeepsWhatReads) {
  JournalLimits limits;
  limits.rotateBytes = 4096;
  limits.readBytes = 16384;
  const SlotJournal journal(Folder(), limits);
  ASSERT_TRUE(journal.Append(Write({{1, 1, 1, 1}}, {{2, 2, 2, 2}})));
  std::string text = Text(ReadFile(Current())) + std::string(40000, 'z') + "\n";
  JournalRecord late = Record("5555555555555555", "/g.exe");
  text += FormatWriteLine(late);
  WriteFile(Current(), Bytes(text));
  auto before = journal.Read();
  ASSERT_TRUE(before) << Narrow(before.error().message);
  ASSERT_EQ(before->records.size(), 2u) << Damage(*before);

  ASSERT_TRUE(journal.Append(Write({{2, 2, 2, 2}}, {{3, 3, 3, 3}})));
  const std::string older = Text(ReadFile(Older()));
  EXPECT_EQ(older.rfind(std::string(kJournalHeader) + "\n", 0), 0u);
  EXPECT_LE(older.size(), limits.readBytes);
  auto after = journal.Read();
  ASSERT_TRUE(after) << Narrow(after.error().message);
  EXPECT_TRUE(after->damage.empty()) << Damage(*after);
  ASSERT_EQ(after->records.size(), 3u) << Damage(*after);
  EXPECT_EQ(after->records[0].wrote, Slots({{2, 2, 2, 2}})) << "the first record was lost";
  EXPECT_EQ(after->records[1].id, late.id);
  EXPECT_EQ(after->records[2].wrote, Slots({{3, 3, 3, 3}}));
}

// A reading kept between reads (the editor's) gives what a whole read gives after each thing
// another program does to the journal: records appended, a record cut short and the next
// append that closes it, the records set aside by a rotation, journal.txt replaced by another
// file, journal.txt started afresh in place and grown past what was read, journal-old.txt
// gone, more damaged lines than are named.
TEST_F(JournalOnDisk, AKeptReadingReadsAsAWholeRead) {
  JournalLimits limits;
  limits.rotateBytes = 4096;
  const SlotJournal journal(Folder(), limits);
  KeptJournal kept;
  const auto same = [&](const char* after) {
    SCOPED_TRACE(after);
    auto whole = journal.Read();
    ASSERT_TRUE(whole) << Narrow(whole.error().message);
    auto going = journal.Read(kept);
    ASSERT_TRUE(going) << Narrow(going.error().message);
    EXPECT_TRUE(SameContents(**going, *whole));
    EXPECT_EQ(*going, &kept.Contents());
  };
  TeamId next = 1;
  const auto save = [&](int times) {
    for (int i = 0; i < times; ++i, ++next) {
      auto added = journal.Append(Write({{next, 0, 0, 0}}, {{static_cast<TeamId>(next + 1), 0, 0, 0}}));
      ASSERT_TRUE(added) << Narrow(added.error().message);
      ASSERT_TRUE(journal.MarkComplete(*added));
    }
  };
  const auto append = [&](const std::string& text) {
    WriteFile(Current(), Bytes(Text(ReadFile(Current())) + text));
  };

  same("no journal yet");
  save(1);
  same("the first save");
  ASSERT_TRUE(journal.Append(Write({{next, 0, 0, 0}}, {{static_cast<TeamId>(next + 1), 0, 0, 0}})));
  same("a record not yet completed");
  save(3);
  same("three more");
  append("write id=3333333333333333 time=2025-");
  same("a record cut short");
  save(1);
  same("the record cut short closed by the next");
  save(20);
  ASSERT_TRUE(fs::exists(Older())) << "never set aside: the test misses that case";
  same("set aside");
  save(2);
  same("two more after setting aside");
  {
    // Another file whose text differs only in its first record's id, and is longer.
    std::string text = Text(ReadFile(Current()));
    const std::size_t id = text.find("write id=") + 9;
    text.replace(id, 16, "6666666666666666");
    const fs::path copy = dir_ / "copy.txt";
    WriteFile(copy, Bytes(text + FormatWriteLine(Record("6666666666666667", "/g.exe"))));
    fs::rename(copy, Current());
  }
  same("journal.txt replaced by another file");
  {
    const std::string was = Text(ReadFile(Current()));
    std::string fresh = Journal({});
    for (int i = 0; fresh.size() <= was.size(); ++i) {
      fresh += FormatWriteLine(Record("77777777777777" + std::to_string(10 + i), "/g.exe"));
    }
    WriteFile(Current(), Bytes(fresh));
  }
  same("journal.txt started afresh in place and grown past what was read");
  fs::remove(Older());
  same("journal-old.txt gone");
  for (int i = 0; i < 150; ++i) append("x\n");
  same("more damaged lines than are named");
  save(1);
  same("and a save after them");
}

#if !defined(_WIN32)
// Only a private folder and file decide what undo writes: one that group or others may write,
// or another user's, is not used (the change goes ahead unjournaled, the reader refuses), and
// says which and why; nothing is made or changed in it. A folder the journal makes is 0700.
TEST_F(JournalOnDisk, OnlyAPrivateFolderIsUsed) {
  const SlotJournal made(Folder());
  ASSERT_TRUE(made.Append(Write({{1, 1, 1, 1}}, {{2, 2, 2, 2}})));
  struct stat info {};
  ASSERT_EQ(::stat(Folder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat(Current().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  struct Case {
    const char* what;
    fs::path made;   // the folder or file made not private
    bool owner;      // by another owner (else by its mode)
    const char* says;
  };
  const fs::path open = dir_ / "open";
  const fs::path theirs = dir_ / "theirs";
  const fs::path sharedFile = dir_ / "shared" / "journal.txt";
  const Case cases[] = {
      {"a folder anyone may write", open, false, "can be written by other users than its owner (its mode is 0777)"},
      {"a folder of another user", theirs, true, "is owned by another user (uid 4321)"},
      {"a journal.txt that others may write", sharedFile, false, "can be written by other users than its owner (its mode is 0666)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = c.made.filename() == "journal.txt" ? c.made.parent_path() : c.made;
    fs::create_directories(folder);
    if (c.made.filename() == "journal.txt") {
      ASSERT_TRUE(SlotJournal(folder.native()).Append(Write({{1, 1, 1, 1}}, {{2, 2, 2, 2}})));
    }
    if (c.owner) {
      if (::chown(c.made.c_str(), 4321, 4321) != 0) GTEST_SKIP() << "chown needs root";
    } else {
      ASSERT_EQ(::chmod(c.made.c_str(), c.made.filename() == "journal.txt" ? 0666 : 0777), 0);
    }
    const auto listed = [&] {
      std::set<fs::path> names;
      for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path());
      return names;
    };
    const auto namesBefore = listed();
    ASSERT_EQ(::stat(c.made.c_str(), &info), 0);
    const auto modeBefore = info.st_mode;
    const auto bytesBefore = fs::exists(folder / "journal.txt") ? ReadFile(folder / "journal.txt")
                                                                : std::vector<std::uint8_t>{};
    const SlotJournal journal(folder.native());
    auto added = journal.Append(Write({{2, 2, 2, 2}}, {{3, 3, 3, 3}}));
    ASSERT_FALSE(added);
    const std::string says = c.says;
    EXPECT_TRUE(Contains(added.error().message, std::wstring(says.begin(), says.end())))
        << Narrow(added.error().message);
    EXPECT_TRUE(Contains(added.error().message, PathForDisplay(folder.native())))
        << Narrow(added.error().message);
    EXPECT_FALSE(journal.Read());
    EXPECT_EQ(listed(), namesBefore);
    if (fs::exists(folder / "journal.txt")) {
      EXPECT_EQ(ReadFile(folder / "journal.txt"), bytesBefore);
    }
    ASSERT_EQ(::stat(c.made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode, modeBefore) << "the journal changed the mode it refused";
  }
}
#endif

// Every name of one file finds its records: another spelling gives the same key, and a record
// written under a name the file no longer has (a hard link, the key of an earlier version) is
// found by the file's identity; a file that only looks alike is not.
TEST_F(JournalOnDisk, EveryNameOfAFileFindsItsRecords) {
  WriteFile(dir_ / "pes2012.exe", Bytes("the game"));
  WriteFile(dir_ / "other.exe", Bytes("another game"));
  auto names = GameFileNamesForJournal(Game());
  ASSERT_TRUE(names && names->identity);
  JournalRecord saved = Record("6666666666666666", names->key);
  saved.identity = *names->identity;

#if defined(_WIN32)
  const GamePath respelled = (dir_ / "PES2012.EXE").native();
#else
  ASSERT_TRUE(test::MakeLink(dir_ / "pes2012.exe", dir_ / "link.exe"));
  const GamePath respelled = (dir_ / "link.exe").native();
#endif
  auto key = JournalPathOf(respelled);
  ASSERT_TRUE(key);
  EXPECT_EQ(*key, names->key) << "another spelling of the same file gives another key";

  fs::create_hard_link(dir_ / "pes2012.exe", dir_ / "hard.exe");
  const std::vector<JournalRecord> records{saved};
  for (const fs::path& name : {dir_ / "hard.exe", dir_ / "pes2012.exe"}) {
    auto file = JournalNamesOf(name.native(), records);
    ASSERT_TRUE(file) << Narrow(file.error().message);
    EXPECT_EQ(FileHistory(records, *file).size(), 1u) << name;
  }
  auto other = JournalNamesOf((dir_ / "other.exe").native(), records);
  ASSERT_TRUE(other);
  EXPECT_TRUE(FileHistory(records, *other).empty());
}

// An undo whose file another program changes between its reading and its write writes nothing
// and is a refusal ("Nothing was undone."), like the one found before the write.
TEST_F(JournalOnDisk, AChangeBeforeTheUndoWritesIsARefusal) {
  const fs::path game = dir_ / "pes2012.exe";
  WriteFile(game, test::GameProgramBytes({{100, 121, 327, 192}}));
  const SlotJournal journal(Folder());
  SlotChanges changes;
  changes[0] = TeamId{1254};
  auto saved = ChangeSlotsJournaled(game.native(), changes, journal);
  ASSERT_TRUE(saved) << Narrow(saved.error().message);
  ASSERT_FALSE(saved->notJournaled);
  // What the undo read: the file as the save left it; then another program writes slot 1.
  const SlotExpectation read{saved->identity, EncodeSlotBlock(saved->after)};
  auto changed = test::GameProgramBytes({{7, 121, 327, 192}});
  WriteFile(game, changed);
  auto undone = UndoLastChange(game.native(), journal, read, false);
  ASSERT_FALSE(undone);
  ASSERT_TRUE(undone.error().refusal);
  EXPECT_EQ(undone.error().refusal->kind, UndoRefusal::Kind::kBytesChanged);
  EXPECT_TRUE(Contains(undone.error().message, L"(slot 1 holds 7, not 1254)")) << Narrow(undone.error().message);
  EXPECT_TRUE(undone.error().message.ends_with(L"Nothing was undone.")) << Narrow(undone.error().message);
  EXPECT_EQ(ReadFile(game), changed);
}

// A journal that cannot be made or written says what and why; the caller's write goes on.
TEST_F(JournalOnDisk, CannotBeMadeSaysWhy) {
  WriteFile(dir_ / "state", Bytes("a file where the folder should be"));
  const SlotJournal journal(Folder());
  auto added = journal.Append(Write({{1, 1, 1, 1}}, {{2, 2, 2, 2}}));
  ASSERT_FALSE(added);
  EXPECT_TRUE(Contains(added.error().message, L"Cannot create the journal's folder \""))
      << Narrow(added.error().message);
  EXPECT_TRUE(Contains(added.error().message, L"(the system says: ")) << Narrow(added.error().message);
  EXPECT_NE(added.error().systemCode, 0u);
  auto read = journal.Read();
  ASSERT_TRUE(read) << "a journal that is not there reads as empty";
  EXPECT_TRUE(read->records.empty());

  // A folder where the journal file should be is refused, never read as a journal.
  fs::create_directories(dir_ / "other" / "journal.txt");
  const SlotJournal blocked((dir_ / "other").native());
  auto blockedAppend = blocked.Append(Write({{1, 1, 1, 1}}, {{2, 2, 2, 2}}));
  ASSERT_FALSE(blockedAppend);
  EXPECT_TRUE(Contains(blockedAppend.error().message,
                       L"journal.txt in \"" + PathForDisplay((dir_ / "other").native()) +
                           L"\" is not a Brindlemark journal; it was left alone"))
      << Narrow(blockedAppend.error().message);
  EXPECT_FALSE(blocked.Read());
}

// Records name the file by its full path, however the caller spelled it.
TEST_F(JournalOnDisk, FullPathWhateverTheSpelling) {
  auto plain = JournalPathOf(Game());
  auto dotted = JournalPathOf((dir_ / "." / "pes2012.exe").native());
  ASSERT_TRUE(plain && dotted);
  EXPECT_EQ(*plain, *dotted);
  // The file's name is its own; under Wine the key is the Unix path, on Windows a drive path.
  const std::wstring shown = JournalPathForDisplay(*plain);
  EXPECT_TRUE(shown.ends_with(L"/pes2012.exe") || shown.ends_with(L"\\pes2012.exe")) << Narrow(shown);
}

#if defined(_WIN32)
// Under Wine the journal lives inside the prefix, where %LOCALAPPDATA% points; an absolute
// BRINDLEMARK_JOURNAL_FOLDER names the folder itself, and any other one names no place.
TEST(JournalPlace, LocalAppData) {
  wchar_t saved[MAX_PATH + 1]{};
  const bool wasSet =
      GetEnvironmentVariableW(L"BRINDLEMARK_JOURNAL_FOLDER", saved, MAX_PATH + 1) > 0;
  SetEnvironmentVariableW(L"BRINDLEMARK_JOURNAL_FOLDER", nullptr);
  auto folder = DefaultJournalFolder();
  ASSERT_TRUE(folder) << Narrow(folder.error());
  EXPECT_EQ(folder->substr(folder->size() - 12), L"\\Brindlemark");
  EXPECT_EQ(folder->substr(1, 2), L":\\");
  SetEnvironmentVariableW(L"BRINDLEMARK_JOURNAL_FOLDER", L"Z:\\tmp\\own journal");
  folder = DefaultJournalFolder();
  EXPECT_TRUE(folder && *folder == L"Z:\\tmp\\own journal");
  SetEnvironmentVariableW(L"BRINDLEMARK_JOURNAL_FOLDER", L"own journal");
  folder = DefaultJournalFolder();
  ASSERT_FALSE(folder);
  EXPECT_TRUE(Contains(folder.error(), L"BRINDLEMARK_JOURNAL_FOLDER does not name an absolute"));
  SetEnvironmentVariableW(L"BRINDLEMARK_JOURNAL_FOLDER", wasSet ? saved : nullptr);
}
#else
// $XDG_STATE_HOME/brindlemark when it is absolute, else ~/.local/state/brindlemark; an absolute
// BRINDLEMARK_JOURNAL_FOLDER before both, and any other one (but an empty one) names no place.
TEST(JournalPlace, XdgStateHome) {
  const auto saved = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const auto own = saved("BRINDLEMARK_JOURNAL_FOLDER");
  const auto state = saved("XDG_STATE_HOME");
  const auto home = saved("HOME");
  const auto set = [](const char* name, const std::optional<std::string>& value) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  };
  struct Case {
    std::optional<std::string> state, home;
    const char* folder;  // nullptr: no place
    std::optional<std::string> own = std::nullopt;  // BRINDLEMARK_JOURNAL_FOLDER
  };
  const Case cases[] = {
      {"/xdg/state", "/home/p", "/xdg/state/brindlemark"},
      {"/xdg/state/", "/home/p", "/xdg/state/brindlemark"},
      {"relative/state", "/home/p", "/home/p/.local/state/brindlemark"},
      {"", "/home/p", "/home/p/.local/state/brindlemark"},
      {std::nullopt, "/home/p", "/home/p/.local/state/brindlemark"},
      {std::nullopt, std::nullopt, nullptr},
      {std::nullopt, "relative", nullptr},
      {"/xdg/state", "/home/p", "/media/stick/journal", "/media/stick/journal"},
      {"/xdg/state", "/home/p", "/xdg/state/brindlemark", ""},
      {"/xdg/state", "/home/p", nullptr, "stick/journal"},
  };
  for (const Case& c : cases) {
    set("BRINDLEMARK_JOURNAL_FOLDER", c.own);
    set("XDG_STATE_HOME", c.state);
    set("HOME", c.home);
    auto folder = DefaultJournalFolder();
    if (c.folder == nullptr) {
      EXPECT_FALSE(folder);
    } else {
      EXPECT_TRUE(folder && *folder == c.folder) << (folder ? *folder : Narrow(folder.error()));
    }
  }
  set("BRINDLEMARK_JOURNAL_FOLDER", own);
  set("XDG_STATE_HOME", state);
  set("HOME", home);
}
#endif

}  // namespace
}  // namespace brindlemark
