// Which texts the hyperlink navigation hands to the shell.
#include "forms/host/address.h"

#include <gtest/gtest.h>

namespace brindlemark::forms {
namespace {

// Addresses with a scheme go to the shell; paths and names that would start programs do not.
TEST(OpenableAddress, SchemesOnly) {
  struct Case {
    const wchar_t* text;
    bool openable;
  };
  const Case cases[] = {
      {L"http://example.invalid/", true},
      {L"https://example.invalid/a?b=c:d", true},
      {L"mailto:someone@example.invalid", true},
      {L"MAILTO:someone@example.invalid", true},
      {L"ms-help+x.y:topic", true},
      {L"", false},
      {L"example.invalid", false},
      {L"C:\\Windows\\notepad.exe", false},
      {L"c:notepad.exe", false},
      {L"\\\\server\\share\\run.bat", false},
      {L".\\resources\\click.wav", false},
      {L"1http://x", false},
      {L"ht tp://x", false},
      {L":nothing", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOpenableAddress(c.text), c.openable) << c.text;
}

}  // namespace
}  // namespace brindlemark::forms
