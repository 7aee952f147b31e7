#include "controls/button_xp/access_key.h"

namespace brindlemark {
namespace {

// Lower case for the letters a caption can realistically mark: ASCII and Latin-1.
wchar_t LowerCase(wchar_t c) {
  if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
    return static_cast<wchar_t>(c + 0x20);
  }
  return c;
}

}  // namespace

std::wstring AccessKeyFromCaption(std::wstring_view caption) {
  const size_t n = caption.size();
  if (n <= 1) return {};
  const size_t p = caption.find(L'&');  // zero-based from here on
  if (p == std::wstring_view::npos || p + 1 >= n) return {};
  if (caption[p + 1] != L'&') return std::wstring(1, LowerCase(caption[p + 1]));
  // caption[p] starts a literal "&&": look for the next marker after the pair.
  const size_t q = caption.find(L'&', p + 2);
  if (q == std::wstring_view::npos) return {};
  if (q + 1 >= n) return {};
  if (caption[q + 1] == L'&') return {};
  return std::wstring(1, LowerCase(caption[q + 1]));
}

std::wstring CaptionWithoutMarker(std::wstring_view caption) {
  std::wstring shown;
  shown.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == L'&') {
      if (i + 1 < caption.size() && caption[i + 1] == L'&') {
        shown.push_back(L'&');
        ++i;
      }
      continue;
    }
    shown.push_back(caption[i]);
  }
  return shown;
}

}  // namespace brindlemark
