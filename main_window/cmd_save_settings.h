// frmMain's stored design of its Save button: the property bag the window was saved with.
// Every key not listed keeps its default (no picture, no URL, no pointer picture, the click
// sound ".\resources\click.wav"); "Save" carries no "&", so the button has no access key.
#pragma once

namespace brindlemark {

inline constexpr char kCmdSaveSettings[] =
    "BrindlemarkPropertyBag 1\n"
    "Caption = text \"Save\"\n"
    "ButtonStyle = int32 3\n"
    "OriginalPicSizeW = int32 0\n"
    "OriginalPicSizeH = int32 0\n"
    "Enabled = boolean false\n"
    "Font = font \"MS Sans Serif\" 8.25 false false false false 400 238\n"
    "MousePointer = int16 99\n";

}  // namespace brindlemark
