// Button_XP: the control's life cycle in its container (Initialize, Terminate), its font and
// the properties that live in the container. The rest in files of their concern: the stored
// properties (persistence.cpp), the setters (property_setters.cpp), input (input.cpp), size and
// shape (shape.cpp), sound and URL (sound_and_url.cpp), the accessible object (accessible.cpp),
// the repaint (refresh.cpp) and each painter in the file named for it.
#include "controls/button_xp/button_xp.h"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include "basics/decimal_text.h"
#include "basics/number_text.h"
#include "controls/button_xp/access_key.h"
#include "forms/font.h"

namespace brindlemark {
namespace {

// The control's version text, fixed when it was designed. Its stored design data keeps
// "030102-155" under a length of nine, so the text the control reports is those nine.
constexpr wchar_t kVersionText[] = L"030102-15";
constexpr UINT kOverTimerMs = 10;

// A number as the text a variant converts it to.
template <typename Number>
std::wstring NumberText(Number value) {
  std::string text;
  if constexpr (std::is_floating_point_v<Number>) {
    text = ShortestText(value);
  } else {
    text = DecimalDigits<char>(value);
  }
  return std::wstring(text.begin(), text.end());
}

}  // namespace

std::wstring VariantToText(const Variant& value) {
  struct Visitor {
    std::wstring operator()(std::monostate) const { return {}; }
    std::wstring operator()(int16_t v) const { return NumberText(v); }
    std::wstring operator()(int32_t v) const { return NumberText(v); }
    std::wstring operator()(float v) const { return NumberText(v); }
    std::wstring operator()(double v) const { return NumberText(v); }
    std::wstring operator()(bool v) const { return v ? L"True" : L"False"; }
    std::wstring operator()(const std::wstring& v) const { return v; }
  };
  return std::visit(Visitor{}, value);
}

Button_XP::Button_XP(ButtonXpSystem system) : system_(std::move(system)) {}

Button_XP::~Button_XP() = default;

UserControlContainer& Button_XP::Site() const {
  if (container_ == nullptr) throw std::logic_error("Button_XP used outside its container");
  return *container_;
}

void Button_XP::Notify(const wchar_t* name) { Site().PropertyChanged(name); }

// ---------------------------------------------------------------- life cycle

void Button_XP::Initialize(UserControlContainer& container) {
  container_ = &container;
  HoldFont(forms::Font::Create());
  container.SetSurfaceScaleUnit(ScaleUnit::kPixels);
  container.SetTimerInterval(kOverTimerMs);
  container.SetTimerEnabled(false);
}

void Button_XP::HoldFont(FontRef font) {
  fontSubscription_.Reset();
  g_Font = std::move(font);
  if (g_Font) {
    fontSubscription_ = g_Font->Subscribe([this](std::string_view) { FontChanged(); });
  }
}

void Button_XP::FontChanged() {
  Site().SetSurfaceFont(g_Font);
  Refresh();
}

void Button_XP::Terminate() {
  // The window region, if any, belongs to the window and goes with it.
  HoldFont(nullptr);
  pictureLooks_.Clear();
  workingCanvases_.Clear();
  if (container_ != nullptr) container_->SetTimerEnabled(false);
  container_ = nullptr;
}

// ---------------------------------------------------------------- properties

int16_t Button_XP::Enabled() const { return Site().Enabled() ? kTrue : kFalse; }

void Button_XP::SetEnabled(int16_t value) {
  Site().SetEnabled(value != 0);
  Notify(L"Enabled");
  Refresh();
}

HWND Button_XP::hwnd() const { return Site().Hwnd(); }

void Button_XP::SetMouseIcon(const PictureRef& picture) {
  Site().SetMouseIcon(picture);
  Notify(L"MouseIcon");
}

std::wstring Button_XP::version() const { return kVersionText; }

std::wstring Button_XP::AccessKeys() const { return Site().AccessKeys(); }

void Button_XP::SetAccessKeyFromCaption() { Site().SetAccessKeys(AccessKeyFromCaption(Caption_)); }

}  // namespace brindlemark
