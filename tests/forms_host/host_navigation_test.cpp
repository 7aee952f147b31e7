// Hyperlink navigation through the real shell: the prefix's browser and mail program are a
// script that records what it was asked to open.
#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/forms_host/host_fixture.h"

namespace brindlemark::forms::testing {
namespace {

using std::chrono::milliseconds;

std::filesystem::path FromUnix(const char* unixPath) {
  std::wstring path = L"Z:";
  for (const char* c = unixPath; *c != '\0'; ++c) path += *c == '/' ? L'\\' : wchar_t(*c);
  return path;
}

std::wstring WideOf(const char* text) {
  std::wstring wide;
  for (const char* c = text; *c != '\0'; ++c) wide += wchar_t(*c);
  return wide;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class HostNavigation : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(Place(), nullptr);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key_, nullptr),
              ERROR_SUCCESS);
    const std::wstring recorder = WideOf(BM_RECORDER_UNIX_PATH);
    for (const wchar_t* name : {L"Browsers", L"Mailers"}) {
      RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(recorder.c_str()),
                     static_cast<DWORD>((recorder.size() + 1) * sizeof(wchar_t)));
    }
    std::filesystem::remove(log_);
    std::filesystem::remove(marker_);
  }

  void TearDown() override {
    if (key_ != nullptr) {
      RegDeleteValueW(key_, L"Browsers");
      RegDeleteValueW(key_, L"Mailers");
      RegCloseKey(key_);
    }
    HostFixture::TearDown();
  }

  bool Opened(const std::string& address) {
    return PumpUntil([&] { return ReadAll(log_).find(address + "\n") != std::string::npos; },
                     milliseconds(15000));
  }

  HKEY key_ = nullptr;
  std::filesystem::path log_ = FromUnix(BM_OPENED_LOG_UNIX_PATH);
  std::filesystem::path marker_ = log_.parent_path() / "started.txt";
};

// Web addresses (any case of the scheme) reach the system's handler for them.
TEST_F(HostNavigation, WebAddressesReachTheBrowser) {
  host_->NavigateTo(L"http://example.invalid/page", L"", L"");
  EXPECT_TRUE(Opened("http://example.invalid/page"));
  host_->NavigateTo(L"HTTPS://example.invalid/secure", L"", L"");
  // The shell may write the scheme in lower case.
  EXPECT_TRUE(PumpUntil(
      [&] { return ReadAll(log_).find("://example.invalid/secure\n") != std::string::npos; },
      milliseconds(15000)))
      << ReadAll(log_);
}

// A path or an address of another scheme may come from stored settings: handed to the shell
// it would start a program (the file: address, given to the shell directly, does run the
// batch file), so the navigation drops it. Mail addresses in capitals are dropped too.
TEST_F(HostNavigation, OtherSchemesAndPathsStartNothing) {
  const std::filesystem::path batch = log_.parent_path() / "start_marker.bat";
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
  host_->NavigateTo(L"http://example.invalid/after", L"", L"");
  ASSERT_TRUE(Opened("http://example.invalid/after"));
  PumpFor(milliseconds(500));
  EXPECT_FALSE(std::filesystem::exists(marker_));
  EXPECT_EQ(ReadAll(log_).find("someone"), std::string::npos) << ReadAll(log_);

  ShellExecuteW(nullptr, L"open", fileAddress.c_str(), nullptr, nullptr, SW_HIDE);
  EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(marker_); }, milliseconds(15000)))
      << "the shell did not run the file: address: this test shows nothing";
}

}  // namespace
}  // namespace brindlemark::forms::testing
