/*
 * Resolves both functions together in a local static, which the language initialises once even
 * when threads race; later calls return the same object.
 */
#include "controls/button_xp/oleacc_library.h"

namespace brindlemark {

const OleaccFunctions& Oleacc() {
  static const OleaccFunctions functions{
      LoadSystemFunctionAs<decltype(&LresultFromObject)>(L"oleacc.dll", "LresultFromObject"),
      LoadSystemFunctionAs<decltype(&AccessibleObjectFromWindow)>(L"oleacc.dll",
                                                                  "AccessibleObjectFromWindow"),
  };
  return functions;
}

}  // namespace brindlemark
