// TeamId: the game's 16-bit team identifier, and its text forms as the editor shows and reads them.
#pragma once

#include <cstdint>
#include "basics/expected.h"
#include <string>
#include <string_view>

namespace brindlemark {

using TeamId = std::int16_t;

// Plain decimal: no leading zeros, no blanks, "-" before negative values.
std::wstring TeamIdToText(TeamId id);

enum class TeamIdTextFailure {
  TypeMismatch,  // the text is not a number (the empty text included)
  Overflow,      // a number, but outside -32768..32767 once rounded
};

// "type mismatch" or "overflow": the words the error reports use.
std::wstring_view DescribeFailure(TeamIdTextFailure failure);

// The conversion Save applies to a text box. Accepts blanks (spaces, tabs) around the number, one
// leading "+" or "-", ASCII digits, and one decimal separator (the user's locale's, passed in;
// "." when that is a digit, a sign or white space) with digits on at least one side of it. A fraction rounds to the nearest whole number, halves to even.
// Anything else (exponents, thousands separators, hexadecimal) is a type mismatch.
Expected<TeamId, TeamIdTextFailure> TeamIdFromText(std::wstring_view text,
                                                        wchar_t decimalSeparator = L'.');

// The separator TeamIdFromText takes, from the user's decimal symbol as the locale gives it
// (LOCALE_SDECIMAL): that symbol when it is one character, else "." (a symbol of several
// characters cannot be typed as one). The editor and the tool both ask this, so that they agree.
wchar_t DecimalSeparatorFromSymbol(std::wstring_view symbol);

}  // namespace brindlemark
