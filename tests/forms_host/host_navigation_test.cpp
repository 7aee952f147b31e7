// Hyperlink navigation through the real shell: the prefix's browser and mail program are a
// script that records what it was asked to open.
#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/forms_host/host_fixture.h"
#include "tests/forms_host/shell_recorder.h"

namespace brindlemark::forms::testing {
namespace {

using brindlemark::shell_test::ShellRecorder;
using std::chrono::milliseconds;

class HostNavigation : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(Place(), nullptr);
    recorder_ = std::make_unique<ShellRecorder>(BM_RECORDER_UNIX_PATH, BM_OPENED_LOG_UNIX_PATH,
                                                std::initializer_list<const wchar_t*>{
                                                    L"Browsers", L"Mailers"});
    ASSERT_TRUE(recorder_->ready());
    marker_ = recorder_->log().parent_path() / "started.txt";
    std::filesystem::remove(marker_);
  }

  void TearDown() override {
    recorder_.reset();
    HostFixture::TearDown();
  }

  bool Navigated(const std::wstring& address) {
    return recorder_->OpenedAfter(
        std::string(address.begin(), address.end()),
        [&] { host_->NavigateTo(address, L"", L""); }, PumpUntil);
  }

  std::unique_ptr<ShellRecorder> recorder_;
  std::filesystem::path marker_;
};

// Web addresses (any case of the scheme) reach the system's handler for them.
TEST_F(HostNavigation, WebAddressesReachTheBrowser) {
  EXPECT_TRUE(Navigated(L"http://example.invalid/page")) << recorder_->Log();
  // The shell may write the scheme in lower case.
  EXPECT_TRUE(recorder_->OpenedAfter(
      [&] {
        return recorder_->Recorded("HTTPS://example.invalid/secure") ||
               recorder_->Recorded("https://example.invalid/secure");
      },
      "https://example.invalid/secure",
      [&] { host_->NavigateTo(L"HTTPS://example.invalid/secure", L"", L""); }, PumpUntil))
      << recorder_->Log();
}

// A path or an address of another scheme may come from stored settings: handed to the shell
// it would start a program (the file: address, given to the shell directly, does run the
// batch file), so the navigation drops it. Mail addresses in capitals are dropped too.
TEST_F(HostNavigation, OtherSchemesAndPathsStartNothing) {
  const std::filesystem::path batch = recorder_->log().parent_path() / "start_marker.bat";
  {
    std::ofstream file(batch);
    file << "@echo started> \"" << marker_.string() << "\"\r\n";
  }
  std::wstring forward = batch.wstring();
  for (wchar_t& c : forward) c = c == L'\\' ? L'/' : c;
  const std::wstring fileAddress = L"file:///" + forward;
  for (const std::wstring& target :
       {batch.wstring(), fileAddress, L"FILE:" + batch.wstring(), L"shell:" + batch.wstring(),
        std::wstring(L"MAILTO:someone@example.invalid")}) {
    host_->NavigateTo(target, L"", L"");
  }
  ASSERT_TRUE(Navigated(L"http://example.invalid/after")) << recorder_->Log();
  PumpFor(milliseconds(500));
  EXPECT_FALSE(std::filesystem::exists(marker_));
  EXPECT_EQ(recorder_->Log().find("someone"), std::string::npos) << recorder_->Log();

  ShellExecuteW(nullptr, L"open", fileAddress.c_str(), nullptr, nullptr, SW_HIDE);
  EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(marker_); }, milliseconds(15000)))
      << "the shell did not run the file: address: this test shows nothing";
}

}  // namespace
}  // namespace brindlemark::forms::testing
