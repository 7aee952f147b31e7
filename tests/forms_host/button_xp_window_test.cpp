// The Button_XP control in a real host window, driven by the real pointer: hover tracking with
// SetCursorPos, a press released outside, double clicks, and the window closed from inside the
// yield at the pointer's arrival.
#include <cstdlib>

#include "controls/button_xp/button_xp.h"
#include "forms/font.h"
#include "forms/picture.h"
#include "forms/property_bag.h"
#include "tests/forms_host/host_fixture.h"

namespace brindlemark::forms::testing {
namespace {

using std::chrono::milliseconds;
using Events = std::vector<std::wstring>;

std::wstring Describe(std::wstring_view name, std::span<const EventArgument> arguments) {
  std::wstring text(name);
  for (const EventArgument& argument : arguments) {
    text += L" ";
    std::visit(
        [&](auto* value) {
          if constexpr (std::is_same_v<std::remove_pointer_t<decltype(value)>, std::wstring>) {
            text += *value;
          } else {
            text += std::to_wstring(static_cast<long long>(*value));
          }
        },
        argument);
  }
  return text;
}

class ButtonXpWindow : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    if (HasFatalFailure()) return;
    // Silent and offline: the control's sounds and shell opens are recorded, not made.
    ButtonXpSystem system;
    system.playSound = [this](const std::wstring&) {
      events_.push_back(L"(sound)");
      return true;
    };
    system.shellOpen = [](HWND, const std::wstring&) {};
    auto control = std::make_unique<Button_XP>(system);
    button_ = control.get();
    UserControlPlacement placement;
    placement.parent = top_;
    placement.left = 300;
    placement.top = 300;
    placement.width = 1500;  // 100 x 40 pixels at (20, 20)
    placement.height = 600;
    placement.displayName = L"cmd_Save";
    placement.ambientFont = ambientFont_;
    host_ = UserControlHost::Create(placement, std::move(control));
    ASSERT_NE(host_, nullptr);
    host_->SetEventHandler([this](std::wstring_view name, std::span<const EventArgument> args) {
      events_.push_back(Describe(name, args));
      if (onEvent_) onEvent_(name);
    });
    ASSERT_TRUE(host_->InitNew());
    ASSERT_EQ(&host_->Control(), button_);
    MoveMouseTo(Outside());
    PumpFor(milliseconds(20));
    events_.clear();
  }

  POINT Outside() const { return {40 + 300, 40 + 250}; }  // on the top window, off the button
  int Count(std::wstring_view name) const {
    int count = 0;
    for (const std::wstring& event : events_) count += event.starts_with(name) ? 1 : 0;
    return count;
  }
  Events Only(std::initializer_list<std::wstring_view> names) const {
    Events kept;
    for (const std::wstring& event : events_) {
      for (std::wstring_view name : names) {
        if (event.starts_with(name)) {
          kept.push_back(event);
          break;
        }
      }
    }
    return kept;
  }

  std::shared_ptr<Font> ambientFont_ = Font::Create();
  Button_XP* button_ = nullptr;
  Events events_;
  std::function<void(std::wstring_view)> onEvent_;
};

// The pointer arrives (MouseIn, timer on), rests (no MouseOut), and leaves by SetCursorPos
// alone: the timer notices, raises MouseOut with the last press's Shift, and stops.
TEST_F(ButtonXpWindow, HoverWithTheRealPointer) {
  MoveMouseTo(ClientToScreenPoint(50, 20));
  ASSERT_TRUE(PumpUntil([&] { return Count(L"MouseIn") == 1; }));
  EXPECT_EQ(button_->IsOver(), 1);
  EXPECT_TRUE(host_->TimerEnabled());
  PumpFor(milliseconds(60));  // ticks while the pointer rests over the button
  EXPECT_EQ(Count(L"MouseOut"), 0);

  SetCursorPos(Outside().x, Outside().y);  // no move message reaches the button
  ASSERT_TRUE(PumpUntil([&] { return Count(L"MouseOut") == 1; }));
  EXPECT_EQ(button_->IsOver(), 0);
  EXPECT_FALSE(host_->TimerEnabled());
  EXPECT_EQ(Only({L"MouseIn", L"MouseOut"}), (Events{L"MouseIn 0", L"MouseOut 0"}));
  PumpFor(milliseconds(60));
  EXPECT_EQ(Count(L"MouseOut"), 1);
}

