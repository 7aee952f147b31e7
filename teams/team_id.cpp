#include "teams/team_id.h"

#include "basics/decimal_text.h"

namespace brindlemark {

std::wstring TeamIdToText(TeamId id) { return DecimalText(static_cast<int>(id)); }

std::wstring_view DescribeFailure(TeamIdTextFailure failure) {
  switch (failure) {
    case TeamIdTextFailure::TypeMismatch: return L"type mismatch";
    case TeamIdTextFailure::Overflow: return L"overflow";
  }
  return L"conversion failure";
}

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// White space of any kind (the locale's own decimal symbol may be a no-break space).
bool IsWhiteSpace(wchar_t c) {
  return c == L' ' || (c >= L'\t' && c <= L'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// A decimal symbol that is a digit, a sign or white space would change what the digits, the
// sign or the blanks around the number mean: such a setting is not used, "." is.
wchar_t UsableSeparator(wchar_t separator) {
  if (separator == L'\0' || IsDigit(separator) || separator == L'+' || separator == L'-' ||
      IsWhiteSpace(separator)) {
    return L'.';
  }
  return separator;
}

}  // namespace

wchar_t DecimalSeparatorFromSymbol(std::wstring_view symbol) {
  return symbol.size() == 1 ? symbol[0] : L'.';
}

Expected<TeamId, TeamIdTextFailure> TeamIdFromText(std::wstring_view text,
                                                        wchar_t decimalSeparator) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  std::wstring_view number = text.substr(begin, end - begin);

  bool negative = false;
  if (!number.empty() && (number.front() == L'+' || number.front() == L'-')) {
    negative = number.front() == L'-';
    number.remove_prefix(1);
  }

  size_t separator = number.find(UsableSeparator(decimalSeparator));
  std::wstring_view whole = number.substr(0, separator);
  std::wstring_view fraction =
      separator == std::wstring_view::npos ? std::wstring_view{} : number.substr(separator + 1);
  if (whole.empty() && fraction.empty()) return Fail(TeamIdTextFailure::TypeMismatch);
  for (wchar_t c : whole) {
    if (!IsDigit(c)) return Fail(TeamIdTextFailure::TypeMismatch);
  }
  for (wchar_t c : fraction) {
    if (!IsDigit(c)) return Fail(TeamIdTextFailure::TypeMismatch);
  }

  // Whole part as a magnitude, saturating well above the range so any length of digits is safe.
  constexpr std::int64_t kBeyondRange = 1'000'000;
  std::int64_t magnitude = 0;
  for (wchar_t c : whole) {
    magnitude = magnitude * 10 + (c - L'0');
    if (magnitude > kBeyondRange) magnitude = kBeyondRange;
  }

  // Round half to even on the digits themselves: no binary floating point in the way.
  if (!fraction.empty()) {
    int firstDigit = fraction.front() - L'0';
    bool restNonZero = fraction.substr(1).find_first_not_of(L'0') != std::wstring_view::npos;
    bool roundUp = firstDigit > 5 || (firstDigit == 5 && (restNonZero || magnitude % 2 == 1));
    if (roundUp) ++magnitude;
  }

  std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT16_MIN || value > INT16_MAX) return Fail(TeamIdTextFailure::Overflow);
  return static_cast<TeamId>(value);
}

}  // namespace brindlemark
