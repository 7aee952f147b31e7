#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "slots/slot_block.h"
#include "slots/system_error.h"
#include "tests/portable/game_program.h"
#include "tests/journal/journal_folder.h"
#include "tests/teams/settings_folder.h"
#include "tests/portable/test_files.h"
#include "tools/slot_tool.h"
#include "tools/text_encoding.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#endif

namespace brindlemark::tool {
namespace {

using test::FirstDifferenceOutside;
using test::Narrow;
using test::PatternBytes;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct Result {
  int status = -1;
  std::wstring out;
  std::wstring err;
};

Result RunTool(std::vector<std::wstring> args, ToolSettings settings = {}) {
  Result result;
  result.status = RunSlotTool(args, result.out, result.err, settings);
  return result;
}

bool Contains(const std::wstring& text, const std::wstring& part) {
  return text.find(part) != std::wstring::npos;
}

// Every set and undo here is journaled into a temporary folder, never the user's journal.
const auto* const kJournal = test::TestJournalEnvironment::Install();
// Nor does any test read the user's team list: the settings folder is an empty one of the tests.
const auto* const kSettings = test::TestSettingsEnvironment::Install();

// The game's kind of file: a small Windows program of the game's size with the given slots.
std::vector<std::uint8_t> GameBytes(const SlotBlock& block) { return test::GameProgramBytes(block); }

SlotBlock SlotsOf(const std::vector<std::uint8_t>& bytes) {
  SlotBytes slots{};
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(SlotBlockOffset), slots.size(),
              slots.begin());
  return DecodeSlotBlock(slots);
}

const SlotBlock kStart{{100, -1, -32768, 327}};

// show: one line a slot, a name only for catalogue identifiers; --json with null for no name.
// Reading leaves the file as it was.
TEST(SlotToolShow, PrintsTheFourSlotsAsTextAndJson) {
  TempDir dir;
  const auto path = dir / "game.exe";
  const auto before = GameBytes(kStart);
  WriteFile(path, before);

  Result text = RunTool({L"show", path.wstring()});
  EXPECT_EQ(text.status, kExitOk) << Narrow(text.err);
  EXPECT_EQ(text.out, L"1\t100\tMANCHESTER UNITED\n2\t-1\n3\t-32768\n4\t327\tS.S.C. NAPOLI\n");
  EXPECT_EQ(text.err, L"");

  Result json = RunTool({L"show", L"--json", path.wstring()});
  EXPECT_EQ(json.status, kExitOk);
  EXPECT_EQ(json.out,
            L"{\"slots\":[{\"slot\":1,\"id\":100,\"name\":\"MANCHESTER UNITED\"},"
            L"{\"slot\":2,\"id\":-1,\"name\":null},{\"slot\":3,\"id\":-32768,\"name\":null},"
            L"{\"slot\":4,\"id\":327,\"name\":\"S.S.C. NAPOLI\"}],"
            L"\"kind\":\"windows-program\",\"warning\":null}\n");
  EXPECT_EQ(json.err, L"");
  EXPECT_EQ(ReadFile(path), before);
}

TEST(SlotToolTeams, ListsTheCatalogueInItsOrder) {
  Result text = RunTool({L"teams"});
  EXPECT_EQ(text.status, kExitOk);
  EXPECT_EQ(text.out,
            L"100\tMANCHESTER UNITED\tbuilt-in\n121\tA.C. MILAN\tbuilt-in\n"
            L"327\tS.S.C. NAPOLI\tbuilt-in\n192\tFC PORTO\tbuilt-in\n"
            L"1264\tCLUB AMERICA\tbuilt-in\n1254\tSANTOS\tbuilt-in\n"
            L"1252\tINTERNACIONAL\tbuilt-in\n1263\tPENAROL\tbuilt-in\n");
  EXPECT_EQ(text.err, L"");
  Result json = RunTool({L"teams", L"--json"});
  EXPECT_EQ(json.status, kExitOk);
  const std::wstring builtIn = L",\"file\":null,\"line\":null}";
  EXPECT_EQ(json.out,
            L"[{\"id\":100,\"name\":\"MANCHESTER UNITED\"" + builtIn +
                L",{\"id\":121,\"name\":\"A.C. MILAN\"" + builtIn +
                L",{\"id\":327,\"name\":\"S.S.C. NAPOLI\"" + builtIn +
                L",{\"id\":192,\"name\":\"FC PORTO\"" + builtIn +
                L",{\"id\":1264,\"name\":\"CLUB AMERICA\"" + builtIn +
                L",{\"id\":1254,\"name\":\"SANTOS\"" + builtIn +
                L",{\"id\":1252,\"name\":\"INTERNACIONAL\"" + builtIn +
                L",{\"id\":1263,\"name\":\"PENAROL\"" + builtIn + L"]\n");
}

// A team list in the settings folder: teams lists its teams after the built-in ones with the
// file and line, its problems on stderr, status 0; show, set (any case, with suggestions) and
// history name its teams. --check checks one file alone: its teams, its problems, status 1.
TEST(SlotToolTeams, UsesTheTeamListsEverywhere) {
  TempDir dir;
  const auto list = dir / "teams.txt";
  WriteFile(list, std::vector<std::uint8_t>(
                      {'1', '5', '0', '0', ' ', 'B', 'A', 'R', 'C', 'E', 'L', 'O', 'N', 'A', '\n',
                       '7', '0', '0', '0', '0', ' ', 'X', '\n', '9', ' ', 'S', 'A', 'N', 'T',
                       'O', 'S', '\n', '-', '5', ' ', 'A', 'J', 'A', 'X', '\n'}));
  test::ScopedSettingsFolder settings(dir.path());
  const std::wstring shown = list.wstring();

  Result teams = RunTool({L"teams"});
  EXPECT_EQ(teams.status, kExitOk);
  EXPECT_TRUE(Contains(teams.out, L"1263\tPENAROL\tbuilt-in\n1500\tBARCELONA\t" + shown +
                                      L":1\n-5\tAJAX\t" + shown + L":4\n"))
      << Narrow(teams.out);
  EXPECT_EQ(teams.err,
            L"brindlemark-slots: " + shown +
                L": line 2 skipped: 70000 is not a team identifier from -32768 to 32767\n"
                L"brindlemark-slots: " + shown +
                L": line 3 skipped: the name \"SANTOS\" is listed already: 1254 SANTOS "
                L"(built-in)\n");
  Result json = RunTool({L"teams", L"--json"});
  EXPECT_TRUE(Contains(json.out, L"{\"id\":-5,\"name\":\"AJAX\",\"file\":" + JsonString(shown) +
                                     L",\"line\":4}]\n"))
      << Narrow(json.out);

  const auto path = dir / "game.exe";
  WriteFile(path, GameBytes(SlotBlock{{1500, -5, 100, 7}}));
  EXPECT_EQ(RunTool({L"show", path.wstring()}).out,
            L"1\t1500\tBARCELONA\n2\t-5\tAJAX\n3\t100\tMANCHESTER UNITED\n4\t7\n");
  Result set = RunTool({L"set", path.wstring(), L"4=barcelona", L"3=Ajax"});
  EXPECT_EQ(set.status, kExitOk) << Narrow(set.err);
  EXPECT_EQ(set.out, L"3\t100\tMANCHESTER UNITED\t->\t-5\tAJAX\n4\t7\t\t->\t1500\tBARCELONA\n");
  Result suggested = RunTool({L"set", path.wstring(), L"1=barcelna"});
  EXPECT_EQ(suggested.status, kExitBadValue);
  EXPECT_TRUE(Contains(suggested.err, L"did you mean \"BARCELONA\"?")) << Narrow(suggested.err);
  EXPECT_TRUE(Contains(RunTool({L"history", path.wstring()}).out,
                       L"\t4\t7\t\t->\t1500\tBARCELONA\n"));

  Result bad = RunTool({L"teams", L"--check", list.wstring()});
  EXPECT_EQ(bad.status, kExitListProblems);
  EXPECT_EQ(bad.out, L"1500\tBARCELONA\t" + shown + L":1\n-5\tAJAX\t" + shown + L":4\n");
  EXPECT_TRUE(Contains(bad.err, L"line 2 skipped: 70000 is not a team identifier"));
  const auto good = dir / "good.txt";
  WriteFile(good, {'1', ' ', 'O', 'N', 'E', '\r', '\n', '#', '\n'});
  Result fine = RunTool({L"teams", L"--check", good.wstring()});
  EXPECT_EQ(fine.status, kExitOk);
  EXPECT_EQ(fine.err, L"");
  Result missing = RunTool({L"teams", L"--check", (dir / "none.txt").wstring()});
  EXPECT_EQ(missing.status, kExitListProblems);
  EXPECT_TRUE(Contains(missing.err, L"none.txt: not read: there is no such file")) << Narrow(missing.err);
  EXPECT_EQ(RunTool({L"teams", L"--check"}).status, kExitUsage);
  EXPECT_EQ(RunTool({L"show", path.wstring(), L"--check", good.wstring()}).status, kExitUsage);
}

// Each VALUE lands in its slot as a catalogue name in any case or as Save converts a text (the
// locale's separator, halves to even); the other slots, the length and every byte outside the
// block stay.
TEST(SlotToolSet, WritesEachKindOfValueIntoItsSlotOnly) {
  struct Case {
    const wchar_t* assignment;
    wchar_t separator;
    TeamId expected;
  };
  const Case cases[] = {
      {L"2=SANTOS", L'.', 1254},    {L"2=FC PORTO", L'.', 192},   {L"2=327", L'.', 327},
      {L"2=santos", L'.', 1254},    {L"2=Fc Porto", L'.', 192},   {L"2=a.c. milan", L'.', 121},
      {L"2= 1254 ", L'.', 1254},    {L"2=100.5", L'.', 100},      {L"2=101.5", L'.', 102},
      {L"2=-32768", L'.', -32768},  {L"2=+32767", L'.', 32767},   {L"2=100,5", L',', 100},
      {L"2=-0.5", L'.', 0},
  };
  TempDir dir;
  const auto path = dir / "game.exe";
  auto before = GameBytes(kStart);
  WriteFile(path, before);
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.assignment));
    Result set = RunTool({L"set", path.wstring(), c.assignment}, ToolSettings{c.separator});
    ASSERT_EQ(set.status, kExitOk) << Narrow(set.err);
    EXPECT_EQ(set.err, L"");

    const auto after = ReadFile(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(FirstDifferenceOutside(before, after, SlotBlockOffset, kSlotBlockEnd), -1);
    SlotBlock expected = kStart;
    expected.slots[1] = c.expected;
    EXPECT_EQ(SlotsOf(after), expected);
    // One line: the slot named, from its old value to the new one.
    EXPECT_EQ(set.out.rfind(L"2\t-1\t\t->\t" + TeamIdToText(c.expected) + L"\t", 0), 0u)
        << Narrow(set.out);
    EXPECT_EQ(set.out.find(L'\n'), set.out.size() - 1) << Narrow(set.out);
    WriteFile(path, before);
  }
}

