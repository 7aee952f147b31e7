// The functions of oleacc.dll that the accessible object needs, loaded from the system folder
// the first time a screen reader asks for the object: the program does not import oleacc.dll
// (a start that no screen reader asks about does not pay for it), and no DLL of that name placed
// beside the exe or in the current folder is ever taken for it.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>
#include <utility>

namespace brindlemark {

// A function of a system DLL, or why there is none.
template <typename Function>
struct SystemFunction {
  Function call = nullptr;
  // Names the DLL, the function and the system's reason ("oleacc.dll has no function X: The
  // specified procedure could not be found. (error 127)"); empty when found.
  std::wstring failure;
  explicit operator bool() const { return call != nullptr; }
};

// Looks the function up in the DLL of that name in the system folder. The DLL stays loaded for
// the life of the process.
SystemFunction<FARPROC> LoadSystemFunction(const wchar_t* dll, const char* name);

template <typename Function>
SystemFunction<Function> LoadSystemFunctionAs(const wchar_t* dll, const char* name) {
  SystemFunction<FARPROC> found = LoadSystemFunction(dll, name);
  // Through the generic function pointer type, which converts to any other without a warning.
  return {reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found.call)),
          std::move(found.failure)};
}

struct OleaccFunctions {
  SystemFunction<decltype(&LresultFromObject)> lresultFromObject;
  SystemFunction<decltype(&AccessibleObjectFromWindow)> accessibleObjectFromWindow;
};

// Looked up once, on the first call.
const OleaccFunctions& Oleacc();

}  // namespace brindlemark
