// The text handling around the open-file dialog, kept apart from the dialog call so that it can
// be checked on any platform: the pipe-form filter turned into the dialog's NUL-separated list,
// and the file buffer the dialog fills turned back into a path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brindlemark {

// "A|*.a|B|*.b" becomes "A\0*.a\0B\0*.b\0": every piece, blanks kept, followed by one NUL. The
// string's own terminator then ends the list with the second NUL the dialog needs. An empty
// filter gives no list at all (the dialog then gets a null pointer).
std::optional<std::wstring> BuildFilterList(std::wstring_view filter);

// The path in a file buffer as the dialog left it: blanks (U+0020) removed from the start and
// the end of the whole buffer, then cut before its first NUL.
std::wstring PathFromFileBuffer(std::wstring_view buffer);

// The last "\"-separated component of a path, cut before a NUL if one is there.
std::wstring LastPathComponent(std::wstring_view path);

// What a failure code of the dialog (CommDlgExtendedError) means, with the code: "the buffer
// for the file name is too small (FNERR_BUFFERTOOSMALL, 0x3003)". The dialog's codes are its own,
// not the system's: FormatMessage knows none of them.
std::wstring DialogErrorText(unsigned long code);

}  // namespace brindlemark
