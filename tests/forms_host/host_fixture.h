// A top-level window holding one user-control host, a control that records what its container
// delivers, real input through SendInput, and message pumping that waits for a state by polling.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/user_control.h"
#include "forms/host/user_control_host.h"

namespace brindlemark::forms::testing {

// Shared between a test and its recording control, so that it outlives the control.
struct Recording {
  std::vector<std::wstring> events;
  UserControlContainer* container = nullptr;
  bool destroyed = false;
  // Optional behaviour of the control, run inside its handlers.
  std::function<void()> onMouseMove;
  std::function<void()> onDblClick;
  std::function<void()> onInitialize;

  // The recorded events whose text starts with one of `prefixes` (all when empty).
  std::vector<std::wstring> Only(std::initializer_list<const wchar_t*> prefixes) const;
  int Count(std::wstring_view prefix) const;
};

class RecordingControl final : public UserControl {
 public:
  explicit RecordingControl(std::shared_ptr<Recording> recording)
      : recording_(std::move(recording)) {}
  ~RecordingControl() override { recording_->destroyed = true; }

  void Initialize(UserControlContainer& container) override;
  void InitProperties() override { Log(L"InitProperties"); }
  void ReadProperties(PropertyBag&) override { Log(L"ReadProperties"); }
  void WriteProperties(PropertyBag&) override { Log(L"WriteProperties"); }
  void Terminate() override {
    Log(L"Terminate");
    recording_->container = nullptr;
  }
  void Resize() override;
  void EnterFocus() override { Log(L"EnterFocus"); }
  void ExitFocus() override { Log(L"ExitFocus"); }
  void KeyDown(int16_t keyCode, int16_t shift) override;
  void KeyPress(int16_t keyAscii) override;
  void KeyUp(int16_t keyCode, int16_t shift) override;
  void MouseDown(int16_t button, int16_t shift, float x, float y) override;
  void MouseMove(int16_t button, int16_t shift, float x, float y) override;
  void MouseUp(int16_t button, int16_t shift, float x, float y) override;
  void DblClick() override;
  void AccessKeyPress(int16_t keyAscii) override;
  void AmbientChanged(std::wstring_view name) override;
  void TimerTick() override { Log(L"TimerTick"); }
  std::optional<LRESULT> WindowMessage(UINT, WPARAM, LPARAM) override { return std::nullopt; }

 private:
  void Log(std::wstring text) { recording_->events.push_back(std::move(text)); }
  std::shared_ptr<Recording> recording_;
};

// Processes messages as a program's loop does (access keys first) until `done` holds or
// `timeout` passes; returns whether it held.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
// Processes messages for `duration` (for checking that something does not happen).
void PumpFor(std::chrono::milliseconds duration);

// Real input, as the system's input queue takes it.
void MoveMouseTo(POINT screen);
void MouseButton(int16_t button, bool down);
void Key(WORD virtualKey, bool down);
void ReleaseAllInput();

class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Places a host with a recording control at (left, top) twips, width x height twips.
  UserControlHost* Place(float left = 300, float top = 300, float width = 1500,
                         float height = 600, bool initNew = true);
  // A screen point at (x, y) pixels of the control's client area.
  POINT ClientToScreenPoint(int x, int y) const;

  HWND top_ = nullptr;
  UserControlHost* host_ = nullptr;
  std::shared_ptr<Recording> recording_ = std::make_shared<Recording>();
};

}  // namespace brindlemark::forms::testing
