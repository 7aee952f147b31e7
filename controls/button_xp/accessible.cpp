// What screen readers see of a Button_XP: a push button named by its caption.
//
// Interface identifiers come from the interfaces themselves (__uuidof): with static linking the
// names IID_... can resolve to an import library's stub instead of the GUID, and every caller's
// real identifier then compares unequal.
#include <oleacc.h>

#include <cwctype>
#include <memory>
#include <string>

#include "basics/ole_on_first_use.h"
#include "controls/button_xp/access_key.h"
#include "controls/button_xp/button_xp.h"
#include "controls/button_xp/oleacc_library.h"

namespace brindlemark {
namespace {

BSTR NewBstr(const std::wstring& text) {
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Posted to the control's own window by the default action: the click runs from the window's
// message loop, so a screen reader's call returns at once instead of waiting across processes
// for whatever the click opens (the Save command's message box).
UINT PressMessage() {
  static const UINT message = RegisterWindowMessageW(L"Brindlemark.Button_XP.Press");
  return message;
}

}  // namespace

// COM interfaces have no virtual destructor: the object deletes itself in Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// Holds the control weakly: once the control is gone every call answers "disconnected", so a
// screen reader that keeps the object longer than the window lives touches no freed memory.
class ButtonXpAccessible final : public IAccessible {
 public:
  explicit ButtonXpAccessible(Button_XP& control) : control_(&control), life_(control.life_) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IDispatch)) ||
        IsEqualIID(iid, __uuidof(IAccessible))) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: the object is used through its vtable only.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (parent == nullptr) return E_POINTER;
    *parent = nullptr;
    Button_XP* control = Control();
    if (control == nullptr) return CO_E_OBJNOTCONNECTED;
    HWND window = control->container_->Hwnd();
    if (window == nullptr) return S_FALSE;
    const auto& accessibleObjectFromWindow = Oleacc().accessibleObjectFromWindow;
    if (!accessibleObjectFromWindow) {
      OutputDebugStringW(accessibleObjectFromWindow.failure.c_str());
      return E_NOTIMPL;
    }
    return accessibleObjectFromWindow.call(window, static_cast<DWORD>(OBJID_WINDOW),
                                         __uuidof(IDispatch), reinterpret_cast<void**>(parent));
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return Control() != nullptr ? S_OK : CO_E_OBJNOTCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
    if (child == nullptr) return E_POINTER;
    *child = nullptr;
    return E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return Text(child, name, [](Button_XP& c) { return CaptionWithoutMarker(c.Caption()); });
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return Nothing(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return Nothing(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (role == nullptr) return E_POINTER;
    VariantInit(role);
    if (!IsSelf(child)) return E_INVALIDARG;
    if (Control() == nullptr) return CO_E_OBJNOTCONNECTED;
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_PUSHBUTTON;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (state == nullptr) return E_POINTER;
    VariantInit(state);
    if (!IsSelf(child)) return E_INVALIDARG;
    Button_XP* control = Control();
    if (control == nullptr) return CO_E_OBJNOTCONNECTED;
    long bits = 0;
    if (control->Enabled() == kTrue) {
      bits |= STATE_SYSTEM_FOCUSABLE;
    } else {
      bits |= STATE_SYSTEM_UNAVAILABLE;
    }
    if (control->g_HasFocus == 1) bits |= STATE_SYSTEM_FOCUSED;
    if (control->g_IsDown == 1) bits |= STATE_SYSTEM_PRESSED;
    state->vt = VT_I4;
    state->lVal = bits;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return Nothing(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
    if (file != nullptr) *file = nullptr;
    if (topic != nullptr) *topic = 0;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    if (shortcut == nullptr) return E_POINTER;
    *shortcut = nullptr;
    if (!IsSelf(child)) return E_INVALIDARG;
    Button_XP* control = Control();
    if (control == nullptr) return CO_E_OBJNOTCONNECTED;
    const std::wstring keys = control->AccessKeys();
    if (keys.empty()) return S_FALSE;
    *shortcut = NewBstr(L"Alt+" + std::wstring(1, static_cast<wchar_t>(std::towupper(keys[0]))));
    return *shortcut != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (focus == nullptr) return E_POINTER;
    VariantInit(focus);
    Button_XP* control = Control();
    if (control == nullptr) return CO_E_OBJNOTCONNECTED;
    if (control->g_HasFocus != 1) return S_FALSE;
    focus->vt = VT_I4;
    focus->lVal = CHILDID_SELF;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (selection == nullptr) return E_POINTER;
    VariantInit(selection);
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Text(child, action, [](Button_XP&) { return std::wstring(L"Press"); });
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    if (!IsSelf(child)) return E_INVALIDARG;
    Button_XP* control = Control();
    if (control == nullptr) return CO_E_OBJNOTCONNECTED;
    if ((flags & SELFLAG_TAKEFOCUS) != 0 && control->container_->Hwnd() != nullptr) {
      SetFocus(control->container_->Hwnd());
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
      return E_POINTER;
    }
    *left = *top = *width = *height = 0;
    if (!IsSelf(child)) return E_INVALIDARG;
    Button_XP* control = Control();
    if (control == nullptr) return CO_E_OBJNOTCONNECTED;
    RECT rect{};
    if (!GetWindowRect(control->container_->Hwnd(), &rect)) return S_FALSE;
    *left = rect.left;
    *top = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override {
    if (end == nullptr) return E_POINTER;
    VariantInit(end);
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    if (child == nullptr) return E_POINTER;
    VariantInit(child);
    Button_XP* control = Control();
    if (control == nullptr) return CO_E_OBJNOTCONNECTED;
    RECT rect{};
    if (!GetWindowRect(control->container_->Hwnd(), &rect)) return S_FALSE;
    if (x < rect.left || y < rect.top || x >= rect.right || y >= rect.bottom) return S_FALSE;
    child->vt = VT_I4;
    child->lVal = CHILDID_SELF;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (!IsSelf(child)) return E_INVALIDARG;
    Button_XP* control = Control();
    if (control == nullptr) return CO_E_OBJNOTCONNECTED;
    // An unavailable button has nothing to do; say so rather than pretend.
    if (control->Enabled() != kTrue) return E_FAIL;
    HWND window = control->container_->Hwnd();
    if (PressMessage() == 0 || window == nullptr || !PostMessageW(window, PressMessage(), 0, 0)) {
      const HRESULT why = HRESULT_FROM_WIN32(GetLastError());
      return FAILED(why) ? why : E_FAIL;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  ~ButtonXpAccessible() = default;

  Button_XP* Control() const {
    if (life_.expired() || control_->container_ == nullptr) return nullptr;
    return control_;
  }

  template <typename Make>
  HRESULT Text(const VARIANT& child, BSTR* out, Make make) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsSelf(child)) return E_INVALIDARG;
    Button_XP* control = Control();
    if (control == nullptr) return CO_E_OBJNOTCONNECTED;
    *out = NewBstr(make(*control));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT Nothing(const VARIANT& child, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsSelf(child)) return E_INVALIDARG;
    return Control() != nullptr ? S_FALSE : CO_E_OBJNOTCONNECTED;
  }

  Button_XP* control_;
  std::weak_ptr<int> life_;
  ULONG references_ = 1;
};
#pragma GCC diagnostic pop

IAccessible* Button_XP::NewAccessible() { return new ButtonXpAccessible(*this); }

void Button_XP::ShowCaptionAsWindowText() {
  // Tools that read window texts find the button by what it shows.
  if (HWND window = Site().Hwnd()) SetWindowTextW(window, CaptionWithoutMarker(Caption_).c_str());
}

std::optional<LRESULT> Button_XP::WindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PressMessage() && message != 0) {
    // Enabled is asked again: the button may have been disabled since the action was posted.
    AccessClick();
    return 0;
  }
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
    const auto& lresultFromObject = Oleacc().lresultFromObject;
    if (!lresultFromObject) {
      OutputDebugStringW(lresultFromObject.failure.c_str());
      return std::nullopt;
    }
    OleOnFirstUse();  // the object is marshalled to the reader through COM
    IAccessible* accessible = NewAccessible();
    const LRESULT result = lresultFromObject.call(__uuidof(IAccessible), wParam, accessible);
    accessible->Release();
    // A failure (COM not initialised on this thread, for one) leaves the message to the
    // default handling rather than answering with an error code.
    if (result <= 0) return std::nullopt;
    return result;
  }
  return std::nullopt;
}

}  // namespace brindlemark