// set prints each slot it was given, in slot order, as old -> new: in text six fields
// separated by tabs (an empty name for no team), in JSON all four slots and the changes. A slot
// given its own value is still listed; the others are not.
TEST(SlotToolSet, PrintsEachSlotSetAsOldToNew) {
  TempDir dir;
  const auto path = dir / "game.exe";
  WriteFile(path, GameBytes(kStart));
  Result set = RunTool({L"set", path.wstring(), L"4=PENAROL", L"1=-2", L"3=-32768"});
  ASSERT_EQ(set.status, kExitOk) << Narrow(set.err);
  EXPECT_EQ(SlotsOf(ReadFile(path)), (SlotBlock{{-2, -1, -32768, 1263}}));
  EXPECT_EQ(set.out,
            L"1\t100\tMANCHESTER UNITED\t->\t-2\t\n"
            L"3\t-32768\t\t->\t-32768\t\n"
            L"4\t327\tS.S.C. NAPOLI\t->\t1263\tPENAROL\n");

  Result json = RunTool({L"set", path.wstring(), L"2=internacional", L"--json", L"1=100"});
  ASSERT_EQ(json.status, kExitOk) << Narrow(json.err);
  EXPECT_EQ(json.out,
            L"{\"slots\":[{\"slot\":1,\"id\":100,\"name\":\"MANCHESTER UNITED\"},"
            L"{\"slot\":2,\"id\":1252,\"name\":\"INTERNACIONAL\"},"
            L"{\"slot\":3,\"id\":-32768,\"name\":null},"
            L"{\"slot\":4,\"id\":1263,\"name\":\"PENAROL\"}],"
            L"\"changes\":[{\"slot\":1,\"old\":{\"id\":-2,\"name\":null},"
            L"\"new\":{\"id\":100,\"name\":\"MANCHESTER UNITED\"}},"
            L"{\"slot\":2,\"old\":{\"id\":-1,\"name\":null},"
            L"\"new\":{\"id\":1252,\"name\":\"INTERNACIONAL\"}}]}\n");
}