// Press inside, leave, release outside: released, no sound, no Click, MouseUp raised, and the
// capture gone so that the rest of the window takes clicks.
TEST_F(ButtonXpWindow, PressThenReleaseOutside) {
  MoveMouseTo(ClientToScreenPoint(50, 20));
  MouseButton(1, true);
  ASSERT_TRUE(PumpUntil([&] { return Count(L"MouseDown") == 1; }));
  EXPECT_EQ(button_->IsDown(), 1);
  MoveMouseTo(Outside());
  ASSERT_TRUE(PumpUntil([&] { return Count(L"MouseOut") == 1; }));
  MouseButton(1, false);
  ASSERT_TRUE(PumpUntil([&] { return Count(L"MouseUp") == 1; }));
  EXPECT_EQ(button_->IsDown(), 0);
  EXPECT_EQ(Count(L"Click"), 0);
  EXPECT_EQ(Count(L"(sound)"), 0);
  EXPECT_EQ(Only({L"MouseDown", L"MouseUp"}),
            (Events{L"MouseDown 1 0 50 20", L"MouseUp 1 0 280 230"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

// A real double click: two sounds and two Clicks, and no capture left afterwards.
TEST_F(ButtonXpWindow, DoubleClickClicksTwice) {
  MoveMouseTo(ClientToScreenPoint(50, 20));
  ASSERT_TRUE(PumpUntil([&] { return Count(L"MouseIn") == 1; }));
  for (int i = 0; i < 2; ++i) {
    MouseButton(1, true);
    MouseButton(1, false);
  }
  ASSERT_TRUE(PumpUntil([&] { return Count(L"MouseUp") == 2; }));
  EXPECT_EQ(Only({L"MouseDown", L"MouseUp", L"Click", L"(sound)"}),
            (Events{L"MouseDown 1 0 50 20", L"(sound)", L"Click", L"MouseUp 1 0 50 20",
                    L"MouseDown 1 0 50 20", L"(sound)", L"Click", L"MouseUp 1 0 50 20"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

// Disabled, the button takes neither a click nor the focus, so Space does nothing either;
// enabled, the click takes the focus, and the click and Space each click once.
TEST_F(ButtonXpWindow, DisabledTakesNoClickNorSpace) {
  auto clickAndSpace = [&] {
    MoveMouseTo(ClientToScreenPoint(50, 20));
    MouseButton(1, true);
    MouseButton(1, false);
    Key(VK_SPACE, true);
    Key(VK_SPACE, false);
  };
  button_->SetEnabled(kFalse);
  clickAndSpace();
  PumpFor(milliseconds(100));
  EXPECT_NE(GetFocus(), host_->Hwnd());
  EXPECT_EQ(Count(L"Click"), 0);
  EXPECT_EQ(Count(L"KeyDown"), 0);

  button_->SetEnabled(kTrue);
  MoveMouseTo(Outside());
  clickAndSpace();
  ASSERT_TRUE(PumpUntil([&] { return Count(L"KeyUp") == 1; }));
  EXPECT_EQ(Only({L"Click", L"KeyUp"}), (Events{L"Click", L"Click", L"KeyUp 32 0"}));
}

// The host window closes from inside the yield at the pointer's arrival: no crash, no event
// after the close, the host's liveness gone, and the control released its font.
TEST_F(ButtonXpWindow, WindowClosedInsideTheArrivalsYield) {
  std::weak_ptr<const void> alive = host_->Liveness();
  ASSERT_EQ(ambientFont_->SubscriberCount(), 1u);  // the button holds the ambient font
  onEvent_ = [this](std::wstring_view name) {
    if (name == L"MouseIn") PostMessageW(top_, WM_CLOSE, 0, 0);  // runs inside the yield
  };
  MoveMouseTo(ClientToScreenPoint(50, 20));
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(top_); }));
  top_ = nullptr;
  PumpFor(milliseconds(30));
  EXPECT_TRUE(alive.expired());
  EXPECT_EQ(events_, (Events{L"MouseIn 0"}));
  EXPECT_EQ(ambientFont_->SubscriberCount(), 0u);
}

// The image the control keeps, pixel by pixel.
std::vector<COLORREF> ImageOf(UserControlHost& host) {
  std::vector<COLORREF> pixels;
  for (int y = 0; y < host.Image().Height(); ++y) {
    for (int x = 0; x < host.Image().Width(); ++x) {
      pixels.push_back(GetPixel(host.Image().Dc(), x, y));
    }
  }
  return pixels;
}

// A newly placed button holds empty pictures: the hover swaps the empty hover picture in and
// the empty normal one back, as stored, but neither takes room beside the caption. The caption
// stays centred over the hover, the face comes back pixel for pixel after it, and the settings
// saved (with their empty pictures) load into a button whose caption is where it was.
TEST_F(ButtonXpWindow, EmptyPicturesLeaveTheCaptionCentred) {
  ASSERT_TRUE(button_->PictureHover() != nullptr && button_->PictureHover()->IsEmpty());
  ASSERT_TRUE(button_->NormalPicture() != nullptr && button_->NormalPicture()->IsEmpty());
  const RectI centred = button_->CaptionRect();
  const RectI content = button_->ContentRect();
  EXPECT_LE(std::abs((centred.left - content.left) - (content.right - centred.right)), 1);
  const auto before = ImageOf(*host_);

  MoveMouseTo(ClientToScreenPoint(50, 20));
  ASSERT_TRUE(PumpUntil([&] { return Count(L"MouseIn") == 1; }));
  EXPECT_EQ(button_->Picture(), button_->PictureHover());
  EXPECT_EQ(button_->CaptionRect(), centred);
  SetCursorPos(Outside().x, Outside().y);
  ASSERT_TRUE(PumpUntil([&] { return Count(L"MouseOut") == 1; }));
  EXPECT_EQ(button_->Picture(), button_->NormalPicture());
  EXPECT_EQ(button_->CaptionRect(), centred);
  const auto after = ImageOf(*host_);
  ASSERT_EQ(after.size(), before.size());
  size_t changed = 0;
  for (size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i] ? 1u : 0u;
  EXPECT_EQ(changed, 0u) << "pixels changed by the hover";

  PropertyBag bag;
  host_->Save(bag);
  ASSERT_NE(bag.Find("PictureHover"), nullptr);
  EXPECT_EQ(std::get<StoredPicture>(*bag.Find("PictureHover")), StoredPicture::Empty());
  UserControlPlacement placement;
  placement.parent = top_;
  placement.left = 300;
  placement.top = 1200;
  placement.width = 1500;
  placement.height = 600;
  placement.displayName = L"cmd_Save";
  placement.ambientFont = ambientFont_;
  auto control = std::make_unique<Button_XP>();
  Button_XP* loaded = control.get();
  UserControlHost* host = UserControlHost::Create(placement, std::move(control));
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(host->Load(bag));
  EXPECT_TRUE(loaded->Picture() != nullptr && loaded->Picture()->IsEmpty());
  EXPECT_EQ(loaded->CaptionRect(), centred);
  host->Destroy();
}

}  // namespace
}  // namespace brindlemark::forms::testing
