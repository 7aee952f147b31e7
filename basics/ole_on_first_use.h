// OLE on the program's user-interface thread, started by the first thing that needs it instead
// of at start (OleInitialize costs the start about 1.5 ms under Wine): a screen reader's request
// for the Save button's accessible object (its marshalling to the reader), the open-file dialog
// (the shell's view of the folders it hosts) and the shell's open of an address (the shell's
// extensions it may start). Pictures (OleLoadPicture, OleCreatePictureIndirect) need none.
// Windows only; call it on the user-interface thread alone.
#pragma once

namespace brindlemark {

// Starts OLE on this thread the first time; whether it is up.
bool OleOnFirstUse();
// Ends what OleOnFirstUse started: once, at the program's end, on the same thread.
void EndOleUse();

}  // namespace brindlemark