// A bad slot is a usage error and a VALUE that does not convert is a value error; either way
// the message names the culprit, nothing goes to stdout and not one byte of the file changes,
// even when the other values are good.
TEST(SlotToolSet, WritesNothingWhenAnyAssignmentFails) {
  struct Case {
    std::vector<std::wstring> assignments;
    int status;
    std::wstring message;
  };
  const Case cases[] = {
      {{L"5=100"}, kExitUsage, L"slot \"5\" in \"5=100\" is not 1, 2, 3 or 4"},
      {{L"0=100"}, kExitUsage, L"slot \"0\""},
      {{L"12=100"}, kExitUsage, L"slot \"12\""},
      {{L"=100"}, kExitUsage, L"slot \"\""},
      {{L"1=100", L"x=SANTOS"}, kExitUsage, L"slot \"x\""},
      {{L"1SANTOS"}, kExitUsage, L"\"1SANTOS\" is not SLOT=VALUE"},
      {{L"1=100", L"1=121"}, kExitUsage, L"slot 1 is given more than once"},
      {{L"1=abc"}, kExitBadValue, L"slot 1: \"abc\" is neither a team name"},
      {{L"2=100", L"3=40000"}, kExitBadValue, L"slot 3: \"40000\" is outside the team identifiers -32768 to 32767 (overflow)"},
      {{L"1=-32769"}, kExitBadValue, L"slot 1: \"-32769\" is outside"},
      {{L"4=Santo"}, kExitBadValue, L"slot 4: \"Santo\" is neither a team name of \"brindlemark-slots teams\" nor a number (type mismatch); did you mean \"SANTOS\"?"},
      {{L"1=SANTOS", L"2=SANTOS "}, kExitBadValue, L"slot 2: \"SANTOS \""},
      {{L"3="}, kExitBadValue, L"slot 3: \"\" is neither"},
      {{L"1=1e3"}, kExitBadValue, L"slot 1: \"1e3\" is neither"},
  };
  TempDir dir;
  const auto path = dir / "game.exe";
  const auto before = GameBytes(kStart);
  WriteFile(path, before);
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.assignments.front()));
    std::vector<std::wstring> args{L"set", path.wstring()};
    args.insert(args.end(), c.assignments.begin(), c.assignments.end());
    Result set = RunTool(args);
    EXPECT_EQ(set.status, c.status);
    EXPECT_TRUE(Contains(set.err, L"brindlemark-slots: " + c.message)) << Narrow(set.err);
    EXPECT_EQ(set.out, L"");
    EXPECT_EQ(ReadFile(path), before);
  }

  // Every failing value is reported, not only the first.
  Result two = RunTool({L"set", path.wstring(), L"1=abc", L"2=100", L"3=99999"});
  EXPECT_EQ(two.status, kExitBadValue);
  EXPECT_TRUE(Contains(two.err, L"slot 1: \"abc\"") && Contains(two.err, L"slot 3: \"99999\""))
      << Narrow(two.err);
}

#if defined(_WIN32)
constexpr unsigned long kNotFound = ERROR_FILE_NOT_FOUND;
#else
constexpr unsigned long kNotFound = ENOENT;
#endif

// Files that cannot hold the block or are not there: status 4, the file named with the reason,
// and nothing created, grown or changed, for show and set alike.
TEST(SlotToolFiles, ReportsFilesThatCannotBeRead) {
  TempDir dir;
  const auto shortFile = dir / "short.exe";
  const auto shortBytes = PatternBytes(kSlotBlockEnd - 1);
  WriteFile(shortFile, shortBytes);
  const auto missing = dir / "missing.exe";
  std::filesystem::create_directory(dir / "folder.exe");

  struct Case {
    std::filesystem::path path;
    std::wstring message;
  };
  const Case cases[] = {
      {shortFile, L"is 18507803 bytes long; the slot block needs 18507804."},
      {missing, SystemErrorText(kNotFound)},
      {dir / "folder.exe", L"is a folder, not a file."},
  };
  for (const Case& c : cases) {
    for (const std::wstring command : {L"show", L"set"}) {
      SCOPED_TRACE(Narrow(command + L" " + c.path.wstring()));
      std::vector<std::wstring> args{command, c.path.wstring()};
      if (command == L"set") args.push_back(L"1=SANTOS");
      Result run = RunTool(args);
      EXPECT_EQ(run.status, kExitFileError);
      EXPECT_EQ(run.out, L"");
      EXPECT_TRUE(Contains(run.err, L"brindlemark-slots: ")) << Narrow(run.err);
      EXPECT_TRUE(Contains(run.err, c.path.wstring())) << Narrow(run.err);
      EXPECT_TRUE(Contains(run.err, c.message)) << Narrow(run.err);
    }
  }
  EXPECT_EQ(ReadFile(shortFile), shortBytes);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// A file that no one may write: on Linux the immutable attribute (root writes through mode
// bits); on Windows a running game, which holds its exe open and lets others only read it.
class WriteProtection {
 public:
  explicit WriteProtection(const std::filesystem::path& path) : path_(path) {
#if defined(_WIN32)
    handle_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    active_ = handle_ != INVALID_HANDLE_VALUE;
    reason_ = SystemErrorText(ERROR_SHARING_VIOLATION);
#else
    active_ = std::system(("chattr +i '" + path.string() + "' 2>/dev/null").c_str()) == 0;
    reason_ = SystemErrorText(EPERM);
#endif
  }
  ~WriteProtection() {
#if defined(_WIN32)
    if (active_) CloseHandle(handle_);
#else
    if (active_) (void)std::system(("chattr -i '" + path_.string() + "'").c_str());
#endif
  }
  WriteProtection(const WriteProtection&) = delete;
  WriteProtection& operator=(const WriteProtection&) = delete;
  bool active() const { return active_; }
  const std::wstring& reason() const { return reason_; }

 private:
  std::filesystem::path path_;
  bool active_ = false;
  std::wstring reason_;
#if defined(_WIN32)
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#endif
};

TEST(SlotToolFiles, ReportsAFileThatCannotBeWritten) {
  TempDir dir;
  const auto path = dir / "game.exe";
  const auto before = GameBytes(kStart);
  WriteFile(path, before);
  {
    WriteProtection protection(path);
    if (!protection.active()) GTEST_SKIP() << "cannot make the file unwritable (chattr +i failed)";

    Result show = RunTool({L"show", path.wstring()});
    EXPECT_EQ(show.status, kExitOk) << "reading must still work: " << Narrow(show.err);

    Result set = RunTool({L"set", path.wstring(), L"1=SANTOS"});
    EXPECT_EQ(set.status, kExitFileError);
    EXPECT_EQ(set.out, L"");
    EXPECT_TRUE(Contains(set.err, L"Cannot open \"" + path.wstring() + L"\" for writing " +
                                      protection.reason() + L"."))
        << Narrow(set.err);
#if defined(_WIN32)
    // The editor's way out for a file the running game holds.
    EXPECT_TRUE(Contains(set.err, L". Close the game, or the program that holds the file, and "
                                  L"try again.\n"))
        << Narrow(set.err);
#endif
  }
  EXPECT_EQ(ReadFile(path), before);
}

// Another program's write of the slot bytes, past every lock.
void PutSlots(const std::filesystem::path& path, const SlotBlock& block) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(SlotBlockOffset));
  const SlotBytes bytes = EncodeSlotBlock(block);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good());
}

