// The access key a caption marks with "&": portable, no windows.h.
#pragma once

#include <string>
#include <string_view>

namespace brindlemark {

// The access-key characters for a caption: empty, or the one character after the marking "&",
// lower-cased. "&&" is a literal ampersand; only the first such pair is passed over, so a caption
// whose next "&" starts another pair has no key.
std::wstring AccessKeyFromCaption(std::wstring_view caption);

// The caption as it is shown and read out: every marking "&" dropped, "&&" shown as "&".
std::wstring CaptionWithoutMarker(std::wstring_view caption);

}  // namespace brindlemark
