// Every interface identifier the program compares or passes, taken as the program takes it
// (__uuidof), against the value its interface documents. A name that an import library resolves
// to a stub instead of the GUID was once passed for IAccessible, and no caller could reach the
// Save button.
#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <oleacc.h>
#include <olectl.h>

#include <string>

namespace {

std::string Text(const GUID& guid) {
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return std::string(text, text + wcslen(text));
}

struct Case {
  const char* name;
  const char* usedBy;
  const GUID& used;
  const wchar_t* documented;
};

TEST(InterfaceIds, EachIsItsDocumentedGuid) {
  const Case cases[] = {
      {"IUnknown", "controls/button_xp/accessible.cpp", __uuidof(IUnknown),
       L"{00000000-0000-0000-C000-000000000046}"},
      {"IDispatch", "controls/button_xp/accessible.cpp", __uuidof(IDispatch),
       L"{00020400-0000-0000-C000-000000000046}"},
      {"IAccessible", "controls/button_xp/accessible.cpp", __uuidof(IAccessible),
       L"{618736E0-3C3D-11CF-810C-00AA00389B71}"},
      {"IPicture", "forms/picture.cpp, main_window/picture_box.cpp", __uuidof(IPicture),
       L"{7BF80980-BF32-101A-8BBB-00AA00300CAB}"},
      {"IPersistStream", "forms/picture.cpp", __uuidof(IPersistStream),
       L"{00000109-0000-0000-C000-000000000046}"},
  };
  for (const Case& c : cases) {
    GUID documented{};
    ASSERT_EQ(CLSIDFromString(c.documented, &documented), NOERROR) << c.name;
    EXPECT_TRUE(IsEqualGUID(c.used, documented))
        << c.name << " (used by " << c.usedBy << ") is " << Text(c.used) << ", documented "
        << Text(documented);
  }
}

}  // namespace
