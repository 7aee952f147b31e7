#include "forms/host/address.h"

namespace brindlemark::forms {

namespace {
bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
}  // namespace

bool IsOpenableAddress(std::wstring_view text) {
  const size_t colon = text.find(L':');
  if (colon == std::wstring_view::npos || colon < 2 || !IsAsciiLetter(text[0])) return false;
  for (size_t i = 1; i < colon; ++i) {
    const wchar_t c = text[i];
    if (!(IsAsciiLetter(c) || IsAsciiDigit(c) || c == L'+' || c == L'-' || c == L'.')) {
      return false;
    }
  }
  return true;
}

}  // namespace brindlemark::forms
