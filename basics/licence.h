// Who holds the copyright of the programs and the licence they are shared under, in the words
// the About box and the tool's --version show. The licence's full text is LICENSE, which ships
// beside the programs.
#pragma once

#include <string_view>

namespace brindlemark {

inline constexpr std::wstring_view kCopyright = L"Copyright (c) 2026 the Brindlemark developers";
inline constexpr std::wstring_view kLicenceName = L"MIT License";
inline constexpr std::wstring_view kLicenceWhere = L"the file LICENSE that comes with the program";

}  // namespace brindlemark
