// Which texts the hyperlink navigation hands to the shell.
#include "forms/host/address.h"

#include <gtest/gtest.h>

namespace brindlemark::forms {
namespace {

// Web addresses go to the shell; other schemes and paths, which could start programs, do not.
TEST(WebAddress, HttpAndHttpsOnly) {
  struct Case {
    const wchar_t* text;
    bool web;
  };
  const Case cases[] = {
      {L"http://example.invalid/", true},
      {L"https://example.invalid/a?b=c:d", true},
      {L"HTTP://EXAMPLE.INVALID/", true},
      {L"hTtPs:example.invalid", true},
      {L"file:///Z:/tmp/marker.exe", false},
      {L"FILE:Z:\\tmp\\marker.exe", false},
      {L"shell:startup", false},
      {L"search-ms:query=x", false},
      {L"ms-settings:privacy", false},
      {L"mailto:someone@example.invalid", false},
      {L"MAILTO:someone@example.invalid", false},
      {L"httpx://example.invalid", false},
      {L"http", false},
      {L" http://example.invalid", false},
      {L"", false},
      {L"example.invalid", false},
      {L"C:\\Windows\\notepad.exe", false},
      {L"\\\\server\\share\\run.bat", false},
      {L".\\resources\\click.wav", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.text), c.web) << c.text;
}

}  // namespace
}  // namespace brindlemark::forms