// set, undo and a second undo through the journal: each puts back what the change before it
// found, bytes on disk and output alike, and history lists them newest first with team names.
TEST(SlotToolJournal, SetUndoRedoAndHistory) {
  TempDir dir;
  const auto path = dir / "game.exe";
  const auto start = GameBytes(kStart);
  WriteFile(path, start);
  ASSERT_EQ(RunTool({L"set", path.wstring(), L"1=santos", L"4=192"}).status, kExitOk);
  const auto saved = ReadFile(path);
  ASSERT_EQ(SlotsOf(saved), (SlotBlock{{1254, -1, -32768, 192}}));

  Result undo = RunTool({L"undo", path.wstring()});
  ASSERT_EQ(undo.status, kExitOk) << Narrow(undo.err);
  EXPECT_EQ(undo.err, L"");
  EXPECT_EQ(undo.out, L"1\t1254\tSANTOS\t->\t100\tMANCHESTER UNITED\n"
                      L"4\t192\tFC PORTO\t->\t327\tS.S.C. NAPOLI\n");
  EXPECT_EQ(ReadFile(path), start) << "undo did not put back every byte";

  Result redo = RunTool({L"undo", L"--json", path.wstring()});
  ASSERT_EQ(redo.status, kExitOk) << Narrow(redo.err);
  EXPECT_TRUE(Contains(redo.out, L"\"changes\":[{\"slot\":1,\"old\":{\"id\":100,"))
      << Narrow(redo.out);
  EXPECT_EQ(ReadFile(path), saved) << "a second undo did not redo";

  Result history = RunTool({L"history", path.wstring()});
  ASSERT_EQ(history.status, kExitOk) << Narrow(history.err);
  std::vector<std::wstring> heads;  // each record's kind and state (after its time, before its id)
  for (size_t at = 0; at < history.out.size();) {
    const size_t end = history.out.find(L'\n', at);
    const std::wstring line = history.out.substr(at, end - at);
    const size_t kind = line.find(L'\t') + 1;
    const size_t id = line.find(L'\t', line.find(L'\t', kind) + 1);
    if (line.front() != L'\t') heads.push_back(line.substr(kind, id - kind));
    at = end + 1;
  }
  // The second undo redid: it undid an undo.
  EXPECT_EQ(heads, (std::vector<std::wstring>{L"redo\tcomplete", L"undo\tcomplete",
                                              L"write\tcomplete"}))
      << Narrow(history.out);
  EXPECT_TRUE(Contains(history.out, L"\n\t1\t100\tMANCHESTER UNITED\t->\t1254\tSANTOS\n"
                                    L"\t4\t327\tS.S.C. NAPOLI\t->\t192\tFC PORTO\n"))
      << Narrow(history.out);

  Result json = RunTool({L"history", path.wstring(), L"--json"});
  ASSERT_EQ(json.status, kExitOk);
  EXPECT_TRUE(Contains(json.out, L"\"kind\":\"redo\",\"by\":\"tool\",\"complete\":true,"
                                 L"\"original\":false,\"slots\":[{\"slot\":1,"
                                 L"\"old\":{\"id\":100,\"name\":\"MANCHESTER UNITED\"},"
                                 L"\"new\":{\"id\":1254,\"name\":\"SANTOS\"}}"))
      << Narrow(json.out);
  EXPECT_TRUE(Contains(json.out, L"],\"damage\":[]}\n")) << Narrow(json.out);

  // A file the journal never saw: nothing to undo, and its history is empty.
  const auto other = dir / "other.exe";
  WriteFile(other, start);
  Result none = RunTool({L"undo", other.wstring()});
  EXPECT_EQ(none.status, kExitRefused);
  EXPECT_TRUE(Contains(none.err, L"The journal holds no change of \"")) << Narrow(none.err);
  Result empty = RunTool({L"history", other.wstring()});
  EXPECT_EQ(empty.status, kExitOk);
  EXPECT_EQ(empty.out, L"");
  EXPECT_TRUE(Contains(empty.err, L"the journal holds no change of")) << Narrow(empty.err);
  EXPECT_EQ(ReadFile(other), start);
}

// The ids of FILE's records as history prints them, newest first.
std::vector<std::wstring> RecordIds(const std::filesystem::path& path) {
  std::vector<std::wstring> ids;
  const Result history = RunTool({L"history", path.wstring()});
  for (size_t at = 0; at < history.out.size();) {
    const size_t end = history.out.find(L'\n', at);
    std::wstring line = history.out.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line.front() == L'\t') continue;
    for (int field = 0; field < 3; ++field) line.erase(0, line.find(L'\t') + 1);
    ids.push_back(line.substr(0, line.find(L'\t')));
  }
  return ids;
}

