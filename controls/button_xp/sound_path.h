// Which sound paths Button_XP plays. Stored settings may come from anywhere, and a click (or a
// hover, were SoundOver played) must not make the machine contact another one: only a file on
// this machine is played. Portable, tested natively too.
#pragma once

#include <string>
#include <string_view>

namespace brindlemark {

// False for what reaches beyond this machine or is not a file: a path that starts with two
// separators (UNC "\\server\share\x.wav", "//server/...", "\\?\UNC\...", the device namespace
// "\\.\..."; "\\?\C:\..." is a local file and passes), an object path "\??\...", an address
// with a scheme ("http://...", "file:..."; a drive letter is no scheme), a device name ("COM1",
// "nul.wav"), and the empty text. True for every other path, relative ones included.
bool IsLocalSoundPath(std::wstring_view path);

// Where a stored sound path points: a relative path ("click.wav", ".\resources\click.wav",
// "..\x.wav") lies in `programFolder`, the folder of the running program, since the current
// folder is wherever the open-file dialog last went; a path from a root ("\x.wav", "C:\x.wav",
// "C:x.wav", "\\?\C:\x.wav") is returned as it is. One separator joins the two.
std::wstring SoundPathInProgramFolder(std::wstring_view path, std::wstring_view programFolder);

}  // namespace brindlemark
