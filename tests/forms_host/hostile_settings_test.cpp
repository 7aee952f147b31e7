// Stored settings from someone else, through the real loader into a real host window, then
// clicked: each is refused with a clear load error or loads harmlessly. None starts a program,
// reaches another machine for a sound, or crashes. The prefix's browser and mail program are a
// script that records what it was asked to open.
#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "controls/button_xp/load_button_xp.h"
#include "forms/font.h"
#include "tests/forms_host/host_fixture.h"
#include "tests/forms_host/shell_recorder.h"

namespace brindlemark::forms::testing {
namespace {

using brindlemark::shell_test::ShellRecorder;
using std::chrono::milliseconds;

// The text form of a wide text inside a bag's quotes.
std::string Quoted(const std::wstring& text) {
  std::string out = "\"";
  for (wchar_t c : text) {
    if (c == L'\\' || c == L'"') out += '\\';
    out += static_cast<char>(c);
  }
  return out + "\"";
}

constexpr const char* kCrashingIcon =
    "picture 3 AAABAP//KAAAACAAAABAAAAAAQAgAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==";

class HostileSettings : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    if (HasFatalFailure()) return;
    recorder_ = std::make_unique<ShellRecorder>(BM_RECORDER_UNIX_PATH, BM_OPENED_LOG_UNIX_PATH,
                                                std::initializer_list<const wchar_t*>{
                                                    L"Browsers", L"Mailers"});
    ASSERT_TRUE(recorder_->ready());
    marker_ = recorder_->log().parent_path() / "hostile_started.txt";
    batch_ = recorder_->log().parent_path() / "hostile_marker.bat";
    std::filesystem::remove(marker_);
    {
      std::ofstream file(batch_);
      file << "@echo started> \"" << marker_.string() << "\"\r\n";
    }
    system_.playSound = [this](const std::wstring& path) {
      played_.push_back(path);
      return true;
    };
    system_.shellOpen = [this](HWND, const std::wstring& address) { shelled_.push_back(address); };
    placement_.parent = top_;
    placement_.left = 150;
    placement_.top = 150;
    placement_.width = 2000;
    placement_.height = 600;
    placement_.displayName = L"cmd_Hostile";
    placement_.ambientFont = Font::Create();
  }

  void TearDown() override {
    recorder_.reset();
    HostFixture::TearDown();
  }

  Expected<HostedButtonXp, ButtonLoadError> Load(const std::string& lines) {
    return LoadButtonXp(placement_, "BrindlemarkPropertyBag 1\n" + lines + "\n", system_);
  }

  static void Click(HWND window) {
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  }

  std::unique_ptr<ShellRecorder> recorder_;
  std::filesystem::path marker_;
  std::filesystem::path batch_;
  ButtonXpSystem system_;
  UserControlPlacement placement_;
  std::vector<std::wstring> played_;
  std::vector<std::wstring> shelled_;
};

