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

}  // namespace
}  // namespace brindlemark
