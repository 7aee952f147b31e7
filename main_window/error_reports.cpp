#include "main_window/error_reports.h"

#include <cwchar>

namespace brindlemark {

namespace {

// C0, DEL and C1 controls, and the two Unicode line breaks: each would break or steer the
// message instead of being read.
bool IsControl(wchar_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

std::wstring Escaped(wchar_t c) {
  switch (c) {
    case L'\t': return L"\\t";
    case L'\n': return L"\\n";
    case L'\r': return L"\\r";
    default: break;
  }
  wchar_t code[8]{};
  if (c <= 0xFF) {
    std::swprintf(code, 8, L"\\x%02X", static_cast<unsigned>(c));
  } else {
    std::swprintf(code, 8, L"\\u%04X", static_cast<unsigned>(c));
  }
  return code;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

std::wstring Quote(std::wstring_view text, size_t limit) {
  std::wstring shown;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    std::wstring piece = IsControl(text[i]) ? Escaped(text[i]) : std::wstring(1, text[i]);
    // A surrogate pair is one character: kept or cut whole.
    if (IsHighSurrogate(text[i]) && i + 1 < text.size()) piece.push_back(text[i + 1]);
    if (shown.size() + piece.size() > limit) break;
    shown += piece;
    if (piece.size() == 2 && IsHighSurrogate(piece[0])) ++i;
  }
  std::wstring quoted = L"\"" + shown + L"\"";
  if (i < text.size()) quoted.insert(quoted.size() - 1, L"...");
  return quoted;
}

std::wstring Range() { return L"-32768 to 32767"; }

}  // namespace

std::wstring QuoteForReport(std::wstring_view text) { return Quote(text, kQuotedTextLimit); }

std::wstring QuotePathForReport(std::wstring_view path) {
  return Quote(path, std::wstring_view::npos);
}

std::wstring TextFailureReport(int team, std::wstring_view text, TeamIdTextFailure failure) {
  const std::wstring box = L"Team " + std::to_wstring(team);
  const std::wstring kind = L" (" + std::wstring(DescribeFailure(failure)) + L")";
  const std::wstring orList = L", or choose a team from the list.";
  if (failure == TeamIdTextFailure::Overflow) {
    return box + L": " + QuoteForReport(text) + L" is outside the team identifiers, " + Range() +
           kind + L". Type a number in that range" + orList;
  }
  const std::wstring what = text.empty() ? L": the box is empty" : L": " + QuoteForReport(text) +
                                                                        L" is not a number";
  return box + what + kind + L". Type a team identifier from " + Range() + orList;
}

std::wstring ReadOnlyReport(std::wstring_view path) {
  return QuotePathForReport(path) +
         L" was opened read-only; open it again without 'Open as read-only' to save.";
}

}  // namespace brindlemark
