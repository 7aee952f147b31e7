// Menu, About Brindlemark: which program this is (its version), the licence it is shared under,
// and the folder it runs from, which is what a player reporting a problem needs to say.
#pragma once

#include <string>
#include <string_view>

#include "basics/windows_files.h"  // ProgramFolder, the folder the box names

namespace brindlemark {

inline constexpr std::wstring_view kAboutTitle = L"About Brindlemark";

// The About box's text for a program in `folder`.
std::wstring AboutText(std::wstring_view folder);

}  // namespace brindlemark
