// frmMain's caption: the program's own before any Open, and the name of the file it edits after
// one, so that the player always sees which file Save writes.
#pragma once

#include <string>
#include <string_view>

namespace brindlemark {

// "pes2012.exe - Brindlemark by Olvaster", "pes2012.exe (read-only) - Brindlemark by Olvaster"
// for a file opened read-only, "notes.exe (not a game file) - ..." for a file shown although it
// does not look like the game. The name is the path's last component, with the characters that
// would steer or break the caption (controls, bidirectional controls) escaped.
std::wstring WindowCaption(std::wstring_view path, bool readOnly, bool notGameFile = false);
// The path's last component, escaped as the caption shows it.
std::wstring WindowFileName(std::wstring_view path);

}  // namespace brindlemark