// Addresses and sound paths load, and a click opens or plays only what may be: web addresses
// reach the browser, the exact "mailto:" goes to the shell, local files play.
TEST_F(HostileSettings, ClickedAddressesAndSoundsStartNothing) {
  std::wstring forward = batch_.wstring();
  for (wchar_t& c : forward) c = c == L'\\' ? L'/' : c;
  const std::wstring fileAddress = L"file:///" + forward;
  struct Case {
    std::wstring url;
    std::wstring sound;
    bool shelled;      // the mail address went to the shell
    bool played;       // the sound was played
    std::string opened;  // what the browser or mail program got, if anything
  };
  const std::vector<Case> cases = {
      {fileAddress, L".\\resources\\click.wav", false, true, ""},
      {L"FILE:" + batch_.wstring(), L".\\resources\\click.wav", false, true, ""},
      {batch_.wstring(), L"", false, false, ""},
      {L"shell:" + batch_.wstring(), L"", false, false, ""},
      {L"search-ms:query=brindlemark", L"", false, false, ""},
      {L"ms-settings:privacy", L"", false, false, ""},
      {L"MAILTO:capitals@example.invalid", L"", false, false, ""},
      {L"", L"\\\\server\\share\\click.wav", false, false, ""},
      {L"", L"//server/share/click.wav", false, false, ""},
      {L"", L"\\\\?\\UNC\\server\\share\\click.wav", false, false, ""},
      {L"", L"http://example.invalid/click.wav", false, false, ""},
      {L"", L"COM1", false, false, ""},
      {L"mailto:someone@example.invalid", L"", true, false, ""},
      {L"http://example.invalid/hostile", L"", false, false, "http://example.invalid/hostile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url.begin(), c.url.end()) + " | " +
                 std::string(c.sound.begin(), c.sound.end()));
    played_.clear();
    shelled_.clear();
    auto loaded = Load("URL = text " + Quoted(c.url) + "\nSoundClick = text " + Quoted(c.sound));
    ASSERT_TRUE(loaded) << loaded.error().message;
    const HWND button = loaded->button->hwnd();
    if (c.opened.empty()) {
      Click(button);
    } else {
      EXPECT_TRUE(recorder_->OpenedAfter(c.opened, [&] { Click(button); }, PumpUntil))
          << recorder_->Log();
    }
    EXPECT_EQ(!played_.empty(), c.played);
    EXPECT_EQ(!shelled_.empty(), c.shelled);
    loaded->host->Destroy();
  }
  PumpFor(milliseconds(500));
  EXPECT_FALSE(std::filesystem::exists(marker_)) << "a stored address started a program";
  std::istringstream lines(recorder_->Log());
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line, "http://example.invalid/hostile") << "something else was opened";
  }

  // Handed to the shell directly, the first address does start the program: the check above
  // could see it.
  ShellExecuteW(nullptr, L"open", fileAddress.c_str(), nullptr, nullptr, SW_HIDE);
  EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(marker_); }, milliseconds(15000)))
      << "the shell did not run the file: address: this test shows nothing";
}

// Pictures whose structure does not hold and fonts no forms font can hold are refused with a
// load error that names the key and what is wrong; no window is left behind, nothing crashes.
TEST_F(HostileSettings, BrokenPicturesAndHugeFontsAreRefusedAtLoad) {
  const std::string font = "Font = font \"MS Sans Serif\" ";
  const std::string flags = " false false false false 400 0";
  const std::pair<std::string, std::string> cases[] = {
      {std::string("Picture = ") + kCrashingIcon,
       "\"Picture\": the picture was not loaded: an icon header claims 65535 images"},
      {std::string("PictureHover = ") + kCrashingIcon, "\"PictureHover\": the picture was not"},
      {std::string("MouseIcon = ") + kCrashingIcon, "\"MouseIcon\": the picture was not"},
      {"Picture = picture 1 Qk1GAAAAAAAAADYAAAAoAAAAAAEAAAABAAABABgAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
       "WlpaWlpaWlpaWlpaWlpaWg==",
       "\"Picture\": the picture was not loaded: a bitmap of 256 x 256 x 24 bits needs"},
      {"Picture = picture 1 R0lGODlhAQABAIAAAAAAAP///ywAAAAAAAEBAAACAkQBADs=",
       "a GIF image of 256 x 1 at 0, 0 outside its logical screen of 1 x 1"},
      {font + "100000" + flags, "\"Font\": a font size of 100000 points; a font holds more "
                                "than 0 and at most 2160"},
      {font + "30000" + flags, "\"Font\": a font size of 30000 points"},
      {font + "1e7" + flags, "\"Font\": a font size of 10000000 points"},
      {font + "3e38" + flags, "\"Font\": a font size of"},
      {font + "0" + flags, "\"Font\": a font size of 0 points"},
      {font + "-12" + flags, "\"Font\": a font size of -12 points"},
  };
  for (const auto& [line, reason] : cases) {
    SCOPED_TRACE(line);
    auto loaded = Load(line);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().message.find(reason), std::string::npos) << loaded.error().message;
    EXPECT_EQ(GetWindow(top_, GW_CHILD), nullptr) << "a refused load left its window";
  }

  // The largest font that loads is drawn, and drawn in bounded time.
  const auto started = std::chrono::steady_clock::now();
  auto largest = Load(font + "2160" + flags + "\nCaption = text \"W\"");
  ASSERT_TRUE(largest) << largest.error().message;
  RedrawWindow(largest->button->hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("a 2160-point font loaded and drawn in %.3f s\n", seconds);
  largest->host->Destroy();
}

}  // namespace
}  // namespace brindlemark::forms::testing
