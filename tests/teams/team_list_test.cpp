#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "teams/team_catalogue.h"
#include "teams/team_list.h"
#include "teams/team_list_file.h"
#include "teams/team_list_text.h"
#include "teams/team_name_case.h"
#include "tests/portable/test_files.h"
#include "tests/teams/settings_folder.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace brindlemark {
namespace {

using test::Narrow;
using test::TempDir;

const auto* const kSettings = test::TestSettingsEnvironment::Install();

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TeamListText Parse(std::string_view text) { return ParseTeamListText(Bytes(text)); }

std::string Repeated(std::string_view part, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += part;
  return text;
}

// UTF-16 of ASCII text, with the byte-order mark or without it.
std::vector<std::uint8_t> Utf16(std::string_view text, bool littleEndian, bool mark) {
  std::vector<std::uint8_t> bytes;
  if (mark) bytes = littleEndian ? std::vector<std::uint8_t>{0xFF, 0xFE} : std::vector<std::uint8_t>{0xFE, 0xFF};
  for (char c : text) {
    const auto unit = static_cast<std::uint8_t>(c);
    if (littleEndian) {
      bytes.insert(bytes.end(), {unit, 0});
    } else {
      bytes.insert(bytes.end(), {0, unit});
    }
  }
  return bytes;
}

// Every form a line may take gives its team: the separators, blanks around the name dropped and
// inside it kept, signs, comments and blank lines, CR LF, CR and LF, a UTF-8 byte-order mark,
// letters beyond ASCII and beyond the 16-bit plane.
TEST(TeamListText, ReadsEveryFormOfALine) {
  const TeamListText text = Parse(
      "\xEF\xBB\xBF# my teams\r\n"
      "1500 BARCELONA\r\n"
      "\r\n"
      "1501\tREAL  MADRID   \r\n"
      "   # an indented comment\n"
      "1502;AJAX\n"
      "1503 , BENFICA\r"
      "1504=LAZIO\n"
      "+1505 =  SPORTING CP\n"
      "-3\tS\xC3\xA3o Paulo\n"
      "  32767 \xF0\x9F\x8F\x86 CUP\n"
      "-32768 LAST");
  ASSERT_FALSE(text.notRead.has_value());
  EXPECT_TRUE(text.problems.empty()) << Narrow(text.problems.empty() ? L"" : text.problems[0].what);
  const std::vector<std::pair<TeamId, std::wstring>> expected = {
      {1500, L"BARCELONA"},  {1501, L"REAL  MADRID"},   {1502, L"AJAX"},
      {1503, L"BENFICA"},    {1504, L"LAZIO"},          {1505, L"SPORTING CP"},
      {-3, L"S\u00e3o Paulo"}, {32767, L"\U0001F3C6 CUP"}, {-32768, L"LAST"},
  };
  const std::vector<size_t> lines = {2, 4, 6, 7, 8, 9, 10, 11, 12};
  ASSERT_EQ(text.teams.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(text.teams[i].id, expected[i].first) << i;
    EXPECT_EQ(text.teams[i].name, expected[i].second) << i;
    EXPECT_EQ(text.teams[i].line, lines[i]) << i;
  }
}

// A bad line is skipped with what is wrong with it, by number; the lines around it are read.
TEST(TeamListText, NamesEachBadLineAndReadsTheRest) {
  const std::string name64 = Repeated("N", 64);
  struct Case {
    std::string line;
    std::wstring what;  // empty: the line is a good one
  };
  const Case cases[] = {
      {"1500", L"1500 has no team name after it"},
      {"1500 ;", L"1500 has no team name after it"},
      {"BARCELONA", L"\"BARCELONA\" is not a team identifier: a line holds the identifier (a "
                    L"whole number from -32768 to 32767), then the name"},
      {"15OO X", L"\"15OO\" is not a team identifier: a line holds the identifier (a whole number "
                 L"from -32768 to 32767), then the name"},
      {"- X", L"\"-\" is not a team identifier: a line holds the identifier (a whole number from "
              L"-32768 to 32767), then the name"},
      {"70000 BARCELONA", L"70000 is not a team identifier from -32768 to 32767"},
      {"-32769 BARCELONA", L"-32769 is not a team identifier from -32768 to 32767"},
      {"123456789012345678901234567890 X",
       L"123456789012345678901234... is not a team identifier from -32768 to 32767"},
      {"1500 " + name64, L""},
      {"1500 " + name64 + "N", L"the name is 65 characters long, more than 64"},
      {"1500 " + Repeated("\xC3\xA9", 64), L""},  // 64 letters of two bytes each
      {"1500 BAR\x07" "CA", L"the name holds a control character (U+0007)"},
      {"1500 BAR\tCA", L"the name holds a control character (U+0009)"},
      {"1500 \xC2\x85" "BARCA", L"the name holds a control character (U+0085)"},
      {"1500 \xE2\x80\xAE" "ACRAB", L"the name holds a bidirectional control (U+202E), which "
                                    L"would show it in another order"},
      {"1500 A\xE2\x81\xA6" "B", L"the name holds a bidirectional control (U+2066), which would "
                                 L"show it in another order"},
      {"1500 BAR\xFF" "CA", L"the line is not UTF-8 text"},
      {"1500 \xED\xA0\x80", L"the line is not UTF-8 text"},  // a surrogate written as UTF-8
      {"\xE2\x80\xAE" "1500 X", L"\"\\u202E1500\" is not a team identifier: a line holds the "
                                L"identifier (a whole number from -32768 to 32767), then the name"},
  };
  for (const Case& c : cases) {
    const TeamListText text = Parse("100 FIRST\n" + c.line + "\n101 LAST\n");
    ASSERT_FALSE(text.notRead.has_value()) << c.line;
    if (c.what.empty()) {
      EXPECT_TRUE(text.problems.empty()) << c.line;
      EXPECT_EQ(text.teams.size(), 3u) << c.line;
      continue;
    }
    ASSERT_EQ(text.problems.size(), 1u) << c.line;
    EXPECT_EQ(text.problems[0].line, 2u) << c.line;
    EXPECT_EQ(text.problems[0].what, c.what) << c.line << " -> " << Narrow(text.problems[0].what);
    ASSERT_EQ(text.teams.size(), 2u) << c.line;
    EXPECT_EQ(text.teams[1].line, 3u);
  }
}

// What keeps a whole file from being read: its size, its number of teams, zero bytes without a
// byte-order mark (UTF-16 saved without one). Just within the bounds, it is read.
TEST(TeamListText, RefusesAWholeFileOnlyPastItsBounds) {
  std::string full = Repeated("# " + Repeated("x", 1021) + "\n", 1024);  // 1 MiB exactly
  ASSERT_EQ(full.size(), kTeamListMaxBytes);
  EXPECT_FALSE(Parse(full).notRead.has_value());
  EXPECT_EQ(Parse(full + "\n").notRead,
            L"it is larger than 1 MiB (1048576 bytes), the most a team list may have");

  std::string teams;
  for (int i = 0; i < 4096; ++i) teams += std::to_string(i) + " TEAM " + std::to_string(i) + "\n";
  const TeamListText most = Parse("# a comment and blank lines count for nothing\n\n" + teams);
  EXPECT_FALSE(most.notRead.has_value());
  EXPECT_EQ(most.teams.size(), 4096u);
  const TeamListText past = Parse(teams + "5000 ONE MORE\n");
  EXPECT_EQ(past.notRead, L"it holds more than 4096 teams, the most a team list may have");
  EXPECT_TRUE(past.teams.empty());
  EXPECT_TRUE(Parse(teams + "BAD LINE\n").notRead.has_value());  // a bad line is a team line too

  const std::wstring notText =
      L"it is not text: it holds zero bytes, as UTF-16 saved without a byte-order mark does "
      L"(save it as UTF-8, or as Unicode with a byte-order mark)";
  EXPECT_EQ(ParseTeamListText(Utf16("1500 BARCELONA\r\n", true, false)).notRead, notText);
  EXPECT_EQ(ParseTeamListText(Utf16("1500 BARCELONA\r\n", false, false)).notRead, notText);

  for (const TeamListText& empty : {Parse(""), Parse("# only\n\n  # comments\r\n")}) {
    EXPECT_FALSE(empty.notRead.has_value());
    EXPECT_TRUE(empty.teams.empty());
    EXPECT_TRUE(empty.problems.empty());
  }
}

// UTF-16 with its byte-order mark, either order, is what Windows editors save as "Unicode"; a
// lone surrogate or a last odd byte is a bad line of its own.
TEST(TeamListText, ReadsUtf16WithItsByteOrderMark) {
  for (bool little : {true, false}) {
    const TeamListText text = ParseTeamListText(Utf16("1500 BARCELONA\r\n1501 AJAX", little, true));
    ASSERT_FALSE(text.notRead.has_value());
    ASSERT_EQ(text.teams.size(), 2u);
    EXPECT_EQ(text.teams[0].name, L"BARCELONA");
    EXPECT_EQ(text.teams[1].id, 1501);
  }
  std::vector<std::uint8_t> bytes = Utf16("1 A\n2 B", true, true);
  bytes.insert(bytes.begin() + 2 + 8, {0x00, 0xD8});  // a high surrogate before "2 B"'s "2"
  bytes.push_back(0x41);                               // an odd byte at the end
  const TeamListText text = ParseTeamListText(bytes);
  ASSERT_EQ(text.problems.size(), 1u);
  EXPECT_EQ(text.problems[0].line, 2u);
  EXPECT_EQ(text.problems[0].what, L"the line is not UTF-16 text");
  ASSERT_EQ(text.teams.size(), 1u);
}

// One rule of letter case for every script team names are written in; no locale's rule.
TEST(TeamNameCase, FoldsCapitalsToTheirSmallLetters) {
  const std::pair<wchar_t, wchar_t> folds[] = {
      {L'A', L'a'},           {L'z', L'z'},           {L'\u00C9', L'\u00E9'}, {L'\u00D7', L'\u00D7'},
      {L'\u0100', L'\u0101'}, {L'\u0141', L'\u0142'}, {L'\u0178', L'\u00FF'}, {L'\u01CD', L'\u01CE'},
      {L'\u0218', L'\u0219'}, {L'\u03A3', L'\u03C3'}, {L'\u03C2', L'\u03C3'}, {L'\u0386', L'\u03AC'},
      {L'\u0416', L'\u0436'}, {L'\u0401', L'\u0451'}, {L'\u04D0', L'\u04D1'}, {L'\u0531', L'\u0561'},
      {L'\u1EA0', L'\u1EA1'}, {L'\uFF26', L'\uFF46'}, {L'\u0130', L'\u0130'}, {L'\u0131', L'\u0131'},
      {L'\u00DF', L'\u00DF'}, {L'1', L'1'},           {L'\u4E2D', L'\u4E2D'},
  };
  for (const auto& [from, to] : folds) {
    EXPECT_EQ(FoldLetterCase(from), to) << static_cast<unsigned>(from);
  }
  EXPECT_EQ(FoldedName(L"\u0426\u0421\u041A\u0410 Moskva"), L"\u0446\u0441\u043A\u0430 moskva");
}

TeamListText TextOf(std::string_view text) { return Parse(text); }

// Clashes: the built-in teams first always keep their identifiers and names; a file's later
// line that repeats an identifier or a name in other case is skipped and says which team has
// it; the very same team again is no clash at all (a copy of the example file).
TEST(TeamListMerge, SkipsClashesAndSaysWithWhat) {
  TeamList list;
  const TeamListFileReport first = AddTeamListText(
      list, L"program\\teams.txt",
      TextOf("1500 BARCELONA\n192 FC PORTO\n1501 barcelona\n1500 AJAX\n999 fc porto\n"
             "100 MANCHESTER UNITED\n121 a.c. milan\n1502 \xD0\xA6\xD0\xA1\xD0\x9A\xD0\x90\n"));
  EXPECT_FALSE(first.notRead.has_value());
  EXPECT_EQ(first.teamsAdded, 2u);
  const std::vector<std::pair<size_t, std::wstring>> skipped = {
      {3, L"the name \"barcelona\" is listed already: 1500 BARCELONA (line 1)"},
      {4, L"identifier 1500 is listed already: 1500 BARCELONA (line 1)"},
      {5, L"the name \"fc porto\" is listed already: 192 FC PORTO (built-in)"},
      {7, L"identifier 121 is listed already: 121 A.C. MILAN (built-in)"},
  };
  ASSERT_EQ(first.skipped.size(), skipped.size());
  for (size_t i = 0; i < skipped.size(); ++i) {
    EXPECT_EQ(first.skipped[i].line, skipped[i].first);
    EXPECT_EQ(first.skipped[i].what, skipped[i].second) << Narrow(first.skipped[i].what);
  }

  // A second file after the first: its clashes name the first file's line, bad lines and
  // clashes come in the order of its lines.
  const TeamListFileReport second =
      AddTeamListText(list, L"settings\\teams.txt", TextOf("1 ONE\n70000 X\n1600 \xd1\x86\xd1\x81\xd0\xba\xd0\xb0\n"));
  ASSERT_EQ(second.skipped.size(), 2u);
  EXPECT_EQ(second.skipped[0].line, 2u);
  EXPECT_EQ(second.skipped[1].what,
            L"the name \"\u0446\u0441\u043a\u0430\" is listed already: 1502 \u0426\u0421\u041a\u0410 "
            L"(line 8 of program\\teams.txt)");

  std::vector<std::wstring> names(list.Names().begin(), list.Names().end());
  const std::vector<std::wstring> expected = {
      L"MANCHESTER UNITED", L"A.C. MILAN", L"S.S.C. NAPOLI", L"FC PORTO", L"CLUB AMERICA",
      L"SANTOS", L"INTERNACIONAL", L"PENAROL", L"BARCELONA", L"\u0426\u0421\u041a\u0410", L"ONE"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(list.Entries()[10].origin.file, 2u);
  EXPECT_EQ(list.Entries()[10].origin.line, 1u);
  EXPECT_EQ(list.FileName(2), L"settings\\teams.txt");
}

// With a team list in use, every lookup the editor and the tool make sees its teams after the
// built-in ones; without one, the eight alone, as before.
TEST(TeamCatalogue, LooksUpTheTeamsOfTheListInUse) {
  auto list = std::make_unique<TeamList>();
  AddTeamListText(*list, L"teams.txt",
                  TextOf("1500 BARCELONA\n-7 S\xC3\xA3o Paulo\n1502 \xD0\xA6\xD0\xA1\xD0\x9A\xD0\x90\n"));
  UseTeamList(std::move(list));
  EXPECT_EQ(CatalogueNames().size(), 11u);
  EXPECT_EQ(CatalogueNames()[8], L"BARCELONA");
  EXPECT_EQ(TeamIdForName(L"BARCELONA"), TeamId{1500});
  EXPECT_EQ(TeamIdForName(L"Barcelona"), std::nullopt);
  EXPECT_EQ(TeamIdForName(L"SANTOS"), TeamId{1254});
  EXPECT_EQ(TeamIdForNameIgnoringCase(L"s\u00c3O PAULO"), TeamId{-7});
  EXPECT_EQ(TeamIdForNameIgnoringCase(L"barcelona "), std::nullopt);
  EXPECT_EQ(TeamIdForTypedName(L" \tbarcelona  "), TeamId{1500});
  EXPECT_EQ(TeamIdForTypedName(L"\u0446\u0441\u043a\u0430"), TeamId{1502});
  EXPECT_EQ(TeamIdForTypedName(L"  "), std::nullopt);
  EXPECT_EQ(TeamNameForText(L"1500"), std::optional<std::wstring_view>(L"BARCELONA"));
  EXPECT_EQ(TeamNameForText(L"-7"), std::optional<std::wstring_view>(L"S\u00e3o Paulo"));
  EXPECT_EQ(TeamNameForText(L"327"), std::optional<std::wstring_view>(L"S.S.C. NAPOLI"));
  for (const wchar_t* text : {L"01500", L" 1500", L"+1500", L"-0", L"1500 ", L"99999", L""}) {
    EXPECT_EQ(TeamNameForText(text), std::nullopt) << Narrow(text);
  }
  EXPECT_EQ(TeamNameForId(1502), std::optional<std::wstring_view>(L"\u0426\u0421\u041a\u0410"));
  EXPECT_EQ(TeamIndexForText(L"1502"), std::optional<std::size_t>(10));
  EXPECT_EQ(TeamIndexForText(L"100"), std::optional<std::size_t>(0));
  EXPECT_EQ(TeamIndexForText(L"01500"), std::nullopt);
  EXPECT_EQ(CatalogueFileName(CatalogueEntries()[8].origin.file), L"teams.txt");

  UseTeamList(nullptr);
  EXPECT_EQ(CatalogueNames().size(), 8u);
  EXPECT_EQ(TeamNameForText(L"1500"), std::nullopt);
  EXPECT_EQ(TeamIndexForText(L"1263"), std::optional<std::size_t>(7));
  EXPECT_EQ(TeamIndexForText(L"1500"), std::nullopt);
  EXPECT_EQ(TeamIdForTypedName(L" santos "), TeamId{1254});
  EXPECT_EQ(TeamIdForNameIgnoringCase(L"Fc Porto"), TeamId{192});
  EXPECT_EQ(TeamIdForNameIgnoringCase(L"pe\u00f1arol"), std::nullopt);
  EXPECT_EQ(TeamIdForNameIgnoringCase(L"SANTOS "), std::nullopt);
}

// The example that ships with the program is the eight built-in teams in the file's form: read
// as a team list it adds nothing and has no problem.
TEST(TeamListExample, IsTheBuiltInTeams) {
#if defined(_WIN32)
  const std::filesystem::path example = "Z:" BRINDLEMARK_SOURCE_DIR "/docs/teams-example.txt";
#else
  const std::filesystem::path example = BRINDLEMARK_SOURCE_DIR "/docs/teams-example.txt";
#endif
  const TeamListText text = ParseTeamListText(test::ReadFile(example));
  ASSERT_EQ(text.teams.size(), TeamCatalogue.size());
  for (size_t i = 0; i < TeamCatalogue.size(); ++i) {
    EXPECT_EQ(text.teams[i].id, TeamCatalogue[i].id);
    EXPECT_EQ(text.teams[i].name, TeamCatalogue[i].name);
  }
  TeamList list;
  const TeamListFileReport report = AddTeamListText(list, L"teams-example.txt", text);
  EXPECT_FALSE(report.HasProblems());
  EXPECT_EQ(report.teamsAdded, 0u);
}

void Write(const std::filesystem::path& path, std::string_view text) {
  test::WriteFile(path, Bytes(text));
}

#if !defined(_WIN32)
// Takes away the right to read every file whatever its mode (tests run as root here), for one
// scope of this thread.
class WithoutReadOverride {
 public:
  WithoutReadOverride() {
    held_ = ::syscall(SYS_capget, &header_, data_) == 0;
    if (!held_) return;
    __user_cap_data_struct less[2] = {data_[0], data_[1]};
    less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    held_ = ::syscall(SYS_capset, &header_, less) == 0;
  }
  ~WithoutReadOverride() {
    if (held_) ::syscall(SYS_capset, &header_, data_);
  }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data_[2]{};
  bool held_ = false;
};
#endif

// What cannot be a team list is refused before it is opened for reading, and says what it is;
// a missing file is no problem at all.
TEST(TeamListFile, ReadsOnlyARegularFileOfItsSize) {
  TempDir dir;
  auto read = [](const std::filesystem::path& path) { return ReadTeamListFile(path.native()); };
  Write(dir / "teams.txt", "1500 BARCELONA\n");
  auto good = read(dir / "teams.txt");
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(*good, Bytes("1500 BARCELONA\n"));

  auto missing = read(dir / "none.txt");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, TeamFileFailure::Kind::kMissing);
  EXPECT_EQ(read(dir / "no folder" / "teams.txt").error().kind, TeamFileFailure::Kind::kMissing);

  std::filesystem::create_directory(dir / "folder.txt");
  EXPECT_EQ(read(dir / "folder.txt").error().what, L"it is a folder, not a file");

  Write(dir / "large.txt", std::string(kTeamListMaxBytes + 1, '#'));
  EXPECT_EQ(read(dir / "large.txt").error().what,
            L"it is larger than 1 MiB (1048576 bytes), the most a team list may have");
  Write(dir / "most.txt", std::string(kTeamListMaxBytes, '#'));
  EXPECT_EQ(read(dir / "most.txt")->size(), kTeamListMaxBytes);

#if defined(_WIN32)
  EXPECT_EQ(ReadTeamListFile(L"C:\\COM1").error().what, L"it names a device, not a file");
#else
  // A FIFO with no writer: refused at once, never waited on.
  ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
  EXPECT_EQ(read(dir / "fifo.txt").error().what, L"it is a FIFO, not a file");
  EXPECT_EQ(read("/dev/null").error().what, L"it is a device, not a file");

  Write(dir / "unreadable.txt", "1500 BARCELONA\n");
  ::chmod((dir / "unreadable.txt").c_str(), 0);
  {
    WithoutReadOverride asUser;
    EXPECT_EQ(read(dir / "unreadable.txt").error().what,
              L"it cannot be read (the system says: Permission denied, error 13)");
  }
#endif
}

// The program's folder first, then the settings folder; a list with problems gives the
// editor's one message: the first five lines by number, then how many more; a folder where the
// file should be is named as not read. Good files and missing ones give no message.
TEST(TeamListFile, LoadsThePlacesInOrderAndReportsOnce) {
  TempDir dir;
  std::filesystem::create_directory(dir / "program");
  std::filesystem::create_directory(dir / "settings");
  const auto program = dir / "program" / "teams.txt";
  const auto settings = dir / "settings" / "teams.txt";
  TeamListPlaces places;
  places.files = {program.native(), settings.native()};

  LoadedTeamLists none = LoadTeamLists(places);
  EXPECT_EQ(none.list, nullptr);
  EXPECT_TRUE(none.files.empty());
  EXPECT_EQ(TeamListStartupReport(none), L"");

  Write(program, "1500 BARCELONA\n1501 AJAX\n");
  Write(settings, "# mine\n1600 LAZIO\n");
  LoadedTeamLists good = LoadTeamLists(places);
  ASSERT_NE(good.list, nullptr);
  EXPECT_EQ(good.list->Names().size(), 11u);
  EXPECT_EQ(good.list->Names()[10], L"LAZIO");
  EXPECT_EQ(TeamListStartupReport(good), L"");

  Write(settings, "1600 LAZIO\n70000 X\nONLY A NAME\n1601\n1500 BARCELONA\n1602 barcelona\n"
                  "# a comment\n1603 \x07\n1604 ROMA\n192 X\n");
  const std::wstring shown = PathForDisplay(settings.native());
  EXPECT_EQ(TeamListStartupReport(LoadTeamLists(places)),
            L"Some lines of the team list \"" + shown + L"\" were skipped:\n"
            L"line 2: 70000 is not a team identifier from -32768 to 32767\n"
            L"line 3: \"ONLY\" is not a team identifier: a line holds the identifier (a whole "
            L"number from -32768 to 32767), then the name\n"
            L"line 4: 1601 has no team name after it\n"
            L"line 6: the name \"barcelona\" is listed already: 1500 BARCELONA (line 1 of " +
                PathForDisplay(program.native()) + L")\n"
            L"line 8: the name holds a control character (U+0007)\n"
            L"(and 1 more line: brindlemark-slots teams --check lists them all)\n"
            L"The other teams were read.");

  std::filesystem::remove(program);
  std::filesystem::create_directory(program);
  Write(settings, "1600 LAZIO\n");
  LoadedTeamLists folder = LoadTeamLists(places);
  ASSERT_NE(folder.list, nullptr);
  EXPECT_EQ(folder.list->Names().back(), L"LAZIO");
  EXPECT_EQ(TeamListStartupReport(folder),
            L"The team list \"" + PathForDisplay(program.native()) +
                L"\" was not read: it is a folder, not a file.");
}

// The settings folder is BRINDLEMARK_SETTINGS_FOLDER when set; one that is not absolute is
// named, never taken relative to wherever the program was started.
TEST(TeamListFile, FindsTheSettingsFolder) {
  TempDir dir;
  {
    test::ScopedSettingsFolder own(dir.path());
    const TeamListPlaces places = TeamListFiles();
    ASSERT_EQ(places.files.size(), 2u);
    EXPECT_EQ(places.files[1], (dir / "teams.txt").native());
    EXPECT_FALSE(places.problem.has_value());
  }
  {
    // A value longer than the first buffer it is read into is taken whole.
    const std::filesystem::path deep = dir.path() / std::filesystem::path::string_type(300, 'f');
    test::ScopedSettingsFolder own(deep);
    const TeamListPlaces places = TeamListFiles();
    ASSERT_EQ(places.files.size(), 2u);
    EXPECT_EQ(places.files[1], (deep / "teams.txt").native());
  }
  {
    test::ScopedSettingsFolder relative("settings");
    const TeamListPlaces places = TeamListFiles();
    EXPECT_EQ(places.files.size(), 1u);
    EXPECT_EQ(places.problem, L"BRINDLEMARK_SETTINGS_FOLDER does not name an absolute folder");
    EXPECT_EQ(TeamListStartupReport(LoadTeamLists(places)),
              L"No team list was read from the settings folder: BRINDLEMARK_SETTINGS_FOLDER does "
              L"not name an absolute folder.");
  }
#if !defined(_WIN32)
  test::SetSettingsFolder({});
  ::setenv("XDG_CONFIG_HOME", "/config", 1);
  EXPECT_EQ(TeamListFiles().files.back(), "/config/brindlemark/teams.txt");
  ::setenv("XDG_CONFIG_HOME", "config", 1);  // not absolute: ignored
  ::setenv("HOME", "/home/player", 1);
  EXPECT_EQ(TeamListFiles().files.back(), "/home/player/.config/brindlemark/teams.txt");
  ::unsetenv("XDG_CONFIG_HOME");
  test::SetSettingsFolder(test::TestSettingsEnvironment::Folder().native());
#endif
}

}  // namespace
}  // namespace brindlemark
