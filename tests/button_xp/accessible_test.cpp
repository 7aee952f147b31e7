// The accessible object, called in-process (Wine's oleacc does not hand out objects across
// AccessibleObjectFromWindow for windows of our own).
#include <gtest/gtest.h>

#include <oleacc.h>

#include "controls/button_xp/button_xp.h"
#include "tests/button_xp/recording_container.h"

namespace brindlemark {
namespace {

using testing::RecordingContainer;
using Log = std::vector<std::string>;

VARIANT Self() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = CHILDID_SELF;
  return v;
}

std::wstring TakeBstr(BSTR text) {
  std::wstring out = text != nullptr ? std::wstring(text, SysStringLen(text)) : L"<null>";
  SysFreeString(text);
  return out;
}

long State(IAccessible* accessible) {
  VARIANT state;
  EXPECT_EQ(accessible->get_accState(Self(), &state), S_OK);
  return state.lVal;
}

class ButtonXpAccessibility : public ::testing::Test {
 protected:
  ButtonXpAccessibility() {
    OleInitialize(nullptr);
    button.InitProperties();
    button.SetCaption(L"&Save && go");
    accessible = button.NewAccessible();
    host.TakeLog();
  }
  ~ButtonXpAccessibility() override {
    accessible->Release();
    host.Destroy();
    OleUninitialize();
  }
  RecordingContainer host{100, 25};
  Button_XP& button = host.Attach();
  IAccessible* accessible = nullptr;
};

TEST_F(ButtonXpAccessibility, PushButtonNamedByItsCaption) {
  VARIANT role;
  ASSERT_EQ(accessible->get_accRole(Self(), &role), S_OK);
  EXPECT_EQ(role.vt, VT_I4);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_PUSHBUTTON);

  BSTR text = nullptr;
  ASSERT_EQ(accessible->get_accName(Self(), &text), S_OK);
  EXPECT_EQ(TakeBstr(text), L"Save & go");
  ASSERT_EQ(accessible->get_accKeyboardShortcut(Self(), &text), S_OK);
  EXPECT_EQ(TakeBstr(text), L"Alt+S");
  ASSERT_EQ(accessible->get_accDefaultAction(Self(), &text), S_OK);
  EXPECT_EQ(TakeBstr(text), L"Press");

  button.SetCaption(L"Plain");
  EXPECT_EQ(accessible->get_accKeyboardShortcut(Self(), &text), S_FALSE);
  EXPECT_EQ(text, nullptr);

  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = 1;
  EXPECT_EQ(accessible->get_accName(child, &text), E_INVALIDARG);
}

TEST_F(ButtonXpAccessibility, StatesFollowTheControl) {
  EXPECT_EQ(State(accessible), STATE_SYSTEM_FOCUSABLE);
  button.EnterFocus();
  button.MouseDown(1, 0, 5, 5);
  EXPECT_EQ(State(accessible), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_PRESSED);
  button.ExitFocus();
  button.SetEnabled(kFalse);
  EXPECT_EQ(State(accessible), STATE_SYSTEM_UNAVAILABLE);
}

TEST_F(ButtonXpAccessibility, DefaultActionClicksAsTheAccessKeyDoes) {
  button.SetURL(L"https://example.org");
  host.TakeLog();
  EXPECT_EQ(accessible->accDoDefaultAction(Self()), S_OK);
  EXPECT_EQ(host.TakeLog(), (Log{"event Click", "navigate https://example.org"}));
  button.SetEnabled(kFalse);
  host.TakeLog();
  EXPECT_EQ(accessible->accDoDefaultAction(Self()), E_FAIL);
  EXPECT_EQ(host.TakeLog(), Log{});
}

// A screen reader may hold the object after the window is gone.
TEST_F(ButtonXpAccessibility, OutlivingTheControlIsHarmless) {
  host.Destroy();
  VARIANT role;
  EXPECT_EQ(accessible->get_accRole(Self(), &role), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(accessible->accDoDefaultAction(Self()), CO_E_OBJNOTCONNECTED);
}

// WM_GETOBJECT for the client area hands out the object through LresultFromObject; other
// object ids are left to the host. Under Wine 8 LresultFromObject fails with E_NOINTERFACE for
// an IAccessible (it works for a plain IUnknown), where Windows succeeds: the control then
// leaves the message to the default handling instead of answering an error code.
TEST_F(ButtonXpAccessibility, AnswersGetObjectForTheClientArea) {
  EXPECT_FALSE(button.WindowMessage(WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_WINDOW)));
  EXPECT_FALSE(button.WindowMessage(WM_PAINT, 0, 0));

  IAccessible* probe = button.NewAccessible();
  const LRESULT platform = LresultFromObject(IID_IAccessible, 0, probe);
  probe->Release();
  if (platform > 0) {
    IAccessible* discard = nullptr;  // take back the probe's reference
    if (SUCCEEDED(ObjectFromLresult(platform, IID_IAccessible, 0, reinterpret_cast<void**>(&discard)))) {
      discard->Release();
    }
  }

  const std::optional<LRESULT> result =
      button.WindowMessage(WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
  if (platform <= 0) {
    EXPECT_FALSE(result) << "LresultFromObject failed with " << std::hex << platform;
    return;
  }
  ASSERT_TRUE(result);
  IAccessible* fromResult = nullptr;
  ASSERT_EQ(ObjectFromLresult(*result, IID_IAccessible, 0, reinterpret_cast<void**>(&fromResult)),
            S_OK);
  BSTR name = nullptr;
  EXPECT_EQ(fromResult->get_accName(Self(), &name), S_OK);
  EXPECT_EQ(TakeBstr(name), L"Save & go");
  fromResult->Release();
}

}  // namespace
}  // namespace brindlemark
