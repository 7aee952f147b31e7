#include <gtest/gtest.h>

#include <string>

#include "dialogs/file_dialog_text.h"
#include "tests/portable/test_files.h"

namespace brindlemark {
namespace {

using namespace std::string_literals;

// Every "|" splits, pieces keep their blanks, each piece ends in one NUL; empty gives no list.
TEST(BuildFilterList, SplitsAtEveryBar) {
  struct Case {
    std::wstring filter;
    std::wstring list;
  };
  const Case cases[] = {
      {L"pes2012.exe (*.exe)|*.exe| All Files (*.*)|*.*",
       L"pes2012.exe (*.exe)\0*.exe\0 All Files (*.*)\0*.*\0"s},
      {L"Wszystkie Pliki (*.*)|*.*", L"Wszystkie Pliki (*.*)\0*.*\0"s},
      {L"A", L"A\0"s},
      {L"A||B", L"A\0\0B\0"s},  // an empty piece stays: it ends the list early, as given
      {L"|", L"\0\0"s},
      {L"A|*.a|", L"A\0*.a\0\0"s},
  };
  for (const Case& c : cases) {
    auto list = BuildFilterList(c.filter);
    ASSERT_TRUE(list.has_value()) << test::Narrow(c.filter);
    EXPECT_EQ(*list, c.list) << test::Narrow(c.filter);
    // What the dialog sees through c_str(): the list and then the second NUL.
    EXPECT_EQ(list->c_str()[list->size()], L'\0');
  }
  EXPECT_FALSE(BuildFilterList(L"").has_value());
}

// The file buffer is 257 characters: the path, then NULs. Leading blanks go, the cut is at the
// first NUL, and blanks before that NUL stay (only the buffer's own ends are trimmed).
TEST(PathFromFileBuffer, TrimsThenCutsAtFirstNul) {
  auto buffer = [](const std::wstring& text) {
    std::wstring b = text;
    b.resize(257, L'\0');
    return b;
  };
  struct Case {
    std::wstring buffer;
    std::wstring path;
  };
  const Case cases[] = {
      {buffer(L"C:\\Games\\pes2012.exe"), L"C:\\Games\\pes2012.exe"},
      {buffer(L"  C:\\a.exe"), L"C:\\a.exe"},
      {buffer(L"C:\\a.exe  "), L"C:\\a.exe  "},
      {buffer(L"C:\\a.exe\0C:\\old\\longer.exe"s), L"C:\\a.exe"},
      {buffer(L""), L""},
      {std::wstring(257, L' '), L""},
      {L"  C:\\x.exe  ", L"C:\\x.exe"},  // no NUL at all: the trim alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathFromFileBuffer(c.buffer), c.path) << test::Narrow(c.path);
  }
  // 255 characters and the terminator fill the 256 the dialog may use: returned whole.
  const std::wstring longest = L"C:\\" + std::wstring(248, L'd') + L".exe";
  ASSERT_EQ(longest.size(), 255u);
  EXPECT_EQ(PathFromFileBuffer(buffer(longest)), longest);
}

TEST(LastPathComponent, AfterLastBackslash) {
  struct Case {
    std::wstring path;
    std::wstring name;
  };
  const Case cases[] = {
      {L"C:\\Games\\pes2012.exe", L"pes2012.exe"},
      {L"pes2012.exe", L"pes2012.exe"},
      {L"C:\\Games\\", L""},
      {L"", L""},
      {L"C:/Games/pes2012.exe", L"C:/Games/pes2012.exe"},  // only "\" separates
      {L"C:\\a\\b.exe\0tail"s, L"b.exe"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LastPathComponent(c.path), c.name) << test::Narrow(c.path);
  }
}

// The dialog's own failure codes, which the system's message table does not know, in words
// with their names; a code it does not know still shows.
TEST(DialogErrorText, NamesTheDialogsCodes) {
  const std::pair<unsigned long, std::wstring> cases[] = {
      {0x3003, L"the chosen path is longer than the dialog's buffer (FNERR_BUFFERTOOSMALL, 0x3003)"},
      {0x3002, L"the file name is not valid (FNERR_INVALIDFILENAME, 0x3002)"},
      {0x0001, L"the dialog was given a record of the wrong size (CDERR_STRUCTSIZE, 0x0001)"},
      {0xFFFF, L"the dialog window could not be made (CDERR_DIALOGFAILURE, 0xFFFF)"},
      {0x4001, L"the dialog failed for a reason it does not name (0x4001)"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(DialogErrorText(code), text) << code;
}

}  // namespace
}  // namespace brindlemark