// restore across three sets: the slots as they were before the middle one, then before the
// first (the original values, every byte), each printed as set prints and each a record that
// undo undoes; history names them restores made by the tool. An id of no record, of another
// file's record, or a file changed by another program since: status 5, nothing written.
TEST(SlotToolJournal, RestoreAnyEarlierState) {
  TempDir dir;
  test::ScopedJournalFolder journal(dir / "journal");  // this test's records alone
  const auto path = dir / "game.exe";
  const auto start = GameBytes(kStart);
  WriteFile(path, start);
  for (const wchar_t* value : {L"1=santos", L"2=121", L"4=192"}) {
    ASSERT_EQ(RunTool({L"set", path.wstring(), value}).status, kExitOk) << Narrow(value);
  }
  const auto ids = RecordIds(path);
  ASSERT_EQ(ids.size(), 3u);

  Result middle = RunTool({L"restore", path.wstring(), ids[1]});
  ASSERT_EQ(middle.status, kExitOk) << Narrow(middle.err);
  EXPECT_EQ(middle.out, L"2\t121\tA.C. MILAN\t->\t-1\t\n4\t192\tFC PORTO\t->\t327\tS.S.C. NAPOLI\n");
  EXPECT_EQ(SlotsOf(ReadFile(path)), (SlotBlock{{1254, -1, -32768, 327}}));

  Result first = RunTool({L"restore", path.wstring(), ids[2], L"--json"});
  ASSERT_EQ(first.status, kExitOk) << Narrow(first.err);
  EXPECT_TRUE(Contains(first.out, L"\"changes\":[{\"slot\":1,\"old\":{\"id\":1254,"))
      << Narrow(first.out);
  EXPECT_EQ(ReadFile(path), start) << "the original values are not every byte as it was";
  Result again = RunTool({L"restore", path.wstring(), ids[2]});
  EXPECT_EQ(again.status, kExitOk);
  EXPECT_EQ(again.out, L"");
  EXPECT_TRUE(Contains(again.err, L"nothing was written")) << Narrow(again.err);

  Result undo = RunTool({L"undo", path.wstring()});
  ASSERT_EQ(undo.status, kExitOk) << Narrow(undo.err);
  EXPECT_EQ(SlotsOf(ReadFile(path)), (SlotBlock{{1254, -1, -32768, 327}}));
  const Result history = RunTool({L"history", path.wstring()});
  // Newest first: the undo, the two restores, then the three sets, the oldest the original.
  std::vector<std::wstring> heads;
  for (size_t at = 0; at < history.out.size();) {
    const size_t end = history.out.find(L'\n', at);
    std::wstring line = history.out.substr(at, end - at);
    at = end + 1;
    if (line.front() == L'\t') continue;
    line.erase(0, line.find(L'\t') + 1);  // the time
    const size_t id = line.find(L'\t', line.find(L'\t') + 1);
    heads.push_back(line.substr(0, id) + line.substr(line.find(L'\t', id + 1)));
  }
  EXPECT_EQ(heads, (std::vector<std::wstring>{
                       L"undo\tcomplete\ttool", L"restore\tcomplete\ttool",
                       L"restore\tcomplete\ttool", L"write\tcomplete\ttool",
                       L"write\tcomplete\ttool", L"write\tcomplete\ttool\toriginal"}))
      << Narrow(history.out);

  const auto before = ReadFile(path);
  const auto other = dir / "other.exe";
  WriteFile(other, start);
  ASSERT_EQ(RunTool({L"set", other.wstring(), L"3=327"}).status, kExitOk);
  struct Refusal {
    const char* what;
    std::wstring id;
    const wchar_t* says;
  };
  const Refusal refusals[] = {
      {"no such record", L"0123456789abcdef", L"The journal holds no record 0123456789abcdef."},
      {"another file's record", RecordIds(other).at(0), L"is a change of \""},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    Result refused = RunTool({L"restore", path.wstring(), r.id});
    EXPECT_EQ(refused.status, kExitRefused);
    EXPECT_TRUE(Contains(refused.err, r.says)) << Narrow(refused.err);
    EXPECT_TRUE(Contains(refused.err, L"\"brindlemark-slots history FILE\" lists its changes."))
        << Narrow(refused.err);
    EXPECT_EQ(ReadFile(path), before);
  }
  PutSlots(path, {{7, -1, -32768, 327}});
  const auto changed = ReadFile(path);
  Result refused = RunTool({L"restore", path.wstring(), ids[2]});
  EXPECT_EQ(refused.status, kExitRefused);
  EXPECT_TRUE(Contains(refused.err, L"no longer holds what its last recorded change wrote (slot 1 "
                                    L"holds 7, not 1254): another program has changed its slots "
                                    L"since. Nothing was restored."))
      << Narrow(refused.err);
  EXPECT_EQ(ReadFile(path), changed);
  EXPECT_EQ(RunTool({L"restore", path.wstring()}).status, kExitUsage);
  EXPECT_EQ(RunTool({L"show", path.wstring(), L"--utc"}).status, kExitUsage);
}

#if !defined(_WIN32)
// history prints each time in the local zone with its offset, the zone's rule of that date
// (daylight saving time in July); --utc and --json keep the journal's UTC time.
TEST(SlotToolJournal, HistoryInLocalTime) {
  TempDir dir;
  test::ScopedJournalFolder journal(dir / "journal");
  const auto path = dir / "game.exe";
  WriteFile(path, GameBytes(kStart));
  ASSERT_EQ(RunTool({L"set", path.wstring(), L"1=santos"}).status, kExitOk);
  ASSERT_EQ(RunTool({L"set", path.wstring(), L"1=192"}).status, kExitOk);
  // The two records' times set to a winter and a summer moment.
  const auto file = dir / "journal" / "journal.txt";
  const auto bytes = ReadFile(file);
  std::string text(bytes.begin(), bytes.end());
  size_t at = 0;
  for (const char* time : {"2027-01-02T10:03:34.811Z", "2027-07-02T10:03:34.811Z"}) {
    at = text.find("time=", text.find("write id=", at)) + 5;
    text.replace(at, 24, time);
  }
  WriteFile(file, std::vector<std::uint8_t>(text.begin(), text.end()));
  const char* const zone = std::getenv("TZ");
  const std::string saved = zone != nullptr ? zone : "";
  // Central European time by its POSIX rule, which needs no zone database.
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  const Result local = RunTool({L"history", path.wstring()});
  const Result utc = RunTool({L"history", path.wstring(), L"--utc"});
  const Result json = RunTool({L"history", path.wstring(), L"--json"});
  if (zone != nullptr) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  ASSERT_EQ(local.status, kExitOk) << Narrow(local.err);
  EXPECT_EQ(local.out.find(L"2027-07-02 12:03:34 +02:00\twrite\tcomplete\t"), 0u)
      << Narrow(local.out);
  EXPECT_TRUE(Contains(local.out, L"\n2027-01-02 11:03:34 +01:00\twrite\tcomplete\t"))
      << Narrow(local.out);
  EXPECT_EQ(utc.out.find(L"2027-07-02T10:03:34.811Z\twrite"), 0u) << Narrow(utc.out);
  EXPECT_TRUE(Contains(json.out, L"\"time\":\"2027-01-02T10:03:34.811Z\",\"local\":\"2027-01-02 "
                                 L"11:03:34 +01:00\""))
      << Narrow(json.out);
}
#endif

