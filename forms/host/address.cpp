/*
 * Recognises web addresses by their opening characters, folding only the letters A to Z so that
 * the locale has no influence.
 */
#include "forms/host/address.h"

namespace brindlemark::forms {

namespace {
wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; }

// The prefix must already be in lower case, since only the text is folded.
bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i) {
    if (Lower(text[i]) != lowerPrefix[i]) return false;
  }
  return true;
}
}  // namespace

bool IsWebAddress(std::wstring_view text) {
  return StartsWithIgnoringCase(text, L"http:") || StartsWithIgnoringCase(text, L"https:");
}

}  // namespace brindlemark::forms
