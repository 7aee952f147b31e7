// The accessible object, called in-process. Another process reading the running editor's Save
// button is tests/accessibility/save_button_across_processes.sh.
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

// Identifiers as their interfaces document them, parsed from text: a caller that is not built
// with our headers passes exactly these bytes.
IID Documented(const wchar_t* text) {
  IID iid{};
  EXPECT_EQ(IIDFromString(text, &iid), S_OK) << "cannot parse " << testing::Narrow(text);
  return iid;
}
const wchar_t kIUnknown[] = L"{00000000-0000-0000-C000-000000000046}";
const wchar_t kIDispatch[] = L"{00020400-0000-0000-C000-000000000046}";
const wchar_t kIAccessible[] = L"{618736E0-3C3D-11CF-810C-00AA00389B71}";

std::wstring WindowText(HWND window) {
  wchar_t text[64] = {};
  GetWindowTextW(window, text, 64);
  return text;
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
  // Tools that read window texts find the button by the same name.
  EXPECT_EQ(WindowText(host.Hwnd()), L"Save & go");

  button.SetCaption(L"Plain");
  EXPECT_EQ(WindowText(host.Hwnd()), L"Plain");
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

TEST_F(ButtonXpAccessibility, QueryInterfaceAnswersTheDocumentedIdentifiers) {
  for (const wchar_t* text : {kIUnknown, kIDispatch, kIAccessible}) {
    void* object = nullptr;
    EXPECT_EQ(accessible->QueryInterface(Documented(text), &object), S_OK)
        << testing::Narrow(text);
    ASSERT_EQ(object, static_cast<void*>(accessible));
    accessible->Release();
  }
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(accessible->QueryInterface(Documented(L"{7BF80980-BF32-101A-8BBB-00AA00300CAB}"),
                                       &object),
            E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
}

// The window's own messages, as the host hands every one of them to the control first.
void DeliverPosted(Button_XP& button, HWND window) {
  MSG message;
  while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
    if (!button.WindowMessage(message.message, message.wParam, message.lParam)) {
      DispatchMessageW(&message);
    }
  }
}

// The action is posted: the caller (a screen reader in another process) is not held while the
// click runs, and the click happens on the control's own thread as the access key's does.
TEST_F(ButtonXpAccessibility, DefaultActionClicksAsTheAccessKeyDoes) {
  button.SetURL(L"https://example.org");
  DeliverPosted(button, host.Hwnd());
  host.TakeLog();
  EXPECT_EQ(accessible->accDoDefaultAction(Self()), S_OK);
  EXPECT_EQ(host.TakeLog(), Log{});
  DeliverPosted(button, host.Hwnd());
  EXPECT_EQ(host.TakeLog(), (Log{"event Click", "navigate https://example.org"}));

  // Disabled between the action and its delivery: nothing happens.
  EXPECT_EQ(accessible->accDoDefaultAction(Self()), S_OK);
  button.SetEnabled(kFalse);
  host.TakeLog();
  DeliverPosted(button, host.Hwnd());
  EXPECT_EQ(host.TakeLog(), Log{});

  EXPECT_EQ(accessible->accDoDefaultAction(Self()), E_FAIL);
  DeliverPosted(button, host.Hwnd());
  EXPECT_EQ(host.TakeLog(), Log{});
}

// A screen reader may hold the object after the window is gone.
TEST_F(ButtonXpAccessibility, OutlivingTheControlIsHarmless) {
  host.Destroy();
  VARIANT role;
  EXPECT_EQ(accessible->get_accRole(Self(), &role), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(accessible->accDoDefaultAction(Self()), CO_E_OBJNOTCONNECTED);
}

// WM_GETOBJECT for the client area hands out the object through LresultFromObject (loaded
// from the system folder on first use); other object ids are left to the host.
TEST_F(ButtonXpAccessibility, AnswersGetObjectForTheClientArea) {
  EXPECT_FALSE(button.WindowMessage(WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_WINDOW)));
  EXPECT_FALSE(button.WindowMessage(WM_PAINT, 0, 0));

  const std::optional<LRESULT> result =
      button.WindowMessage(WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
  ASSERT_TRUE(result);
  ASSERT_GT(*result, 0);
  IAccessible* fromResult = nullptr;
  ASSERT_EQ(ObjectFromLresult(*result, Documented(kIAccessible), 0,
                              reinterpret_cast<void**>(&fromResult)),
            S_OK);
  BSTR name = nullptr;
  EXPECT_EQ(fromResult->get_accName(Self(), &name), S_OK);
  EXPECT_EQ(TakeBstr(name), L"Save & go");
  fromResult->Release();
}

}  // namespace
}  // namespace brindlemark