// undo writes nothing once another program changed the slots, or another file stands at the
// path, and says which.
TEST(SlotToolJournal, UndoRefusesAChangedOrReplacedFile) {
  TempDir dir;
  const auto path = dir / "game.exe";
  WriteFile(path, GameBytes(kStart));
  ASSERT_EQ(RunTool({L"set", path.wstring(), L"2=121"}).status, kExitOk);
  PutSlots(path, {{100, 7, -32768, 327}});
  const auto changed = ReadFile(path);
  Result undo = RunTool({L"undo", path.wstring()});
  EXPECT_EQ(undo.status, kExitRefused);
  EXPECT_EQ(undo.out, L"");
  EXPECT_TRUE(Contains(undo.err, L"no longer holds what its last change wrote (slot 2 holds 7, "
                                 L"not 121): another program has changed its slots since. "
                                 L"Nothing was undone."))
      << Narrow(undo.err);
  EXPECT_EQ(ReadFile(path), changed);

  ASSERT_EQ(RunTool({L"set", path.wstring(), L"2=1263"}).status, kExitOk);
  const auto replacement = GameBytes({{100, 1263, -32768, 327}});
  WriteFile(dir / "copy.exe", replacement);
  std::filesystem::rename(dir / "copy.exe", path);
  undo = RunTool({L"undo", path.wstring()});
  EXPECT_EQ(undo.status, kExitRefused);
  EXPECT_TRUE(Contains(undo.err, L"is not the file that its last change wrote: another file has "
                                 L"been put at its path since"))
      << Narrow(undo.err);
  EXPECT_EQ(ReadFile(path), replacement);
}

// A journal folder holding what is not a journal of ours (another program's text, a link to a
// file of the test's, a folder, a FIFO, as journal.txt or as the journal-old.txt that a full
// journal must replace): set still writes (status 0) and says why it cannot be undone, and
// every one of those files keeps its bytes.
TEST(SlotToolJournal, WhatIsNotAJournalIsLeftAlone) {
  TempDir dir;
  const test::ForeignJournalFolders folders(dir / "journals");
  for (const auto& folder : folders.cases) {
    SCOPED_TRACE(folder.what);
    const auto before = test::KeptBytes(folder);
    const auto path = dir / "game.exe";
    WriteFile(path, GameBytes(kStart));
    Result set;
    {
      test::ScopedJournalFolder journal(folder.folder);
      set = RunTool({L"set", path.wstring(), L"1=7"});
    }
    EXPECT_EQ(set.status, kExitOk) << Narrow(set.err);
    EXPECT_EQ(SlotsOf(ReadFile(path)), (SlotBlock{{7, -1, -32768, 327}}));
    EXPECT_TRUE(Contains(set.err, L"this change cannot be undone: it could not be recorded in the "
                                  L"journal."))
        << Narrow(set.err);
    EXPECT_TRUE(Contains(set.err, L"is not a Brindlemark journal; it was left alone"))
        << Narrow(set.err);
    EXPECT_EQ(test::KeptBytes(folder), before);
    for (const auto& kept : folder.folders) EXPECT_TRUE(std::filesystem::is_directory(kept));
  }
}

// A journal that cannot be made does not stop set: the write is done (status 0) and stderr says
// why it cannot be undone; undo then says it has no journal.
TEST(SlotToolJournal, AJournalThatCannotBeMadeStillLetsSetWrite) {
  TempDir dir;
  const auto path = dir / "game.exe";
  WriteFile(path, GameBytes(kStart));
  WriteFile(dir / "plain", {'x'});
  test::ScopedJournalFolder blocked(dir / "plain" / "journal");
  Result set = RunTool({L"set", path.wstring(), L"3=1264"});
  EXPECT_EQ(set.status, kExitOk);
  EXPECT_EQ(set.out, L"3\t-32768\t\t->\t1264\tCLUB AMERICA\n");
  EXPECT_TRUE(Contains(set.err, L"brindlemark-slots: this change cannot be undone: it could not "
                                L"be recorded in the journal. Cannot create the journal's folder"))
      << Narrow(set.err);
  EXPECT_TRUE(Contains(set.err, L"(the system says: ")) << Narrow(set.err);
  EXPECT_EQ(SlotsOf(ReadFile(path)).slots[2], 1264);
}

// What Open's check finds, through show, set and undo: a file that passes is quiet; any other
// kind gets the warning (stderr, and a field in JSON), and set and undo change it only with
// --force.
TEST(SlotToolFileKinds, ShowWarnsSetAndUndoRefuseUnlessForced) {
  std::string notes;
  while (notes.size() < test::kGameProgramLength) notes += "Notes on the season, line by line.\n";
  test::ProgramLayout headersHoldSlots = test::GameProgramLayout();
  headersHoldSlots.sections = {{".data", 0x400, 0x1000, 0xC0000040, {}}};
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const wchar_t* kind;  // as JSON names it
    const wchar_t* found;
  };
  const Case cases[] = {
      {"a Windows program", GameBytes(kStart), L"windows-program", nullptr},
      {"a text file", std::vector<std::uint8_t>(notes.begin(), notes.end()),
       L"not-a-windows-program", L"is not a Windows program (no DOS header: the file begins with "
                                L"4E 6F 74 65, not \"MZ\")"},
      {"slots past the sections", test::ProgramBytes(headersHoldSlots, kStart),
       L"slots-not-in-data", L"is a program whose slot bytes are not in its data (a Windows "
                            L"program (PE32, x86, 1 section) whose slot bytes (offset 18507796) "
                            L"lie past its last section's data"},
  };
  TempDir dir;
  const auto path = dir / "file.exe";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path, c.bytes);
    Result show = RunTool({L"show", path.wstring(), L"--json"});
    EXPECT_EQ(show.status, kExitOk);
    EXPECT_TRUE(Contains(show.out, L"\"kind\":\"" + std::wstring(c.kind) + L"\"")) << Narrow(show.out);
    Result set = RunTool({L"set", path.wstring(), L"1=121"});
    if (c.found == nullptr) {
      EXPECT_EQ(show.err, L"");
      EXPECT_TRUE(Contains(show.out, L"\"warning\":null"));
      EXPECT_EQ(set.status, kExitOk) << Narrow(set.err);
      EXPECT_EQ(set.err, L"");
      continue;
    }
    const std::wstring warning = L"brindlemark-slots: warning: \"" + path.wstring() + L"\" " +
                                 c.found;
    EXPECT_TRUE(Contains(show.err, warning)) << Narrow(show.err);
    EXPECT_TRUE(Contains(show.err, L"saving would change 8 bytes (offsets 18507796 to 18507803) "
                                   L"that are likely something else."))
        << Narrow(show.err);
    EXPECT_TRUE(Contains(show.out, L"\"warning\":\"\\\"")) << Narrow(show.out);

    EXPECT_EQ(set.status, kExitRefused);
    EXPECT_EQ(set.out, L"");
    EXPECT_TRUE(Contains(set.err, L"so nothing was written. --force writes them all the same."))
        << Narrow(set.err);
    EXPECT_EQ(ReadFile(path), c.bytes);

    Result forced = RunTool({L"set", path.wstring(), L"--force", L"1=121"});
    EXPECT_EQ(forced.status, kExitOk) << Narrow(forced.err);
    EXPECT_TRUE(Contains(forced.err, warning)) << Narrow(forced.err);
    EXPECT_EQ(SlotsOf(ReadFile(path)).slots[0], 121);
    EXPECT_EQ(RunTool({L"undo", path.wstring()}).status, kExitRefused);
    EXPECT_EQ(SlotsOf(ReadFile(path)).slots[0], 121);
    Result forcedUndo = RunTool({L"undo", path.wstring(), L"--force"});
    EXPECT_EQ(forcedUndo.status, kExitOk);
    EXPECT_EQ(ReadFile(path), c.bytes);
    // Once forced, the warning is of the bytes the command changed, not of a save to come.
    for (const Result* done : {&forced, &forcedUndo}) {
      EXPECT_TRUE(Contains(done->err, L"the 8 bytes changed as --force asked (offsets 18507796 "
                                      L"to 18507803) are likely something else."))
          << Narrow(done->err);
      EXPECT_FALSE(Contains(done->err, L"saving would")) << Narrow(done->err);
    }
  }
  EXPECT_EQ(RunTool({L"show", path.wstring(), L"--force"}).status, kExitUsage);
}

