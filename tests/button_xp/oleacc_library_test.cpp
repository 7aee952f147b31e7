// oleacc.dll's functions are looked up when first needed, in the system folder only, and a
// missing one is a message that names it rather than a crash.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "controls/button_xp/oleacc_library.h"

namespace brindlemark {
namespace {

bool StartsWith(const std::wstring& text, const std::wstring& start) {
  return text.compare(0, start.size(), start) == 0;
}

TEST(OleaccLibrary, FindsTheFunctionsTheAccessibleObjectUses) {
  const OleaccFunctions& oleacc = Oleacc();
  ASSERT_TRUE(oleacc.lresultFromObject) << testing::PrintToString(oleacc.lresultFromObject.failure);
  ASSERT_TRUE(oleacc.accessibleObjectFromWindow);
  EXPECT_EQ(oleacc.lresultFromObject.failure, L"");
  // The same functions the system's own loader finds for oleacc.dll.
  HMODULE loaded = GetModuleHandleW(L"oleacc.dll");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(oleacc.lresultFromObject.call),
            reinterpret_cast<void*>(GetProcAddress(loaded, "LresultFromObject")));
}

TEST(OleaccLibrary, AMissingFunctionOrLibraryIsAMessageThatNamesIt) {
  const auto noFunction = LoadSystemFunction(L"oleacc.dll", "NoSuchFunction");
  ASSERT_FALSE(noFunction);
  EXPECT_TRUE(StartsWith(noFunction.failure, L"oleacc.dll has no function NoSuchFunction (the system says: "))
      << testing::PrintToString(noFunction.failure);
  EXPECT_NE(noFunction.failure.find(L", error 127)"), std::wstring::npos);

  const auto noLibrary = LoadSystemFunction(L"brindlemark_no_such.dll", "Anything");
  ASSERT_FALSE(noLibrary);
  EXPECT_TRUE(StartsWith(noLibrary.failure,
                         L"brindlemark_no_such.dll could not be loaded from the system folder (the system says: "))
      << testing::PrintToString(noLibrary.failure);
  EXPECT_NE(noLibrary.failure.find(L", error 126)"), std::wstring::npos);
}

// A DLL beside the exe that the ordinary search finds is never taken for a system one. Looked
// up before anything loads it: a module already loaded answers a load by its name.
TEST(OleaccLibrary, ADllBesideTheExeIsNotTaken) {
  const auto planted = LoadSystemFunction(L"button_xp_planted.dll", "PlantedFunction");
  EXPECT_FALSE(planted) << "found at " << reinterpret_cast<void*>(planted.call);

  HMODULE beside = LoadLibraryW(L"button_xp_planted.dll");
  ASSERT_NE(beside, nullptr) << "the fixture DLL is missing beside the test";
  EXPECT_NE(GetProcAddress(beside, "PlantedFunction"), nullptr);
  FreeLibrary(beside);
}

}  // namespace
}  // namespace brindlemark
