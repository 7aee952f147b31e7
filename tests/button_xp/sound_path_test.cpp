// Which sound paths the control plays: files on this machine only.
#include "controls/button_xp/sound_path.h"

#include <gtest/gtest.h>

namespace brindlemark {
namespace {

// A path that reaches another machine, an address or a device plays nothing; local paths,
// relative ones included, play.
TEST(SoundPath, LocalFilesOnly) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L".\\resources\\click.wav", true},
      {L"click.wav", true},
      {L"..\\sounds\\over.wav", true},
      {L"\\sounds\\over.wav", true},
      {L"C:\\sounds\\over.wav", true},
      {L"c:/sounds/over.wav", true},
      {L"\\\\?\\C:\\sounds\\over.wav", true},
      {L"", false},
      {L"\\\\server\\share\\x.wav", false},
      {L"//server/share/x.wav", false},
      {L"\\/server/share/x.wav", false},
      {L"\\\\?\\UNC\\server\\share\\x.wav", false},
      {L"\\\\.\\UNC\\server\\share\\x.wav", false},
      {L"\\\\.\\C:\\sounds\\x.wav", false},
      {L"\\??\\UNC\\server\\share\\x.wav", false},
      {L"http://example.invalid/x.wav", false},
      {L"file:///C:/sounds/x.wav", false},
      {L"FILE:C:\\sounds\\x.wav", false},
      {L"COM1", false},
      {L"C:\\sounds\\nul.wav", false},
  };
  for (const auto& [path, local] : cases) {
    EXPECT_EQ(IsLocalSoundPath(path), local) << path;
  }
}

// A relative path lies in the program's folder (the current folder is wherever the open-file
// dialog went last); a path from a root or a drive stays as it is.
TEST(SoundPath, RelativePathsLieInTheProgramsFolder) {
  const wchar_t* folder = L"C:\\Games\\Brindlemark";
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L".\\resources\\click.wav", L"C:\\Games\\Brindlemark\\.\\resources\\click.wav"},
      {L"click.wav", L"C:\\Games\\Brindlemark\\click.wav"},
      {L"..\\sounds\\over.wav", L"C:\\Games\\Brindlemark\\..\\sounds\\over.wav"},
      {L"resources/click.wav", L"C:\\Games\\Brindlemark\\resources/click.wav"},
      {L"C:\\sounds\\over.wav", L"C:\\sounds\\over.wav"},
      {L"d:/sounds/over.wav", L"d:/sounds/over.wav"},
      {L"C:over.wav", L"C:over.wav"},
      {L"\\sounds\\over.wav", L"\\sounds\\over.wav"},
      {L"\\\\?\\C:\\sounds\\over.wav", L"\\\\?\\C:\\sounds\\over.wav"},
      {L"\\\\server\\share\\x.wav", L"\\\\server\\share\\x.wav"},
  };
  for (const auto& [path, placed] : cases) {
    EXPECT_EQ(SoundPathInProgramFolder(path, folder), placed) << path;
  }
  // A folder given with its separator gets no second one; without a folder, nothing changes.
  EXPECT_EQ(SoundPathInProgramFolder(L"click.wav", L"C:\\"), L"C:\\click.wav");
  EXPECT_EQ(SoundPathInProgramFolder(L"click.wav", L""), L"click.wav");
}

}  // namespace
}  // namespace brindlemark