// A command line the tool does not understand: status 2, what is wrong, and where to look.
TEST(SlotToolUsage, RejectsCommandLinesItDoesNotUnderstand) {
  struct Case {
    std::vector<std::wstring> args;
    std::wstring message;
  };
  const Case cases[] = {
      {{}, L"no command given"},
      {{L"play", L"game.exe"}, L"unknown command \"play\""},
      {{L"show"}, L"show needs exactly one FILE"},
      {{L"show", L"a.exe", L"b.exe"}, L"show needs exactly one FILE"},
      {{L"set"}, L"set needs a FILE and at least one SLOT=VALUE"},
      {{L"set", L"game.exe"}, L"set needs at least one SLOT=VALUE"},
      {{L"teams", L"game.exe"}, L"teams takes no FILE"},
      {{L"show", L"game.exe", L"--verbose"}, L"unknown option \"--verbose\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.message));
    Result run = RunTool(c.args);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.out, L"");
    EXPECT_TRUE(Contains(run.err, L"brindlemark-slots: " + c.message)) << Narrow(run.err);
    EXPECT_TRUE(Contains(run.err, L"Try \"brindlemark-slots --help\"."));
  }
}

TEST(SlotToolUsage, HelpAndVersionGoToStdout) {
  Result help = RunTool({L"--help"});
  EXPECT_EQ(help.status, kExitOk);
  EXPECT_EQ(help.out.rfind(L"Usage: brindlemark-slots show FILE [--json]\n", 0), 0u);
  EXPECT_TRUE(Contains(help.out, L"Exit status: 0 done, 1 the output could not be written, 2 usage"));
  EXPECT_EQ(help.err, L"");
  EXPECT_EQ(RunTool({L"show", L"-h"}).out, help.out);

  Result version = RunTool({L"--version"});
  EXPECT_EQ(version.status, kExitOk);
  EXPECT_EQ(version.out, L"brindlemark-slots " BRINDLEMARK_VERSION L"\n"
                         L"Copyright (c) 2026 the Brindlemark developers\n"
                         L"Licence: MIT License (the file LICENSE that comes with the program)\n");
}

std::wstring FirstLine(const std::wstring& text) { return text.substr(0, text.find(L'\n')); }

// The tool's conventions, each by its exit status and the first line it prints: -h is in the
// help; FILE is always a file name ("-" too) and an empty one is a usage error; team names match
// in any case and an unknown one gets the closest known names; set shows old -> new.
TEST(SlotToolUsage, FollowsTheConventionsOfSmallTools) {
  struct Case {
    std::vector<std::wstring> args;  // GAME stands for a game file holding 100, -1, -32768, 327
    int status;
    std::wstring out;  // first line of each; the message of an error starts with it
    std::wstring err;
  };
  const std::wstring usage = L"Usage: brindlemark-slots show FILE [--json]";
  const std::wstring neither = L"\" is neither a team name of \"brindlemark-slots teams\" nor a number (type mismatch)";
  const Case cases[] = {
      {{L"-h"}, kExitOk, usage, L""},
      {{L"teams", L"-h"}, kExitOk, usage, L""},
      {{L"show", L""}, kExitUsage, L"", L"brindlemark-slots: FILE is empty: show needs the name of the game's executable"},
      {{L"set", L"", L"1=100"}, kExitUsage, L"", L"brindlemark-slots: FILE is empty: set needs the name of the game's executable"},
      {{L"show", L"-"}, kExitFileError, L"", L"\"-\""},
      {{L"set", L"-", L"1=100"}, kExitFileError, L"", L"\"-\""},
      {{L"set", L"GAME", L"1=santos"}, kExitOk, L"1\t100\tMANCHESTER UNITED\t->\t1254\tSANTOS", L""},
      {{L"set", L"GAME", L"4=Penarol", L"2=CLUB america"}, kExitOk, L"2\t-1\t\t->\t1264\tCLUB AMERICA", L""},
      {{L"set", L"GAME", L"1=Santo"}, kExitBadValue, L"", L"brindlemark-slots: slot 1: \"Santo" + neither + L"; did you mean \"SANTOS\"?"},
      {{L"set", L"GAME", L"1=porto"}, kExitBadValue, L"", L"brindlemark-slots: slot 1: \"porto" + neither + L"; did you mean \"FC PORTO\"?"},
      {{L"set", L"GAME", L"1=AC Milan"}, kExitBadValue, L"", L"brindlemark-slots: slot 1: \"AC Milan" + neither + L"; did you mean \"A.C. MILAN\"?"},
      {{L"set", L"GAME", L"1=ter"}, kExitBadValue, L"", L"brindlemark-slots: slot 1: \"ter" + neither + L"; did you mean \"MANCHESTER UNITED\" or \"INTERNACIONAL\"?"},
      {{L"set", L"GAME", L"1=xyz"}, kExitBadValue, L"", L"brindlemark-slots: slot 1: \"xyz" + neither},
      {{L"--version"}, kExitOk, L"brindlemark-slots " BRINDLEMARK_VERSION, L""},
  };
  TempDir dir;
  const auto path = dir / "game.exe";
  const auto start = GameBytes(kStart);
  for (const Case& c : cases) {
    WriteFile(path, start);
    std::vector<std::wstring> args = c.args;
    for (std::wstring& arg : args) {
      if (arg == L"GAME") arg = path.wstring();
    }
    SCOPED_TRACE(Narrow(args.front() + L" " + args.back()));
    Result run = RunTool(args);
    EXPECT_EQ(run.status, c.status) << Narrow(run.err);
    EXPECT_EQ(FirstLine(run.out), c.out);
    if (c.status == kExitFileError) {
      // No file "-" here: the message names it as the file it could not open.
      EXPECT_TRUE(Contains(FirstLine(run.err), L"brindlemark-slots: ")) << Narrow(run.err);
      EXPECT_TRUE(Contains(FirstLine(run.err), c.err)) << Narrow(run.err);
    } else {
      EXPECT_EQ(FirstLine(run.err), c.err);
    }
    if (c.status == kExitBadValue) {
      EXPECT_EQ(ReadFile(path), start);
    }
  }
  EXPECT_FALSE(std::filesystem::exists("-")) << "\"-\" was created";

  // The help names -h and says what FILE is.
  const std::wstring help = RunTool({L"--help"}).out;
  EXPECT_TRUE(Contains(help, L"brindlemark-slots -h | --help | --version\n")) << Narrow(help);
  EXPECT_TRUE(Contains(help, L"FILE   is always the name of a file, \"-\" included")) << Narrow(help);
}

