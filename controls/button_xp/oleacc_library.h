// The functions of oleacc.dll that the accessible object needs, loaded from the system folder
// the first time a screen reader asks for the object: the program does not import oleacc.dll
// (a start that no screen reader asks about does not pay for it), and no DLL of that name placed
// beside the exe or in the current folder is ever taken for it.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include "basics/system_library.h"

namespace brindlemark {

struct OleaccFunctions {
  SystemFunction<decltype(&LresultFromObject)> lresultFromObject;
  SystemFunction<decltype(&AccessibleObjectFromWindow)> accessibleObjectFromWindow;
};

// Looked up once, on the first call.
const OleaccFunctions& Oleacc();

}  // namespace brindlemark