// Messages quote values and paths as given, but a control character in them is written as an
// escape: nothing in a message can act as a terminal command.
TEST(SlotToolMessages, EscapeControlCharacters) {
  Result value = RunTool({L"set", L"game.exe", L"3=\x1b[31m1", L"1=\x9b""2J"});
  EXPECT_EQ(value.status, kExitBadValue);
  EXPECT_TRUE(Contains(value.err, L"slot 3: \"\\e[31m1\" is neither")) << Narrow(value.err);
  EXPECT_TRUE(Contains(value.err, L"slot 1: \"\\x9b2J\" is neither")) << Narrow(value.err);

  Result path = RunTool({L"show", L"no\x07such\r\ngame\x7f.exe"});
  EXPECT_EQ(path.status, kExitFileError);
  EXPECT_TRUE(Contains(path.err, L"\"no\\x07such\\r\\ngame\\x7f.exe\"")) << Narrow(path.err);

  Result usage = RunTool({L"--\x1b]0;title\x07"});
  EXPECT_EQ(usage.status, kExitUsage);
  EXPECT_TRUE(Contains(usage.err, L"unknown option \"--\\e]0;title\\x07\"")) << Narrow(usage.err);

  // The bidirectional controls would show a name in another order than it has.
  Result bidi = RunTool({L"show", L"game\u202egpj.exe\u2066x\u2069"});
  EXPECT_EQ(bidi.status, kExitFileError);
  EXPECT_TRUE(Contains(bidi.err, L"\"game\\u202egpj.exe\\u2066x\\u2069\"")) << Narrow(bidi.err);

  for (const Result* run : {&value, &path, &usage, &bidi}) {
    for (wchar_t c : run->err) {
      const auto code = static_cast<std::uint32_t>(c);
      EXPECT_TRUE(c == L'\n' || (code >= 0x20 && code != 0x7F && !(code >= 0x80 && code <= 0x9F) &&
                                 !(code >= 0x202A && code <= 0x202E) &&
                                 !(code >= 0x2066 && code <= 0x2069)))
          << "raw control character " << code << " in " << Narrow(run->err);
    }
  }
}

// JSON strings: the characters JSON reserves are escaped, everything else passes as is.
TEST(SlotToolJson, EscapesStrings) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"A.C. MILAN", L"\"A.C. MILAN\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"a\\b", L"\"a\\\\b\""},
      {L"line\nnext\ttab\r", L"\"line\\nnext\\ttab\\r\""},
      {std::wstring(L"\x01\x1f", 2), L"\"\\u0001\\u001f\""},
      {std::wstring(1, L'\0'), L"\"\\u0000\""},
      {L"PE\u00d1AROL \u00e9", L"\"PE\u00d1AROL \u00e9\""},
      {L"", L"\"\""},
      // A surrogate on its own (off Windows: a byte of a name that is not UTF-8) is escaped, so
      // the output stays UTF-8; a character past U+FFFF passes as is.
      {std::wstring(1, static_cast<wchar_t>(0xDCFF)) + L".exe", L"\"\\udcff.exe\""},
      {L"\U0001F600", L"\"\U0001F600\""},
#if defined(_WIN32)
      {std::wstring(1, static_cast<wchar_t>(0xD83D)) + L"x", L"\"\\ud83dx\""},
#endif
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json) << Narrow(text);
}

#if !defined(_WIN32)
// A file name that is not UTF-8: history --json and show --json stay UTF-8, the name's odd byte
// escaped as Python's surrogateescape holds it.
TEST(SlotToolJson, FileNamesThatAreNotUtf8StayUtf8) {
  TempDir dir;
  const std::string name = "g\xff\n.exe";
  const std::filesystem::path game = dir.path() / name;
  WriteFile(game, GameBytes(kStart));
  const std::filesystem::path plain = dir.path() / ("p\xff.bin");
  WriteFile(plain, PatternBytes(kSlotBlockEnd));
  const std::wstring gameArg = WideFromUtf8(game.native());
  ASSERT_EQ(RunTool({L"set", gameArg, L"1=7"}).status, kExitOk);
  for (const Result& run : {RunTool({L"history", L"--json", gameArg}),
                            RunTool({L"show", L"--json", WideFromUtf8(plain.native())})}) {
    ASSERT_EQ(run.status, kExitOk) << Narrow(run.err);
    const std::string bytes = Utf8FromWide(run.out);
    EXPECT_EQ(WideFromUtf8(bytes), run.out) << "not UTF-8: " << bytes;
    for (wchar_t c : WideFromUtf8(bytes)) EXPECT_FALSE(c >= 0xDC80 && c <= 0xDCFF) << bytes;
    EXPECT_TRUE(Contains(run.out, L"\\udcff")) << bytes;
  }
}
#endif

}  // namespace
}  // namespace brindlemark::tool
