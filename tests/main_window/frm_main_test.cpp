// frmMain's commands on the real window and controls, with the open-file dialog and the message
// boxes replaced by a recording fake. Checks read the controls' texts and enabled states and the
// bytes on disk.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <olectl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/font.h"
#include "forms/host/user_control_host.h"
#include "main_window/error_reports.h"
#include "main_window/frm_main.h"
#include "main_window/layout.h"
#include "main_window/main_window_resources.h"
#include "main_window/picture_box.h"
#include "slots/slot_block.h"
#include "slots/system_error.h"
#include "teams/team_catalogue.h"
#include "teams/team_list_file.h"
#include "tests/portable/game_program.h"
#include "tests/journal/journal_folder.h"
#include "tests/portable/test_files.h"

namespace brindlemark {
namespace {

using test::FirstDifferenceOutside;
using test::Narrow;
using test::PatternBytes;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

class WindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
  }
  void TearDown() override { OleUninitialize(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);
// Every Save and Undo here is journaled into a temporary folder, never the user's journal.
const auto* const kJournal = test::TestJournalEnvironment::Install();

// Answers the open-file requests from a queue ("-1" once it is empty) and records every request
// and message box, with the game file's bytes as they were when the box came up.
class FakePrompts final : public FrmMainPrompts {
 public:
  struct Request {
    HWND owner;
    std::wstring title;
    std::wstring filter;
  };
  struct Message {
    std::wstring text;
    std::wstring caption;
    UINT type;
    std::vector<std::uint8_t> blockOnDisk;  // the slot block's bytes at that moment, if a file
  };

  struct Answer {
    std::wstring path;
    bool readOnly = false;
  };

  std::wstring OpenFileName(HWND owner, std::wstring_view title, std::wstring_view filter,
                            bool& readOnly) override {
    requests.push_back({owner, std::wstring(title), std::wstring(filter)});
    readOnly = false;
    if (answers.empty()) return L"-1";
    // The system's dialog leaves the current folder where the chosen file is.
    if (movesCurrentFolder) {
      SetCurrentDirectoryW(std::filesystem::path(answers.front().path).parent_path().c_str());
    }
    Answer answer = answers.front();
    answers.pop_front();
    readOnly = answer.readOnly;
    return answer.path;
  }
  // The button chosen: the next of `choices`, else OK (Cancel for a question).
  int ShowMessage(HWND, std::wstring_view text, std::wstring_view caption,
                  UINT type) override {
    Message m{std::wstring(text), std::wstring(caption), type, {}};
    if (!watched.empty() && std::filesystem::is_regular_file(watched)) {
      auto bytes = ReadFile(watched);
      if (bytes.size() >= kSlotBlockEnd) {
        m.blockOnDisk.assign(bytes.begin() + SlotBlockOffset, bytes.begin() + kSlotBlockEnd);
      }
    }
    messages.push_back(std::move(m));
    if (!choices.empty()) {
      const int choice = choices.front();
      choices.pop_front();
      return choice;
    }
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
  }
  // Records what History shows; restores the row of `historyRows` next (none: Close).
  std::optional<std::string> ChooseFromHistory(HWND, const HistoryView& view) override {
    histories.push_back(view);
    if (historyRows.empty()) return std::nullopt;
    const size_t row = historyRows.front();
    historyRows.pop_front();
    if (row >= view.entries.size()) return std::nullopt;
    return view.entries[row].record.id;
  }

  std::deque<size_t> historyRows;
  std::vector<HistoryView> histories;
  std::deque<Answer> answers;
  bool movesCurrentFolder = false;
  std::deque<int> choices;
  std::vector<Request> requests;
  std::vector<Message> messages;
  std::filesystem::path watched;
};

std::wstring TextOf(HWND control) {
  wchar_t buffer[512]{};
  GetWindowTextW(control, buffer, 512);
  return buffer;
}

std::vector<std::wstring> ListEntries(HWND combo) {
  std::vector<std::wstring> entries;
  const auto count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t buffer[128]{};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    entries.emplace_back(buffer);
  }
  return entries;
}

// A place relative to the parent's client area, as the layout gives it.
RECT PlaceInParent(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The game's kind of file: a small Windows program with the given four slots in its data and a
// recognisable pattern elsewhere, the game's size unless a length is given.
std::vector<std::uint8_t> GameBytes(const SlotBlock& block,
                                    std::uint64_t length = test::kGameProgramLength) {
  return test::GameProgramBytes(block, length);
}

SlotBlock BlockOnDisk(const std::filesystem::path& path) {
  auto bytes = ReadFile(path);
  SlotBytes slots{};
  for (size_t i = 0; i < slots.size(); ++i) slots[i] = bytes.at(SlotBlockOffset + i);
  return DecodeSlotBlock(slots);
}

class FrmMainTest : public ::testing::Test {
 protected:
  // The window stays hidden unless a test needs it shown: under Wine with no window manager,
  // taking a shown window down waits two seconds for a window manager's answer.
  void SetUp() override {
    ASSERT_TRUE(form_.Create(GetModuleHandleW(nullptr)));
    Pump();
  }

  void ShowAndActivate() {
    ShowWindow(form_.hwnd(), SW_SHOW);
    SetForegroundWindow(form_.hwnd());
    Pump();
  }

  // Runs what is queued, through the same keyboard handling as the program's loop.
  void Pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (form_.TranslateKeyboard(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  // Types text into a control the way the keyboard does: one WM_CHAR per character.
  void Type(HWND control, const std::wstring& text) {
    for (wchar_t c : text) SendMessageW(control, WM_CHAR, c, 1);
    Pump();
  }

  // A left click in the middle of the Save button, as the mouse delivers it.
  void ClickSave() {
    HWND save = form_.SaveButton();
    RECT r{};
    GetClientRect(save, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    SendMessageW(save, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(save, WM_LBUTTONUP, 0, at);
  }

  // Selects all, erases it with Backspace, types the new text.
  void Replace(HWND edit, const std::wstring& text) {
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    Type(edit, L"\b" + text);
  }

  // Picks entry `name` in list n as a user does: the selection moves, and the list tells its
  // parent (the group box) with CBN_SELCHANGE.
  void Choose(int n, const std::wstring& name) {
    HWND combo = form_.ComboBox(n);
    const auto index = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(name.c_str()));
    ASSERT_NE(index, CB_ERR) << Narrow(name);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(GetParent(combo), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    Pump();
  }

  void Open(const std::filesystem::path& path, bool readOnly = false) {
    prompts_.answers.push_back({path.wstring(), readOnly});
    prompts_.watched = path;
    form_.mnuOpen_Click();
    Pump();
  }

  // What the user sees, in one line per control, for comparing before and after a command.
  std::vector<std::wstring> Snapshot() const {
    std::vector<std::wstring> seen;
    for (int i = 0; i < 4; ++i) {
      seen.push_back(TextOf(form_.txt(i)));
      seen.push_back(TextOf(form_.ComboBox(i + 1)) + L"|" +
                     std::to_wstring(SendMessageW(form_.ComboBox(i + 1), CB_GETCOUNT, 0, 0)));
      seen.push_back(IsWindowEnabled(form_.Frame(i + 1)) ? L"on" : L"off");
    }
    seen.push_back(IsWindowEnabled(form_.SaveButton()) ? L"on" : L"off");
    seen.push_back(form_.GamePath());
    return seen;
  }

  void ExpectAllDisabled() const {
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(IsWindowEnabled(form_.Frame(n))) << n;
    EXPECT_FALSE(IsWindowEnabled(form_.SaveButton()));
  }

  size_t ReadyCount() const {
    size_t count = 0;
    for (const auto& m : prompts_.messages) count += m.text == L"Ready!!!";
    return count;
  }

  TempDir dir_;
  FakePrompts prompts_;
  frmMain form_{prompts_, false};
};

// The window's look in pixels at 96 dpi, where 15 twips make a pixel.
TEST_F(FrmMainTest, LayoutAt96Dpi) {
  ASSERT_EQ(form_.DpiX(), 96);
  ASSERT_EQ(form_.DpiY(), 96);
  HWND w = form_.hwnd();
  EXPECT_EQ(TextOf(w), L"Brindlemark by Olvaster");
  RECT client{};
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 491);
  EXPECT_EQ(client.bottom, 210);

  const auto style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
  EXPECT_NE(style & WS_CAPTION, 0u);

  RECT outer{};
  GetWindowRect(w, &outer);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_LE(std::abs((outer.left + outer.right) - (work.left + work.right)), 2);
  EXPECT_LE(std::abs((outer.top + outer.bottom) - (work.top + work.bottom)), 2);

  struct Expected {
    const char* name;
    HWND control;
    RECT place;  // in the parent's client area
  };
  const Expected places[] = {
      {"Frame1", form_.Frame(1), {8, 8, 297, 49}},
      {"Frame2", form_.Frame(2), {8, 48, 297, 89}},
      {"Frame3", form_.Frame(3), {8, 88, 297, 129}},
      {"Frame4", form_.Frame(4), {8, 128, 297, 169}},
      {"txt(0)", form_.txt(0), {8, 16, 49, 35}},
      {"txt(3)", form_.txt(3), {8, 16, 49, 35}},
      {"Combo1", form_.ComboBox(1), {56, 16, 273, 37}},  // the closed field
      {"Combo4", form_.ComboBox(4), {56, 16, 273, 37}},
      {"cmd_Save", form_.SaveButton(), {8, 176, 297, 201}},
      {"Image1", form_.Image1(), {304, 16, 489, 199}},
  };
  for (const auto& e : places) {
    const RECT r = PlaceInParent(e.control);
    EXPECT_EQ(r.left, e.place.left) << e.name;
    EXPECT_EQ(r.top, e.place.top) << e.name;
    EXPECT_EQ(r.right, e.place.right) << e.name;
    EXPECT_EQ(r.bottom, e.place.bottom) << e.name;
  }
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(GetParent(form_.txt(n - 1)), form_.Frame(n));
    EXPECT_EQ(GetParent(form_.ComboBox(n)), form_.Frame(n));
    EXPECT_EQ(TextOf(form_.Frame(n)), L"Team " + std::to_wstring(n));
    EXPECT_EQ(TextOf(form_.txt(n - 1)), L"");
    EXPECT_EQ(TextOf(form_.ComboBox(n)), L"");
    EXPECT_EQ(SendMessageW(form_.ComboBox(n), CB_GETCOUNT, 0, 0), 0);
  }
  ASSERT_NE(form_.cmd_Save(), nullptr);
  EXPECT_EQ(form_.cmd_Save()->Caption(), L"Save");
  EXPECT_EQ(form_.cmd_Save()->ButtonStyle(), 3);
  ExpectAllDisabled();

  HMENU bar = GetMenu(w);
  ASSERT_NE(bar, nullptr);
  wchar_t caption[32]{};
  GetMenuStringW(bar, 0, caption, 32, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(caption), L"Menu");
  HMENU menu = GetSubMenu(bar, 0);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 6);
  // Open keeps no shortcut; Undo Save has Ctrl+Z.
  GetMenuStringW(menu, 0, caption, 32, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(caption), L"Open");
  EXPECT_EQ(GetMenuItemID(menu, 0), frmMain::kMnuOpen);
  GetMenuStringW(menu, 1, caption, 32, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(caption), L"Undo Save\tCtrl+Z");
  EXPECT_EQ(GetMenuItemID(menu, 1), frmMain::kMnuUndo);
  EXPECT_NE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_GRAYED, 0u) << "Undo Save before any Open";
  GetMenuStringW(menu, 2, caption, 32, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(caption), L"Reload");
  EXPECT_EQ(GetMenuItemID(menu, 2), frmMain::kMnuReload);
  EXPECT_NE(GetMenuState(menu, 2, MF_BYPOSITION) & MF_GRAYED, 0u) << "Reload before any Open";
  GetMenuStringW(menu, 3, caption, 32, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(caption), L"History\u2026");
  EXPECT_EQ(GetMenuItemID(menu, 3), frmMain::kMnuHistory);
  EXPECT_NE(GetMenuState(menu, 3, MF_BYPOSITION) & MF_GRAYED, 0u) << "History before any Open";
  EXPECT_EQ(GetMenuState(menu, 4, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  GetMenuStringW(menu, 5, caption, 32, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(caption), L"About Brindlemark");
  EXPECT_EQ(GetMenuItemID(menu, 5), frmMain::kMnuAbout);

  // Our own 265 x 184 picture is loaded into Image1 (and drawn stretched to its 185 x 183).
  const SIZE picture = PictureBox::PictureSize(form_.Image1());
  EXPECT_EQ(picture.cx, 265);
  EXPECT_EQ(picture.cy, 184);
}

TEST_F(FrmMainTest, MenuOpenCommandRunsOpen) {
  SendMessageW(form_.hwnd(), WM_COMMAND, MAKEWPARAM(frmMain::kMnuOpen, 0), 0);
  ASSERT_EQ(prompts_.requests.size(), 1u);
  EXPECT_EQ(prompts_.requests[0].owner, form_.hwnd());
  EXPECT_EQ(prompts_.requests[0].title, L"pes2012.exe");
  EXPECT_EQ(prompts_.requests[0].filter, L"pes2012.exe (*.exe)|*.exe| All Files (*.*)|*.*");
}

// About: one information box owned by the window, with the version, the licence and the
// folder of the running program; nothing else happens.
TEST_F(FrmMainTest, MenuAboutShowsVersionLicenceAndFolder) {
  SendMessageW(form_.hwnd(), WM_COMMAND, MAKEWPARAM(frmMain::kMnuAbout, 0), 0);
  EXPECT_TRUE(prompts_.requests.empty());
  ASSERT_EQ(prompts_.messages.size(), 1u);
  const auto& about = prompts_.messages[0];
  EXPECT_EQ(about.caption, L"About Brindlemark");
  EXPECT_EQ(about.type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  wchar_t exe[1024]{};
  ASSERT_GT(GetModuleFileNameW(nullptr, exe, 1024), 0u);
  const std::wstring folder = std::filesystem::path(exe).parent_path().wstring();
  EXPECT_EQ(about.text,
            L"Brindlemark " BRINDLEMARK_VERSION L"\n"
            L"Edits the four team slots of pes2012.exe.\n\n"
            L"Copyright (c) 2026 the Brindlemark developers\n"
            L"Licence: MIT License (the file LICENSE that comes with the program)\n\n"
            L"Program folder:\n" + folder);
}

// Image1's picture is drawn for the box it is stretched into: on screen the pitch has a pitch's
// proportions (105 x 68) and its centre circle is round. Read back from the control's own
// drawing at 96 dpi.
TEST_F(FrmMainTest, Image1KeepsThePitchsShapeOnScreen) {
  HWND box = form_.Image1();
  RECT r{};
  GetClientRect(box, &r);
  ASSERT_EQ(r.right, 185);
  ASSERT_EQ(r.bottom, 183);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(box, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  // The pitch's white lines; the grass is green, the ball's white lies away from every scan.
  auto isLine = [&](int x, int y) {
    const COLORREF c = GetPixel(dc, x, y);
    return GetRValue(c) > 180 && GetGValue(c) > 180 && GetBValue(c) > 180;
  };
  // From (x, y) a step of (dx, dy) at a time, the first line pixel; the start if none.
  auto firstLine = [&](int x, int y, int dx, int dy) {
    POINT at{x, y};
    while (at.x >= 0 && at.y >= 0 && at.x < r.right && at.y < r.bottom) {
      if (isLine(at.x, at.y)) return at;
      at.x += dx;
      at.y += dy;
    }
    ADD_FAILURE() << "no line from " << x << "," << y;
    return POINT{x, y};
  };
  // Touch lines along a column clear of the penalty areas, goal lines along a row below them.
  const double top = firstLine(60, 91, 0, -1).y;
  const double bottom = firstLine(60, 91, 0, 1).y;
  const double left = firstLine(86, 136, -1, 0).x;
  const double right = firstLine(99, 136, 1, 0).x;
  const double ratio = (right - left) / (bottom - top);
  EXPECT_GT(ratio, 1.45) << left << ".." << right << " x " << top << ".." << bottom;
  EXPECT_LT(ratio, 1.65) << left << ".." << right << " x " << top << ".." << bottom;

  // The centre circle, from the pitch's centre: across (clear of the halfway line) and along
  // the four diagonals, the same radius.
  const double cx = (left + right) / 2;
  const double cy = (top + bottom) / 2;
  const int x0 = static_cast<int>(cx);
  const int y0 = static_cast<int>(cy);
  std::vector<double> radii;
  for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) {
    const POINT hit = firstLine(x0 + 4 * dx, y0 + 4 * dy, dx, dy);
    radii.push_back(std::hypot(hit.x + 0.5 - cx, hit.y + 0.5 - cy));
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  const auto [low, high] = std::minmax_element(radii.begin(), radii.end());
  EXPECT_LE(*high - *low, 2.0) << "radii from " << *low << " to " << *high;
  EXPECT_GT(*low, 8.0);
}

// The pixels `draw` leaves on a white 32-bit surface of `size`, rows top to bottom.
template <typename Draw>
std::vector<std::uint32_t> Drawing(SIZE size, Draw draw) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(info.bmiHeader), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP surface = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, surface);
  PatBlt(dc, 0, 0, size.cx, size.cy, WHITENESS);
  draw(dc);
  GdiFlush();
  const auto* first = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> pixels(first, first + size.cx * size.cy);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(surface);
  return pixels;
}

// Image1's GIF as the system's picture object draws it stretched into `size`: how Image1 drew
// it before it decoded the GIF itself.
std::vector<std::uint32_t> SystemPictureDrawing(SIZE size) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(IDR_IMAGE1), RT_RCDATA);
  const DWORD length = SizeofResource(module, found);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, length);
  std::memcpy(GlobalLock(copy), LockResource(LoadResource(module, found)), length);
  GlobalUnlock(copy);
  IStream* stream = nullptr;
  IPicture* picture = nullptr;
  if (FAILED(CreateStreamOnHGlobal(copy, TRUE, &stream)) ||
      FAILED(OleLoadPicture(stream, static_cast<LONG>(length), FALSE, __uuidof(IPicture),
                            reinterpret_cast<void**>(&picture)))) {
    ADD_FAILURE() << "the system's picture loader refused Image1's GIF";
    if (stream != nullptr) stream->Release();
    return {};
  }
  stream->Release();
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture->get_Width(&width);
  picture->get_Height(&height);
  auto pixels = Drawing(size, [&](HDC dc) {
    picture->Render(dc, 0, 0, size.cx, size.cy, 0, height, width, -height, nullptr);
  });
  picture->Release();
  return pixels;
}

// Image1 decodes its GIF itself: the window up and painted has not loaded the system's image
// codecs. And it looks as before, pixel for pixel what the system's picture object drew.
TEST_F(FrmMainTest, Image1LooksAsTheSystemsPictureDrewIt) {
  ShowAndActivate();
  UpdateWindow(form_.hwnd());
  EXPECT_EQ(GetModuleHandleW(L"windowscodecs.dll"), nullptr)
      << "the first window loaded the system's image codecs";
  HWND box = form_.Image1();
  RECT r{};
  GetClientRect(box, &r);
  const SIZE size{r.right, r.bottom};
  const auto ours = Drawing(size, [&](HDC dc) {
    SendMessageW(box, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  });
  const auto system = SystemPictureDrawing(size);
  ASSERT_EQ(ours.size(), system.size());
  const auto width = static_cast<std::size_t>(size.cx);
  std::size_t different = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    if ((ours[i] & 0xFFFFFF) != (system[i] & 0xFFFFFF) && different++ < 5) {
      ADD_FAILURE() << "pixel " << i % width << "," << i / width << ": " << std::hex
                    << ours[i] << " where the system's picture drew " << system[i];
    }
  }
  EXPECT_EQ(different, 0u) << "of " << ours.size() << " pixels";
}

// Cancelling the first Open reads and creates nothing and leaves everything disabled.
TEST_F(FrmMainTest, CancelOnFirstOpenChangesNothing) {
  const auto before = Snapshot();
  form_.mnuOpen_Click();
  Pump();
  EXPECT_EQ(prompts_.requests.size(), 1u);
  EXPECT_EQ(Snapshot(), before);
  ExpectAllDisabled();
  EXPECT_TRUE(prompts_.messages.empty());
  EXPECT_FALSE(std::filesystem::exists(L"-1"));
}

// Slot 2 holds 999, which names no team: its text shows, its list's field stays empty.
TEST_F(FrmMainTest, OpenShowsSlotsTeamsAndEnables) {
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 999, 327, 1254}}));
  Open(game);
  ASSERT_TRUE(prompts_.messages.empty()) << Narrow(prompts_.messages[0].text);

  const wchar_t* texts[] = {L"100", L"999", L"327", L"1254"};
  const wchar_t* teams[] = {L"MANCHESTER UNITED", L"", L"S.S.C. NAPOLI", L"SANTOS"};
  const auto names = CatalogueNames();
  const std::vector<std::wstring> catalogue(names.begin(), names.end());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(TextOf(form_.txt(i)), texts[i]) << i;
    EXPECT_EQ(TextOf(form_.ComboBox(i + 1)), teams[i]) << i;
    EXPECT_EQ(ListEntries(form_.ComboBox(i + 1)), catalogue) << i;
    EXPECT_TRUE(IsWindowEnabled(form_.Frame(i + 1))) << i;
  }
  EXPECT_TRUE(IsWindowEnabled(form_.SaveButton()));
  EXPECT_EQ(form_.GamePath(), game.wstring());
  EXPECT_EQ(form_.Slots(), (SlotBlock{{100, 999, 327, 1254}}));
}

// Cancelling after an Open keeps texts, lists and path; the next Save writes the old file.
TEST_F(FrmMainTest, CancelAfterOpenKeepsEverything) {
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 192}}));
  Open(game);
  const auto before = Snapshot();
  form_.mnuOpen_Click();
  Pump();
  EXPECT_EQ(Snapshot(), before);

  Replace(form_.txt(1), L"1264");
  form_.Save();
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{100, 1264, 327, 192}}));
  EXPECT_EQ(ReadyCount(), 1u);
}

// Each list shows the team of its box whenever Save could be pressed: after an Open (a second
// one too, whose lists still hold each name once), after every change of the box's text, and
// after a Save, which shows the values as the file holds them. The field shows the catalogue
// name and the list's selection is that entry; a text that is no catalogue identifier leaves
// both empty.
TEST_F(FrmMainTest, ListsShowTheTeamsOfTheirBoxes) {
  // The field's text and the selected entry's place (-1 for none).
  auto shown = [&](int n) {
    return std::pair(TextOf(form_.ComboBox(n)),
                     static_cast<int>(SendMessageW(form_.ComboBox(n), CB_GETCURSEL, 0, 0)));
  };
  using Shown = std::pair<std::wstring, int>;
  const auto a = dir_ / "a.exe";
  const auto b = dir_ / "b.exe";
  WriteFile(a, GameBytes({{100, 121, 327, 192}}));
  WriteFile(b, GameBytes({{999, 1252, 327, -1}}));
  Open(a);
  EXPECT_EQ(shown(1), (Shown{L"MANCHESTER UNITED", 0}));
  EXPECT_EQ(shown(4), (Shown{L"FC PORTO", 3}));
  Open(b);
  EXPECT_EQ(shown(1), (Shown{L"", -1}));
  EXPECT_EQ(shown(2), (Shown{L"INTERNACIONAL", 6}));
  EXPECT_EQ(shown(3), (Shown{L"S.S.C. NAPOLI", 2}));
  EXPECT_EQ(shown(4), (Shown{L"", -1}));
  const auto names = CatalogueNames();
  const std::vector<std::wstring> catalogue(names.begin(), names.end());
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(ListEntries(form_.ComboBox(n)), catalogue) << n;

  // Typed one key at a time into box 4: the list follows each change.
  SetFocus(form_.txt(3));
  SendMessageW(form_.txt(3), EM_SETSEL, 0, -1);
  const std::pair<wchar_t, Shown> keys[] = {{L'\b', {L"", -1}},
                                            {L'1', {L"", -1}},
                                            {L'2', {L"", -1}},
                                            {L'1', {L"A.C. MILAN", 1}},
                                            {L'\b', {L"", -1}},
                                            {L'6', {L"", -1}},
                                            {L'4', {L"CLUB AMERICA", 4}}};
  for (const auto& [key, expected] : keys) {
    Type(form_.txt(3), std::wstring(1, key));
    EXPECT_EQ(shown(4), expected) << Narrow(TextOf(form_.txt(3)));
  }

  // Save writes what the texts say and then shows it as the file holds it.
  Replace(form_.txt(0), L"101.5");
  Replace(form_.txt(2), L" 121 ");
  EXPECT_EQ(shown(3), (Shown{L"", -1})) << "\" 121 \" is not the text of a catalogue identifier";
  ASSERT_TRUE(form_.Save());
  EXPECT_EQ(BlockOnDisk(b), (SlotBlock{{102, 1252, 121, 1264}}));
  EXPECT_EQ(BlockOnDisk(a), (SlotBlock{{100, 121, 327, 192}}));
  EXPECT_EQ(TextOf(form_.txt(0)), L"102");
  EXPECT_EQ(TextOf(form_.txt(2)), L"121");
  EXPECT_EQ(shown(3), (Shown{L"A.C. MILAN", 1}));
  EXPECT_FALSE(form_.HasUnsavedChanges());
}

// Picking a team in a list puts its identifier into the text box of that group only. Down in a
// list moves on from the team it shows. A name typed into a list's field (blanks and case
// aside) is taken when the list loses the focus or Return is pressed; other text gives way to
// the box's team when the list loses the focus, and while it is typed no box changes.
TEST_F(FrmMainTest, ChoosingATeamSetsItsTextBox) {
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{999, 999, 999, 999}}));
  Open(game);

  Choose(3, L"SANTOS");
  EXPECT_EQ(TextOf(form_.txt(2)), L"1254");
  Choose(1, L"FC PORTO");
  EXPECT_EQ(TextOf(form_.txt(0)), L"192");
  EXPECT_EQ(TextOf(form_.txt(1)), L"999");
  EXPECT_EQ(TextOf(form_.txt(3)), L"999");

  // Keyboard: Down in the list's field moves to the entry after the one shown for a typed
  // identifier (SANTOS, then INTERNACIONAL) and raises the list's Click.
  Replace(form_.txt(1), L"1254");
  HWND combo2 = form_.ComboBox(2);
  SetFocus(combo2);
  Pump();
  SendMessageW(GetFocus(), WM_KEYDOWN, VK_DOWN, 0);
  Pump();
  EXPECT_EQ(TextOf(form_.txt(1)), L"1252");
  EXPECT_EQ(TextOf(combo2), L"INTERNACIONAL");

  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(form_.ComboBox(4), &info));
  auto typeInList4 = [&](const std::wstring& text) {
    SetFocus(info.hwndItem);
    SendMessageW(info.hwndItem, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    Type(info.hwndItem, text);
  };
  auto pressReturn = [&] {
    MSG message{info.hwndItem, WM_KEYDOWN, VK_RETURN, 1, 0, {}};
    EXPECT_TRUE(form_.TranslateKeyboard(message));
    Pump();
  };
  typeInList4(L"santos");
  EXPECT_EQ(TextOf(form_.txt(3)), L"999") << "typing changed the box";
  SetFocus(form_.txt(0));
  Pump();
  EXPECT_EQ(TextOf(form_.txt(3)), L"1254");
  EXPECT_EQ(TextOf(form_.ComboBox(4)), L"SANTOS");

  typeInList4(L" \tpenarol ");
  pressReturn();
  EXPECT_EQ(TextOf(form_.txt(3)), L"1263");
  EXPECT_EQ(TextOf(form_.ComboBox(4)), L"PENAROL");

  typeInList4(L"PENAROLS");
  pressReturn();
  EXPECT_EQ(TextOf(form_.ComboBox(4)), L"PENAROLS") << "Return keeps a text that names no team";
  SetFocus(form_.txt(0));
  Pump();
  EXPECT_EQ(TextOf(form_.txt(3)), L"1263");
  EXPECT_EQ(TextOf(form_.ComboBox(4)), L"PENAROL");
}

// A team found as the player types into a list's field: the list drops down and highlights the
// whole name, else the first that starts with the text, else the first that holds it (a team of
// a team list file too), while the field keeps each key typed and the caret after it; no box
// changes until a team is taken: Return takes the highlighted one (after the arrow keys too), a
// click an entry, and Escape closes the list with box and text as they were. Backspace and
// Delete edit the text as in any field; Tab into a list selects its text.
TEST_F(FrmMainTest, ListsFindATeamAsThePlayerTypes) {
  const auto teams = dir_ / "teams.txt";
  const std::string teamsText = "1500 BARCELONA\r\n1501 REAL MADRID\r\n";
  WriteFile(teams, {teamsText.begin(), teamsText.end()});
  TeamListPlaces places;
  places.files = {teams.wstring()};
  LoadedTeamLists loaded = LoadTeamLists(places);
  ASSERT_TRUE(loaded.list);
  UseTeamList(std::move(loaded.list));
  struct BuiltInAgain {
    ~BuiltInAgain() { UseTeamList(nullptr); }
  } builtInAgain;
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 1264}}));
  ShowAndActivate();  // Tab passes by controls that are not on screen
  Open(game);
  // The pointer rests where Team 4's list drops down, over its second entry: a list that
  // followed a pointer that never moved would highlight that entry over the typed team's.
  RECT under{};
  ASSERT_TRUE(GetWindowRect(form_.ComboBox(4), &under));
  ASSERT_TRUE(SetCursorPos(under.left + 20, under.bottom + 22));
  Pump();

  HWND list = form_.ComboBox(4);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(list, &info));
  HWND field = info.hwndItem;
  // A key as the keyboard sends it, through the program's own keyboard handling.
  auto press = [&](WPARAM key) {
    const auto scan = static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC));
    PostMessageW(GetFocus(), WM_KEYDOWN, key, (scan << 16) | 1);
    PostMessageW(GetFocus(), WM_KEYUP, key, (scan << 16) | 1 | (LPARAM{3} << 30));
    Pump();
  };
  // The field's text, its selection, whether the list is open, and the entry highlighted:
  // "por 3..3 open 3".
  auto seen = [&] {
    DWORD start = 0, end = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return Narrow(TextOf(field)) + " " + std::to_string(start) + ".." + std::to_string(end) +
           (SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) ? " open " : " closed ") +
           std::to_string(SendMessageW(list, CB_GETCURSEL, 0, 0));
  };
  auto typeOver = [&](const std::wstring& text) {
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0, -1);
    Pump();
    Type(field, text);
  };

  // Tab from the box into the list selects the field's text (not only on its first focus), so
  // that the keys typed replace CLUB AMERICA: PENAROL starts with "p", S.S.C. NAPOLI holds
  // "po", FC PORTO "por"; the box keeps 1264 until Return takes FC PORTO.
  SetFocus(list);
  SetFocus(form_.txt(3));
  Pump();
  press(VK_TAB);
  ASSERT_EQ(GetFocus(), field);
  const std::pair<wchar_t, std::string> keys[] = {
      {L'p', "p 1..1 open 7"}, {L'o', "po 2..2 open 2"}, {L'r', "por 3..3 open 3"}};
  for (const auto& [key, expected] : keys) {
    Type(field, std::wstring(1, key));
    EXPECT_EQ(seen(), expected);
    EXPECT_EQ(TextOf(form_.txt(3)), L"1264");
  }
  press(VK_RETURN);
  EXPECT_EQ(TextOf(form_.txt(3)), L"192");
  EXPECT_EQ(seen(), "FC PORTO 0..8 closed 3");
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{100, 121, 327, 1264}})) << "taking a team saved it";

  // "milan" by what it holds; Down moves the highlight and chooses nothing; Escape closes the
  // list, the text typed back in the field, the list's selection the box's team again; leaving
  // the field then shows the box's team.
  typeOver(L"milan");
  EXPECT_EQ(seen(), "milan 5..5 open 1");
  press(VK_DOWN);
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(TextOf(form_.txt(3)), L"192") << "an arrow key in the open list chose";
  press(VK_ESCAPE);
  EXPECT_EQ(seen(), "milan 5..5 closed 3");
  EXPECT_EQ(TextOf(form_.txt(3)), L"192");
  SetFocus(form_.txt(0));
  Pump();
  EXPECT_EQ(TextOf(field), L"FC PORTO");

  // Arrow keys in the open list, then Return: the entry they reached.
  typeOver(L"mil");
  press(VK_DOWN);
  press(VK_RETURN);
  EXPECT_EQ(TextOf(form_.txt(3)), L"327");
  EXPECT_EQ(TextOf(field), L"S.S.C. NAPOLI");

  // Backspace and Delete: a text no name holds highlights nothing; "s" the first that starts
  // with it; the field emptied highlights nothing and the box keeps its team.
  typeOver(L"sx");
  EXPECT_EQ(seen(), "sx 2..2 open -1");
  press(VK_RETURN);
  EXPECT_EQ(TextOf(form_.txt(3)), L"327") << "Return took a text that names no team";
  typeOver(L"sx");
  Type(field, L"\b");
  EXPECT_EQ(seen(), "s 1..1 open 2");
  press(VK_HOME);
  press(VK_DELETE);
  EXPECT_EQ(seen(), " 0..0 open -1");
  EXPECT_EQ(TextOf(form_.txt(3)), L"327");

  // The team list file's teams: by their start, and by what they hold.
  typeOver(L"barc");
  EXPECT_EQ(seen(), "barc 4..4 open 8");
  press(VK_RETURN);
  EXPECT_EQ(TextOf(form_.txt(3)), L"1500");
  typeOver(L"madrid");
  EXPECT_EQ(seen(), "madrid 6..6 open 9");

  // A click on an entry of the open list takes it.
  RECT item{};
  ASSERT_NE(SendMessageW(info.hwndList, LB_GETITEMRECT, 9, reinterpret_cast<LPARAM>(&item)), LB_ERR);
  const LPARAM at = MAKELPARAM(item.left + 5, (item.top + item.bottom) / 2);
  SendMessageW(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(info.hwndList, WM_LBUTTONUP, 0, at);
  Pump();
  EXPECT_EQ(TextOf(form_.txt(3)), L"1501");
  EXPECT_EQ(seen(), "REAL MADRID 0..11 closed 9");
}

// Typing 5000, which no team has, and saving writes 5000 into slot 4 and nothing else; the
// "Ready!!!" box comes up only once the bytes are in the file.
TEST_F(FrmMainTest, SaveWritesTypedValues) {
  const auto game = dir_ / "pes2012.exe";
  const auto original = GameBytes({{100, 121, 327, 192}}, kSlotBlockEnd + 4096);
  WriteFile(game, original);
  Open(game);
  Replace(form_.txt(3), L"5000");
  Choose(1, L"SANTOS");
  ClickSave();
  Pump();

  ASSERT_EQ(prompts_.messages.size(), 1u);
  const auto& ready = prompts_.messages[0];
  EXPECT_EQ(ready.text, L"Ready!!!");
  EXPECT_EQ(ready.caption, L"Brindlemark");
  EXPECT_EQ(ready.type, static_cast<UINT>(MB_OK));
  const SlotBytes expected = EncodeSlotBlock({{1254, 121, 327, 5000}});
  EXPECT_EQ(ready.blockOnDisk, std::vector<std::uint8_t>(expected.begin(), expected.end()));

  const auto after = ReadFile(game);
  ASSERT_EQ(after.size(), original.size());
  EXPECT_EQ(FirstDifferenceOutside(original, after, SlotBlockOffset, kSlotBlockEnd), -1);
  EXPECT_EQ(form_.Slots(), (SlotBlock{{1254, 121, 327, 5000}}));
}

// The Save button's double click: the second press comes as a double-click message, and the
// control raises Click for it too, so Save runs twice, each time with its box.
TEST_F(FrmMainTest, DoubleClickOnSaveRunsSaveTwice) {
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 192}}, kSlotBlockEnd));  // as long as the slots need
  Open(game);
  HWND save = form_.SaveButton();
  RECT r{};
  GetClientRect(save, &r);
  const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  SendMessageW(save, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(save, WM_LBUTTONUP, 0, at);
  SendMessageW(save, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(save, WM_LBUTTONUP, 0, at);
  Pump();
  ASSERT_EQ(prompts_.messages.size(), 2u);
  for (const auto& shown : prompts_.messages) EXPECT_EQ(shown.text, L"Ready!!!");
  EXPECT_EQ(GetCapture(), nullptr) << "the double click's capture outlived its release";
}

// A text that does not convert names its failure, writes nothing and shows no "Ready!!!".
TEST_F(FrmMainTest, SaveReportsTextThatDoesNotConvert) {
  struct Case {
    int box;
    const wchar_t* text;
    TeamIdTextFailure failure;
  };
  const Case cases[] = {
      {0, L"abc", TeamIdTextFailure::TypeMismatch},
      {0, L"40000", TeamIdTextFailure::Overflow},
      {2, L"", TeamIdTextFailure::TypeMismatch},
      {3, L"-32769", TeamIdTextFailure::Overflow},
  };
  const auto game = dir_ / "pes2012.exe";
  const auto original = GameBytes({{100, 121, 327, 192}});
  WriteFile(game, original);
  Open(game);
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    for (int i = 0; i < 4; ++i) Replace(form_.txt(i), L"1");
    Replace(form_.txt(c.box), c.text);
    // The 41-pixel box scrolls: the whole text is in it.
    EXPECT_EQ(TextOf(form_.txt(c.box)), c.text);
    prompts_.messages.clear();
    form_.Save();
    ASSERT_EQ(prompts_.messages.size(), 1u);
    const auto& report = prompts_.messages[0];
    EXPECT_EQ(report.text, TextFailureReport(c.box + 1, c.text, c.failure));
    EXPECT_EQ(report.caption, L"Brindlemark");
    EXPECT_EQ(report.type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(TextOf(form_.txt(c.box)), c.text);
    EXPECT_EQ(ReadFile(game), original);
  }
}

// The reports in the player's words: the failure named, what to do next, and the typed text
// quoted safely (control characters escaped, a long text cut to a short prefix).
TEST(ErrorReports, TextFailures) {
  using F = TeamIdTextFailure;
  struct Case {
    int team;
    std::wstring text;
    F failure;
    const wchar_t* report;
  };
  const Case cases[] = {
      {1, L"abc", F::TypeMismatch,
       L"Team 1: \"abc\" is not a number (type mismatch). Type a team identifier from -32768 "
       L"to 32767, or choose a team from the list."},
      {3, L"", F::TypeMismatch,
       L"Team 3: the box is empty (type mismatch). Type a team identifier from -32768 to "
       L"32767, or choose a team from the list."},
      {2, L"40000", F::Overflow,
       L"Team 2: \"40000\" is outside the team identifiers, -32768 to 32767 (overflow). Type a "
       L"number in that range, or choose a team from the list."},
      {4, L"3=\x1b[31m1", F::TypeMismatch,
       L"Team 4: \"3=\\x1B[31m1\" is not a number (type mismatch). Type a team identifier "
       L"from -32768 to 32767, or choose a team from the list."},
      {2, L"\x1b[2J\x07\t\x85\x2028", F::TypeMismatch,
       L"Team 2: \"\\x1B[2J\\x07\\t\\x85\\u2028\" is not a number (type mismatch). Type a team "
       L"identifier from -32768 to 32767, or choose a team from the list."},
      {1, std::wstring(100000, L'9'), F::Overflow,
       L"Team 1: \"999999999999999999999999...\" is outside the team identifiers, -32768 to "
       L"32767 (overflow). Type a number in that range, or choose a team from the list."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextFailureReport(c.team, c.text, c.failure), c.report) << Narrow(c.report);
  }
}

// The file's failures, by what the slot code found: each names the file, what failed and the
// way out, true to what happened; the system's own words stand once, in "(the system says:
// ..., error N)", and nothing in the report is raw.
TEST(ErrorReports, FileFailures) {
  using Cause = FileError::Cause;
  auto failure = [](std::wstring message, Cause cause, unsigned long code = 0,
                    bool mayBeWritten = false) {
    FileError error{std::move(message), mayBeWritten};
    error.cause = cause;
    error.systemCode = code;
    return error;
  };
  FileError tooShort{L"\"Z:\\g.exe\" is 100 bytes long; the slot block needs 18507804."};
  tooShort.shortLength = 100;
  const std::wstring path = L"Z:\\g.exe";
  auto says = [](unsigned long code) { return SystemErrorText(code); };
  // Under Wine a refusal comes from Linux, where more rights for Brindlemark are no way out.
  const std::wstring refusedSave =
      RunsUnderWine()
          ? L"Cannot save: Linux does not let Brindlemark write to \"Z:\\g.exe\" " + says(5) +
                L". Nothing was written. Under Wine this refusal comes from Linux: the file, or "
                L"the drive or mount it lies on, is not writable for your user. Copy the file "
                L"somewhere writable, change the copy and copy it back."
          : L"Cannot save: Windows does not let Brindlemark write to \"Z:\\g.exe\" " + says(5) +
                L". Nothing was written. A game under Program Files, or a file marked "
                L"read-only, can only be changed with more rights: start Brindlemark with \"Run "
                L"as administrator\" (or clear the file's read-only mark) and save again.";
  const std::wstring refusedOpen =
      RunsUnderWine()
          ? L"Linux does not let Brindlemark read \"Z:\\g.exe\" " + says(5) +
                L". Choose a copy of the game that your user may read."
          : L"Windows does not let Brindlemark read \"Z:\\g.exe\" " + says(5) +
                L". Choose a copy of the game that your account may read, or start Brindlemark "
                L"with \"Run as administrator\".";
  struct Case {
    bool save;
    FileError error;
    std::wstring report;
  };
  const Case cases[] = {
      {true, failure(L"Cannot open ...", Cause::kHeld, ERROR_SHARING_VIOLATION),
       L"Cannot save: \"Z:\\g.exe\" is in use by another program, most likely the running game " +
           says(ERROR_SHARING_VIOLATION) +
           L". Nothing was written. Close the game and save again."},
      // A lock held past the wait: the game takes none, so it is not blamed.
      {true,
       failure(L"... has held its lock for 5 seconds ...", Cause::kLocked, ERROR_LOCK_VIOLATION),
       L"Cannot save: \"Z:\\g.exe\" is in use by another program, which has held its lock for 5 "
       L"seconds " + says(ERROR_LOCK_VIOLATION) + L". Nothing was written. Once that program has "
       L"finished, save again."},
      // Held otherwise than by the share mode: another program, not the game.
      {true, failure(L"Cannot open ...", Cause::kHeld, ERROR_LOCK_VIOLATION),
       L"Cannot save: \"Z:\\g.exe\" is in use by another program " + says(ERROR_LOCK_VIOLATION) +
           L". Nothing was written. Close that program and save again."},
      {true, failure(L"Cannot open ...", Cause::kRefused, ERROR_ACCESS_DENIED), refusedSave},
      {false, failure(L"Cannot open ...", Cause::kRefused, ERROR_ACCESS_DENIED), refusedOpen},
      {true, failure(L"Cannot open ...", Cause::kReadOnlyMedium, ERROR_WRITE_PROTECT),
       L"Cannot save: \"Z:\\g.exe\" lies on a disc, drive or mount that cannot be written " +
           says(ERROR_WRITE_PROTECT) + L". Nothing was written. Copy the file somewhere "
           L"writable, change the copy and copy it back."},
      {true, failure(L"Cannot write ...", Cause::kDiskFull, ERROR_DISK_FULL),
       L"Cannot save: the disk of \"Z:\\g.exe\" is full " + says(ERROR_DISK_FULL) +
           L". Nothing was written. Make room on that disk and save again."},
      {true, failure(L"\"Z:\\g.exe\" is not the file that was read: another file has been put "
                     L"at its path since.", Cause::kReplaced),
       L"Cannot save: \"Z:\\g.exe\" is not the file that was read: another file has been put at "
       L"its path since. Nothing was written. Menu, Reload shows the file as it is now."},
      {true, failure(L"\"Z:\\g.exe\" was changed by another program since its slots were "
                     L"read: slot 2 from 121 to 222.", Cause::kSlotsChanged),
       L"Cannot save: \"Z:\\g.exe\" was changed by another program since its slots were read: "
       L"slot 2 from 121 to 222. Nothing was written. Menu, Reload shows the file as it is now."},
      // Replaced after the write: the values went somewhere, so no "Nothing was written".
      {true, failure(L"\"Z:\\g.exe\" was replaced by another file while its slots were being "
                     L"changed: the new values went into the file that was replaced, which is "
                     L"no longer at that path; the file now at that path was not changed.",
                     Cause::kWrittenToReplaced),
       L"Cannot save: \"Z:\\g.exe\" was replaced by another file while its slots were being "
       L"changed: the new values went into the file that was replaced, which is no longer at "
       L"that path; the file now at that path was not changed. Menu, Reload shows the file as it "
       L"is now."},
      {true, failure(L"\"Z:\\g.exe\" was cut short by another program while its slots were "
                     L"being changed; it is now 4096 bytes long. Nothing was written past its "
                     L"end.", Cause::kShortened),
       L"\"Z:\\g.exe\" was cut short by another program while its slots were being changed; it "
       L"is now 4096 bytes long. Nothing was written past its end. Menu, Reload shows the file "
       L"as it is now."},
      {true, tooShort,
       L"\"Z:\\g.exe\" is 100 bytes long: it is not the game's executable that this editor "
       L"knows, which is at least 18507804 bytes long. Nothing was written. In Menu, Open, "
       L"choose the game's own pes2012.exe."},
      {false, tooShort,
       L"\"Z:\\g.exe\" is 100 bytes long: it is not the game's executable that this editor "
       L"knows, which is at least 18507804 bytes long. Nothing was written. In Menu, Open, "
       L"choose the game's own pes2012.exe."},
      {false, failure(L"Cannot open ...", Cause::kMissing, ERROR_FILE_NOT_FOUND),
       L"\"Z:\\g.exe\" does not exist " + says(ERROR_FILE_NOT_FOUND) + L". In Menu, Open, "
       L"choose the game's pes2012.exe."},
      {false, failure(L"Cannot open ...", Cause::kHeld, ERROR_SHARING_VIOLATION),
       L"\"Z:\\g.exe\" is in use by another program " + says(ERROR_SHARING_VIOLATION) +
           L". Close that program and open the file again."},
      {false, failure(L"... has held its lock ...", Cause::kLocked, ERROR_LOCK_VIOLATION),
       L"\"Z:\\g.exe\" is being changed by another program, which has held its lock for 5 "
       L"seconds " + says(ERROR_LOCK_VIOLATION) + L". Open the file again once that program has "
       L"finished."},
      // Other failures keep the slot code's words, escaped, with the way out.
      {false, failure(L"\"Z:\\a\nb\u202e\" is a folder, not a file.", Cause::kOther),
       L"\"Z:\\a\\nb\\u202E\" is a folder, not a file. In Menu, Open, choose the game's "
       L"pes2012.exe."},
      {true, failure(L"Cannot write the slot block into \"Z:\\g.exe\" " + says(ERROR_IO_DEVICE) +
                         L".", Cause::kOther, ERROR_IO_DEVICE),
       L"Cannot write the slot block into \"Z:\\g.exe\" " + says(ERROR_IO_DEVICE) +
           L". Nothing was written; save again once that is mended."},
      {true, failure(L"Cannot flush. The new values may be on the disk already.", Cause::kOther,
                     5, true),
       L"Cannot flush. The new values may be on the disk already."},
  };
  for (const Case& c : cases) {
    const std::wstring report = c.save ? SaveFailureReport(path, c.error)
                                       : OpenFailureReport(path, c.error);
    EXPECT_EQ(report, c.report) << Narrow(c.report);
    EXPECT_EQ(report.find(L".."), std::wstring::npos) << Narrow(report);
    EXPECT_EQ(report.find(L".,"), std::wstring::npos) << Narrow(report);
  }
  // Undo Save's reports end in its own way to try again, never in "save again".
  const std::pair<FileError, std::wstring> undos[] = {
      {failure(L"Cannot open ...", Cause::kHeld, ERROR_SHARING_VIOLATION),
       L"Cannot undo the last Save: \"Z:\\g.exe\" is in use by another program, most likely the "
       L"running game " + says(ERROR_SHARING_VIOLATION) + L". Nothing was written. Close the "
       L"game and choose Menu, Undo Save again."},
      {failure(L"... has held its lock ...", Cause::kLocked, ERROR_LOCK_VIOLATION),
       L"Cannot undo the last Save: \"Z:\\g.exe\" is in use by another program, which has held "
       L"its lock for 5 seconds " + says(ERROR_LOCK_VIOLATION) + L". Nothing was written. Once "
       L"that program has finished, choose Menu, Undo Save again."},
  };
  for (const auto& [error, report] : undos) {
    EXPECT_EQ(UndoFailureReport(path, UndoFailure{error.message, {}, error}), report)
        << Narrow(report);
  }
}

// The system's reason: its words once, without their own full stop inside ours, on one line.
TEST(ErrorReports, TheSystemSaysItOnce) {
  for (unsigned long code : {2ul, 5ul, 19ul, 32ul, 33ul, 112ul, 1117ul}) {
    const std::wstring text = SystemErrorText(code);
    EXPECT_EQ(text.rfind(L"(the system says: ", 0), 0u) << Narrow(text);
    EXPECT_TRUE(text.ends_with(L", error " + std::to_wstring(code) + L")")) << Narrow(text);
    EXPECT_EQ(text.find(L".,"), std::wstring::npos) << Narrow(text);
    EXPECT_EQ(text.find_first_of(L"\r\n"), std::wstring::npos) << Narrow(text);
  }
}

TEST(ErrorReports, QuotingKeepsCharactersWhole) {
  // 23 letters, then a character outside the BMP: it does not fit whole, so it is cut whole.
  const std::wstring pair = L"\xD83D\xDE00";
  EXPECT_EQ(QuoteForReport(std::wstring(23, L'a') + pair), L"\"" + std::wstring(23, L'a') + L"...\"");
  EXPECT_EQ(QuoteForReport(std::wstring(22, L'a') + pair), L"\"" + std::wstring(22, L'a') + pair + L"\"");
  // An escape is not cut in the middle either.
  EXPECT_EQ(QuoteForReport(std::wstring(22, L'a') + L"\x01"), L"\"" + std::wstring(22, L'a') + L"...\"");
  EXPECT_EQ(QuoteForReport(std::wstring(24, L'a')), L"\"" + std::wstring(24, L'a') + L"\"");
  // A path is never cut, but its control characters are escaped.
  const std::wstring path = L"Z:\\tmp\\" + std::wstring(240, L'p') + L"\n.exe";
  EXPECT_EQ(QuotePathForReport(path), L"\"Z:\\tmp\\" + std::wstring(240, L'p') + L"\\n.exe\"");
  // The bidirectional controls, and half a surrogate pair (no text), are shown escaped.
  EXPECT_EQ(QuotePathForReport(L"Z:\\\u202Aa\u202Eexe.\u2066b\u2069\xD800" L"c\xDC00"),
            L"\"Z:\\\\u202Aa\\u202Eexe.\\u2066b\\u2069\\uD800c\\uDC00\"");
}

bool MenuItemOffered(const frmMain& form, UINT item) {
  return (GetMenuState(GetMenu(form.hwnd()), item, MF_BYCOMMAND) & MF_GRAYED) == 0;
}

// "Open as read-only" ticked in the dialog: the values show, but nothing takes input: the boxes
// are read-only, the lists and Save disabled, Undo Save not offered, and Save (if run at all)
// refuses with that reason; closing asks nothing. Opened again without it, everything takes
// input and Save writes.
TEST_F(FrmMainTest, ReadOnlyOpenIsReadOnlyInTheWindow) {
  const auto game = dir_ / "pes2012.exe";
  const auto original = GameBytes({{100, 121, 327, 192}});
  WriteFile(game, original);
  Open(game);
  Replace(form_.txt(0), L"1254");
  ASSERT_TRUE(form_.Save());  // Undo Save is now offered for this file, until the read-only Open
  prompts_.messages.clear();
  Open(game, true);
  EXPECT_TRUE(form_.OpenedReadOnly());
  EXPECT_EQ(TextOf(form_.txt(0)), L"1254");
  EXPECT_EQ(TextOf(form_.ComboBox(1)), L"SANTOS");
  auto expectEditable = [&](bool editable) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ((GetWindowLongW(form_.txt(i), GWL_STYLE) & ES_READONLY) == 0, editable) << i;
      EXPECT_TRUE(IsWindowEnabled(form_.txt(i))) << "a read-only box can still be read " << i;
      EXPECT_EQ(IsWindowEnabled(form_.ComboBox(i + 1)) != 0, editable) << i;
    }
    EXPECT_EQ(IsWindowEnabled(form_.SaveButton()) != 0, editable);
    EXPECT_EQ(MenuItemOffered(form_, frmMain::kMnuUndo), editable);
    EXPECT_TRUE(MenuItemOffered(form_, frmMain::kMnuReload));
  };
  expectEditable(false);
  Replace(form_.txt(0), L"4");
  EXPECT_EQ(TextOf(form_.txt(0)), L"1254") << "a read-only box took typing";
  // (A disabled window takes no clicks: the end-to-end run clicks it.)
  form_.Save();
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text,
            L"\"" + game.wstring() +
                L"\" was opened read-only; open it again without 'Open as read-only' to save.");
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{1254, 121, 327, 192}}));

  Open(game);
  EXPECT_FALSE(form_.OpenedReadOnly());
  expectEditable(true);
  Replace(form_.txt(1), L"1252");
  ClickSave();
  Pump();
  EXPECT_EQ(ReadyCount(), 1u);
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{1254, 1252, 327, 192}}));

  // Read-only again: a text put into a box by anything but the keyboard is no change to save.
  Open(game, true);
  SetWindowTextW(form_.txt(0), L"7");
  prompts_.messages.clear();
  SendMessageW(form_.hwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(prompts_.messages.empty()) << Narrow(prompts_.messages[0].text);
  EXPECT_EQ(form_.hwnd(), nullptr);
}

// The pixel in the middle of a control, as the control paints itself.
COLORREF MiddlePixel(HWND control) {
  RECT r{};
  GetClientRect(control, &r);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
               PRF_CLIENT | PRF_ERASEBKGND);
  const COLORREF colour = GetPixel(dc, r.right / 2, r.bottom / 2);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return colour;
}

// Before Open the text boxes and lists are disabled themselves, and look it: the face colour,
// not the white of a field that takes typing. After Open they are white and enabled.
TEST_F(FrmMainTest, DisabledLookBeforeOpen) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF field = GetSysColor(COLOR_WINDOW);
  ASSERT_NE(face, field);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(IsWindowEnabled(form_.txt(i))) << i;
    EXPECT_FALSE(IsWindowEnabled(form_.ComboBox(i + 1))) << i;
    EXPECT_EQ(MiddlePixel(form_.txt(i)), face) << i;
  }
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 192}}));
  Open(game);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(IsWindowEnabled(form_.txt(i))) << i;
    EXPECT_TRUE(IsWindowEnabled(form_.ComboBox(i + 1))) << i;
    SetWindowTextW(form_.txt(i), L"");  // the pixel is the field's, not a digit's
    EXPECT_EQ(MiddlePixel(form_.txt(i)), field) << i;
  }
}

// After Open the focus is in txt(0) with its text selected, so the first keystroke replaces it;
// after a Save that fails on a text, the focus is in that box, its text selected.
TEST_F(FrmMainTest, FocusAfterOpenAndAfterAFailedSave) {
  ShowAndActivate();
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 192}}));
  Open(game);
  auto selection = [](HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return std::pair<DWORD, DWORD>(start, end);
  };
  EXPECT_EQ(GetFocus(), form_.txt(0));
  EXPECT_EQ(selection(form_.txt(0)), (std::pair<DWORD, DWORD>(0, 3)));

  Replace(form_.txt(2), L"12x4");
  SetFocus(form_.SaveButton());
  ClickSave();
  Pump();
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(GetFocus(), form_.txt(2));
  EXPECT_EQ(selection(form_.txt(2)), (std::pair<DWORD, DWORD>(0, 4)));
  Type(form_.txt(2), L"7");
  EXPECT_EQ(TextOf(form_.txt(2)), L"7");
}

// A whole identifier shows in the designed box, at 96 dpi and at 144: the text, in the box's own
// font, fits inside the box's formatting rectangle (client area less the margins) across and
// down, and the box does not scroll it with the caret at its end.
TEST(FrmMainTextFit, WholeIdentifiersShowAt96And144Dpi) {
  FakePrompts prompts;
  for (int dpi : {96, 144}) {
    frmMain form(prompts, false);
    ASSERT_TRUE(form.Create(GetModuleHandleW(nullptr), dpi));
    for (int i = 0; i < 4; ++i) EnableWindow(form.txt(i), TRUE);
    for (const wchar_t* text : {L"-32768", L"40000", L"-1254"}) {
      SCOPED_TRACE(std::to_string(dpi) + " dpi, " + Narrow(text));
      HWND box = form.txt(0);
      SetWindowTextW(box, text);
      SetFocus(box);
      const int length = static_cast<int>(wcslen(text));
      SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(length), length);
      RECT format{};
      SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
      HDC dc = GetDC(box);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
      SIZE extent{};
      GetTextExtentPoint32W(dc, text, length, &extent);
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      SelectObject(dc, old);
      ReleaseDC(box, dc);
      RECT client{};
      GetClientRect(box, &client);
      EXPECT_LE(extent.cx, format.right - format.left)
          << "text " << extent.cx << " px, box client " << client.right << " px, format "
          << format.left << ".." << format.right;
      EXPECT_LE(metrics.tmHeight, client.bottom) << "font " << metrics.tmHeight << " px high";
      const LRESULT first = SendMessageW(box, EM_POSFROMCHAR, 0, 0);
      EXPECT_EQ(static_cast<short>(LOWORD(first)), format.left) << "the box scrolled";
    }
  }
}

// While the game runs it holds its exe open, letting others only read: Open still reads it, but
// Save reports the system's reason, shows no "Ready!!!" and changes no byte.
TEST_F(FrmMainTest, SaveWhileTheGameHoldsTheFile) {
  const auto game = dir_ / "pes2012.exe";
  const auto original = GameBytes({{100, 121, 327, 192}});
  WriteFile(game, original);
  HANDLE running = CreateFileW(game.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(running, INVALID_HANDLE_VALUE);
  Open(game);
  EXPECT_TRUE(prompts_.messages.empty());
  EXPECT_EQ(TextOf(form_.txt(0)), L"100");

  Replace(form_.txt(0), L"1254");
  form_.Save();
  CloseHandle(running);
  ASSERT_EQ(prompts_.messages.size(), 1u);
  const auto& report = prompts_.messages[0];
  EXPECT_EQ(report.type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_NE(report.text.find(L"in use by another program, most likely the running game " +
                             SystemErrorText(ERROR_SHARING_VIOLATION) +
                             L". Nothing was written. Close the game and save again."),
            std::wstring::npos)
      << Narrow(report.text);
  EXPECT_EQ(ReadyCount(), 0u);
  EXPECT_EQ(ReadFile(game), original);
}

// Files that cannot hold the block: Open reports and changes no control, no member, no file.
TEST_F(FrmMainTest, OpenOfAFileThatCannotHoldTheBlock) {
  const auto shortFile = dir_ / "short.exe";
  WriteFile(shortFile, PatternBytes(100));
  std::filesystem::create_directory(dir_ / "folder.exe");
  struct Case {
    std::filesystem::path path;
    const wchar_t* reason;
  };
  const Case cases[] = {
      {shortFile, L"is 100 bytes long: it is not the game's executable that this editor knows"},
      {dir_ / "missing.exe", L"missing.exe\" does not exist ("},
      {dir_ / "folder.exe", L"is a folder, not a file. In Menu, Open, choose"},
  };
  // After a good Open, so that a failed one has something to keep.
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 999, 327, 1254}}));
  Open(game);
  ASSERT_TRUE(prompts_.messages.empty());
  const auto before = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    prompts_.messages.clear();
    Open(c.path);
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_NE(prompts_.messages[0].text.find(c.reason), std::wstring::npos)
        << Narrow(prompts_.messages[0].text);
    EXPECT_EQ(prompts_.messages[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(form_.Slots(), (SlotBlock{{100, 999, 327, 1254}}));
  }
  EXPECT_EQ(std::filesystem::file_size(shortFile), 100u);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.exe"));
}

// A file cut short after it was opened: Save reports, grows nothing, says no "Ready!!!".
TEST_F(FrmMainTest, SaveToAFileThatBecameTooShort) {
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 192}}));
  Open(game);
  std::filesystem::resize_file(game, 1000);
  form_.Save();
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_NE(prompts_.messages[0].text.find(L"is 1000 bytes long: it is not the game's"),
            std::wstring::npos)
      << Narrow(prompts_.messages[0].text);
  EXPECT_EQ(ReadyCount(), 0u);
  EXPECT_EQ(std::filesystem::file_size(game), 1000u);
}

// Another program's write of the slot bytes, past every lock.
void PutSlots(const std::filesystem::path& path, const SlotBlock& block) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(SlotBlockOffset));
  const SlotBytes bytes = EncodeSlotBlock(block);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good());
}

std::wstring UndoItem(const frmMain& form) {
  wchar_t text[64]{};
  GetMenuStringW(GetMenu(form.hwnd()), frmMain::kMnuUndo, text, 64, MF_BYCOMMAND);
  return text;
}

bool UndoOffered(const frmMain& form) {
  return (GetMenuState(GetMenu(form.hwnd()), frmMain::kMnuUndo, MF_BYCOMMAND) & MF_GRAYED) == 0;
}

// Save, Undo Save and Undo Save again: the menu item is offered only once the open file holds
// what a journaled Save wrote; Undo puts every byte back and shows the values, and a second
// Undo redoes. Opening the file again after a Save still offers its Undo.
TEST_F(FrmMainTest, UndoSaveRestoresAndASecondUndoRedoes) {
  const auto game = dir_ / "pes2012.exe";
  const auto original = GameBytes({{100, 121, 327, 192}});
  WriteFile(game, original);
  Open(game);
  EXPECT_FALSE(UndoOffered(form_)) << "nothing saved yet";
  Replace(form_.txt(0), L"1254");
  Choose(4, L"PENAROL");
  ASSERT_TRUE(form_.Save());
  const auto saved = ReadFile(game);
  EXPECT_TRUE(UndoOffered(form_));
  Open(game);
  EXPECT_TRUE(UndoOffered(form_)) << "a new Open of the saved file";

  prompts_.messages.clear();
  SendMessageW(form_.hwnd(), WM_COMMAND, MAKEWPARAM(frmMain::kMnuUndo, 0), 0);
  Pump();
  EXPECT_EQ(ReadFile(game), original) << "Undo did not put back every byte";
  EXPECT_EQ(TextOf(form_.txt(0)), L"100");
  EXPECT_EQ(TextOf(form_.ComboBox(1)), L"MANCHESTER UNITED");
  EXPECT_EQ(TextOf(form_.txt(3)), L"192");
  EXPECT_EQ(TextOf(form_.ComboBox(4)), L"FC PORTO");
  EXPECT_EQ(form_.Slots(), (SlotBlock{{100, 121, 327, 192}}));
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text, L"The last Save of \"pes2012.exe\" is undone: its four "
                                       L"slots hold again what they held before it.");
  EXPECT_EQ(prompts_.messages[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_FALSE(form_.HasUnsavedChanges());
  EXPECT_TRUE(UndoOffered(form_)) << "the Undo can be undone";

  EXPECT_EQ(UndoItem(form_), L"Redo Save\tCtrl+Z");

  prompts_.messages.clear();
  form_.mnuUndo_Click();
  EXPECT_EQ(ReadFile(game), saved) << "a second Undo did not redo";
  EXPECT_EQ(TextOf(form_.txt(0)), L"1254");
  EXPECT_EQ(TextOf(form_.txt(3)), L"1263");
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text, L"The Save of \"pes2012.exe\" that was undone is redone: "
                                       L"its four slots hold again what that Save wrote.");
  EXPECT_EQ(UndoItem(form_), L"Undo Save\tCtrl+Z") << "a redo is undone next";
  form_.mnuUndo_Click();
  EXPECT_EQ(UndoItem(form_), L"Redo Save\tCtrl+Z");
  // A redo over typed changes asks as a redo.
  Replace(form_.txt(1), L"5");
  prompts_.messages.clear();
  form_.mnuUndo_Click();
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text, UndoOverChangesQuestion(true));
  EXPECT_EQ(ReadFile(game), original) << "Cancel redid";
  Replace(form_.txt(1), L"121");
  Replace(form_.txt(2), L"1252");
  ASSERT_TRUE(form_.Save()) << "Save after Undo writes over what Undo wrote";
  EXPECT_EQ(UndoItem(form_), L"Undo Save\tCtrl+Z") << "a new Save is undone, not redone";
}

// Undo writes nothing over slots another program changed since, nor into a file opened
// read-only (where it is not offered), and says why.
TEST_F(FrmMainTest, UndoSaveRefusesWhatItDidNotWrite) {
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 192}}));
  Open(game);
  Replace(form_.txt(0), L"1254");
  ASSERT_TRUE(form_.Save());
  PutSlots(game, {{7, 121, 327, 192}});
  const auto changed = ReadFile(game);
  prompts_.messages.clear();
  form_.mnuUndo_Click();
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text,
            L"Cannot undo the last Save: \"" + game.wstring() +
                L"\" was changed by another program since its slots were read: slot 1 from 1254 "
                L"to 7. Nothing was written. Menu, Reload shows the file as it is now.");
  EXPECT_EQ(prompts_.messages[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(ReadFile(game), changed);
  EXPECT_EQ(TextOf(form_.txt(0)), L"1254");

  // Open shows the file as it is: its newest journaled change is not what it holds.
  Open(game);
  EXPECT_FALSE(UndoOffered(form_));
  PutSlots(game, {{1254, 121, 327, 192}});
  Open(game, true);
  EXPECT_FALSE(UndoOffered(form_)) << "offered for a file opened read-only";
}

// History after three Saves: the file's records newest first with their teams, the oldest
// marked as holding the original values. A restore puts back the slots as they were before the
// chosen change (the middle state, then the original bytes, every one of them) through a
// journaled write shown as a Save's is, which Undo Save undoes; typed changes are asked about
// first, and nothing is restored over another program's change.
TEST_F(FrmMainTest, HistoryRestoresAnEarlierStateAsASaveWould) {
  const auto game = dir_ / "pes2012.exe";
  test::ScopedJournalFolder journal(dir_ / "journal");  // this test's records alone
  const auto original = GameBytes({{100, 121, 327, 192}});
  WriteFile(game, original);
  Open(game);
  Replace(form_.txt(1), L"1254");
  ASSERT_TRUE(form_.Save());
  Replace(form_.txt(3), L"1264");
  ASSERT_TRUE(form_.Save());
  Replace(form_.txt(0), L"192");
  ASSERT_TRUE(form_.Save());
  prompts_.messages.clear();

  prompts_.historyRows = {1};  // the second Save: back to what it found
  form_.mnuHistory_Click();
  ASSERT_EQ(prompts_.histories.size(), 1u);
  const HistoryView shown = prompts_.histories[0];
  EXPECT_EQ(shown.fileName, L"pes2012.exe");
  EXPECT_TRUE(shown.restoreOffered);
  EXPECT_EQ(shown.note, L"");
  std::vector<std::wstring> rows;
  for (const HistoryEntry& entry : shown.entries) {
    rows.push_back(HistoryChangeText(entry) + L" | " + HistoryTeamsText(entry.record));
  }
  EXPECT_EQ(rows, (std::vector<std::wstring>{
                      L"Save | Team 1: 100 MANCHESTER UNITED \u2192 192 FC PORTO",
                      L"Save | Team 4: 192 FC PORTO \u2192 1264 CLUB AMERICA",
                      L"Save (before it: original values) | Team 2: 121 A.C. MILAN \u2192 1254 SANTOS"}));
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{100, 1254, 327, 192}}));
  EXPECT_EQ(form_.Slots(), (SlotBlock{{100, 1254, 327, 192}}));
  EXPECT_EQ(TextOf(form_.txt(0)), L"100");
  EXPECT_EQ(TextOf(form_.ComboBox(1)), L"MANCHESTER UNITED");
  EXPECT_EQ(TextOf(form_.txt(3)), L"192");
  EXPECT_EQ(TextOf(form_.ComboBox(4)), L"FC PORTO");
  EXPECT_FALSE(form_.HasUnsavedChanges());
  EXPECT_TRUE(UndoOffered(form_));
  EXPECT_EQ(UndoItem(form_), L"Undo Save\tCtrl+Z");
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text,
            L"The four slots of \"pes2012.exe\" hold again what they held before the change of " +
                HistoryTimeText(shown.entries[1].record) +
                L". Menu, Undo Save puts back what they held until now.");
  EXPECT_EQ(prompts_.messages[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));

  // The original values: the oldest row; the restore before shows as a record of its own.
  prompts_.messages.clear();
  prompts_.historyRows = {3};
  form_.mnuHistory_Click();
  ASSERT_EQ(prompts_.histories.size(), 2u);
  const HistoryView again = prompts_.histories[1];
  ASSERT_EQ(again.entries.size(), 4u);
  EXPECT_EQ(HistoryChangeText(again.entries[0]), L"Restore");
  EXPECT_TRUE(again.entries[3].original);
  EXPECT_EQ(ReadFile(game), original) << "the original values are not every byte as it was";
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_NE(prompts_.messages[0].text.find(L"hold their original values again"), std::wstring::npos)
      << Narrow(prompts_.messages[0].text);

  // Undo Save undoes the restore.
  prompts_.messages.clear();
  form_.mnuUndo_Click();
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{100, 1254, 327, 192}}));
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text, L"The restore of \"pes2012.exe\" is undone: its four slots "
                                       L"hold again what they held before it.");

  // Typed changes are asked about as Open asks: Cancel restores nothing and keeps them.
  Replace(form_.txt(2), L"1252");
  prompts_.messages.clear();
  prompts_.choices = {IDCANCEL};
  prompts_.historyRows = {0};
  form_.mnuHistory_Click();
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text, SaveChangesQuestion(game.wstring()));
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{100, 1254, 327, 192}}));
  EXPECT_EQ(TextOf(form_.txt(2)), L"1252");
  Replace(form_.txt(2), L"327");

  // Another program changed the slots since: nothing is restored, and the player hears why.
  PutSlots(game, {{7, 1254, 327, 192}});
  const auto changed = ReadFile(game);
  prompts_.messages.clear();
  prompts_.historyRows = {2};
  form_.mnuHistory_Click();
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text,
            L"Cannot restore: \"" + game.wstring() +
                L"\" was changed by another program since its slots were read: slot 1 from 100 "
                L"to 7. Nothing was written. Menu, Reload shows the file as it is now.");
  EXPECT_EQ(ReadFile(game), changed);

  // Read-only: the history is shown, Restore is not offered.
  Open(game, true);
  form_.mnuHistory_Click();
  EXPECT_FALSE(prompts_.histories.back().restoreOffered);
}

// History says under its list what there is to say: no record yet, or why the journal cannot
// be read; nothing is offered to restore then.
TEST_F(FrmMainTest, HistorySaysWhenThereIsNothingToShow) {
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 192}}));
  test::ScopedJournalFolder journal(dir_ / "journal");
  Open(game);
  form_.mnuHistory_Click();
  ASSERT_EQ(prompts_.histories.size(), 1u);
  EXPECT_TRUE(prompts_.histories[0].entries.empty());
  EXPECT_EQ(prompts_.histories[0].note, L"No change of this file has been recorded yet.");

  // journal.txt is a folder: not a journal, and never used as one.
  std::filesystem::create_directories(dir_ / "journal" / "journal.txt");
  form_.mnuHistory_Click();
  ASSERT_EQ(prompts_.histories.size(), 2u);
  EXPECT_TRUE(prompts_.histories[1].entries.empty());
  const std::wstring note = prompts_.histories[1].note;
  EXPECT_EQ(note.rfind(L"The journal cannot be read: journal.txt in \"", 0), 0u) << Narrow(note);
  EXPECT_NE(note.find(L"is not a Brindlemark journal; it was left alone (it is a folder"),
            std::wstring::npos)
      << Narrow(note);
  EXPECT_TRUE(prompts_.messages.empty());
}

// The editor keeps its reading of the journal from command to command and reads only what was
// appended since: another program's journaled changes in between (the tool's undo and set,
// after appends of another file's records that set the journal aside) are seen all the same,
// so Undo Save undoes the newest change of the file, not the editor's own.
TEST_F(FrmMainTest, UndoSaveSeesWhatAnotherProgramJournaledMeanwhile) {
  test::ScopedJournalFolder folder(dir_ / "journal");
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 192}}));
  Open(game);
  Replace(form_.txt(0), L"1254");
  ASSERT_TRUE(form_.Save());
  form_.mnuUndo_Click();
  ASSERT_EQ(UndoItem(form_), L"Redo Save\tCtrl+Z");

  // The tool, with a small bound: another file's records set the journal aside, then its undo
  // redoes the editor's Save and its set writes 100 back, what the editor last wrote.
  JournalLimits small;
  small.rotateBytes = 4096;
  auto tool = SlotJournal::AtDefaultFolder(small);
  ASSERT_TRUE(tool);
  const auto other = dir_ / "other.exe";
  for (int i = 0; i < 24; ++i) {
    auto added = tool->Append({JournalRecord::Kind::kWrite, other.native(), {1, 2, 3},
                               EncodeSlotBlock({{1, 2, 3, 4}}),
                               EncodeSlotBlock({{static_cast<TeamId>(5 + i), 2, 3, 4}})});
    ASSERT_TRUE(added) << Narrow(added.error().message);
    ASSERT_TRUE(tool->MarkComplete(*added));
  }
  ASSERT_TRUE(std::filesystem::exists(dir_ / "journal" / "journal-old.txt"))
      << "never set aside: the test misses that case";
  auto redone = UndoLastChange(game.native(), *tool, std::nullopt, false);
  ASSERT_TRUE(redone) << Narrow(redone.error().message);
  ASSERT_EQ(redone->role, RecordRole::kRedo);
  ASSERT_TRUE(ChangeSlotsJournaled(game.native(), {100, {}, {}, {}}, *tool));
  ASSERT_EQ(BlockOnDisk(game), (SlotBlock{{100, 121, 327, 192}}));

  prompts_.messages.clear();
  form_.mnuUndo_Click();
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text, L"The last Save of \"pes2012.exe\" is undone: its four "
                                       L"slots hold again what they held before it.")
      << "the tool's set is the newest change, a write";
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{1254, 121, 327, 192}}));
  EXPECT_EQ(UndoItem(form_), L"Redo Save\tCtrl+Z");
}

// A journal that cannot be made does not stop Save: the bytes are written, and "Ready!!!" says
// that this Save cannot be undone, and why; Undo is not offered.
TEST_F(FrmMainTest, AJournalThatCannotBeMadeStillLetsSaveWrite) {
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 192}}));
  WriteFile(dir_ / "plain", {'x'});
  test::ScopedJournalFolder blocked(dir_ / "plain" / "journal");
  Open(game);
  Replace(form_.txt(1), L"1252");
  ClickSave();
  Pump();
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{100, 1252, 327, 192}}));
  ASSERT_EQ(prompts_.messages.size(), 1u);
  const auto& ready = prompts_.messages[0];
  EXPECT_EQ(ready.text.rfind(L"Ready!!!\n\nThis Save cannot be undone: it could not be recorded "
                             L"in the journal. Cannot create the journal's folder \"",
                             0),
            0u)
      << Narrow(ready.text);
  EXPECT_NE(ready.text.find(L"(the system says: "), std::wstring::npos) << Narrow(ready.text);
  EXPECT_EQ(ready.type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
  EXPECT_EQ(ready.blockOnDisk, std::vector<std::uint8_t>({100, 0, 0xE4, 4, 0x47, 1, 0xC0, 0}));
  EXPECT_FALSE(UndoOffered(form_));
}

// A journal folder holding what is not a journal of ours (tests/journal/journal_folder.h): Save
// writes all the same, "Ready!!!" says why it cannot be undone, and every such file keeps its
// bytes.
TEST_F(FrmMainTest, SaveLeavesWhatIsNotAJournalAlone) {
  const test::ForeignJournalFolders folders(dir_ / "journals");
  const auto game = dir_ / "pes2012.exe";
  for (const auto& folder : folders.cases) {
    SCOPED_TRACE(folder.what);
    const auto before = test::KeptBytes(folder);
    WriteFile(game, GameBytes({{100, 121, 327, 192}}));
    test::ScopedJournalFolder journal(folder.folder);
    prompts_.messages.clear();
    Open(game);
    Replace(form_.txt(1), L"1252");
    ClickSave();
    Pump();
    EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{100, 1252, 327, 192}}));
    ASSERT_EQ(prompts_.messages.size(), 1u);
    const std::wstring& ready = prompts_.messages[0].text;
    EXPECT_EQ(ready.rfind(L"Ready!!!\n\nThis Save cannot be undone: it could not be recorded in "
                          L"the journal. ",
                          0),
              0u)
        << Narrow(ready);
    EXPECT_NE(ready.find(L"is not a Brindlemark journal; it was left alone"), std::wstring::npos)
        << Narrow(ready);
    EXPECT_EQ(test::KeptBytes(folder), before);
    for (const auto& kept : folder.folders) EXPECT_TRUE(std::filesystem::is_directory(kept));
    EXPECT_FALSE(UndoOffered(form_));
  }
}

// The caption names the file that Save writes, once an Open has read it, with what would steer
// a caption escaped; a failed Open keeps the caption it had.
TEST_F(FrmMainTest, CaptionNamesTheOpenFile) {
  EXPECT_EQ(TextOf(form_.hwnd()), L"Brindlemark by Olvaster");
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 192}}));
  Open(game);
  EXPECT_EQ(TextOf(form_.hwnd()), L"pes2012.exe - Brindlemark by Olvaster");
  Open(game, true);
  EXPECT_EQ(TextOf(form_.hwnd()), L"pes2012.exe (read-only) - Brindlemark by Olvaster");
  const auto turned = dir_.path() / L"game\u202Eexe.txt";
  WriteFile(turned, GameBytes({{100, 121, 327, 192}}));
  Open(turned);
  EXPECT_EQ(TextOf(form_.hwnd()), L"game\\u202Eexe.txt - Brindlemark by Olvaster");
  Open(dir_ / "missing.exe");
  EXPECT_EQ(TextOf(form_.hwnd()), L"game\\u202Eexe.txt - Brindlemark by Olvaster");
}

// Closing the window, or a new Open, with a box changed asks "Save the changes to ...?": Yes
// saves as Save does (and a Save that fails or is refused keeps the window), No goes on,
// Cancel stays. Nothing asks when nothing changed, or when a change was typed back.
TEST_F(FrmMainTest, UnsavedChangesAreNotDroppedWithoutAQuestion) {
  const auto game = dir_ / "pes2012.exe";
  struct Case {
    const char* what;
    const wchar_t* typed;  // into txt(1), over 121
    std::vector<int> choices;
    bool asked;
    bool closes;
    TeamId slot2;  // on disk afterwards
  };
  const Case cases[] = {
      {"nothing typed", nullptr, {}, false, true, 121},
      {"the same value typed again", L" 121 ", {}, false, true, 121},
      {"a change, Cancel", L"1252", {IDCANCEL}, true, false, 121},
      {"a change, No", L"1252", {IDNO}, true, true, 121},
      {"a change, Yes", L"1252", {IDYES}, true, true, 1252},
      {"a text that fails Save, Yes", L"abc", {IDYES}, true, false, 121},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(game, GameBytes({{100, 121, 327, 192}}));
    FakePrompts prompts;
    frmMain form(prompts, false);
    ASSERT_TRUE(form.Create(GetModuleHandleW(nullptr)));
    prompts.answers.push_back({game.wstring(), false});
    form.mnuOpen_Click();
    if (c.typed != nullptr) SetWindowTextW(form.txt(1), c.typed);
    EXPECT_EQ(form.HasUnsavedChanges(), c.asked);
    prompts.choices.assign(c.choices.begin(), c.choices.end());
    SendMessageW(form.hwnd(), WM_CLOSE, 0, 0);
    ASSERT_FALSE(prompts.messages.empty() && c.asked) << "nothing asked";
    if (c.asked) {
      EXPECT_EQ(prompts.messages[0].text, L"Save the changes to pes2012.exe?");
      EXPECT_EQ(prompts.messages[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONWARNING));
    } else {
      EXPECT_TRUE(prompts.messages.empty()) << Narrow(prompts.messages[0].text);
    }
    EXPECT_EQ(form.hwnd() == nullptr, c.closes);
    EXPECT_EQ(BlockOnDisk(game).slots[1], c.slot2);
  }

  // A new Open asks too: Cancel keeps the change and shows no dialog; No shows the dialog.
  WriteFile(game, GameBytes({{100, 121, 327, 192}}));
  Open(game);
  Replace(form_.txt(0), L"1254");
  prompts_.messages.clear();
  prompts_.requests.clear();
  prompts_.choices = {IDCANCEL};
  form_.mnuOpen_Click();
  EXPECT_TRUE(prompts_.requests.empty());
  EXPECT_EQ(TextOf(form_.txt(0)), L"1254");
  prompts_.choices = {IDNO};
  Open(game);
  EXPECT_EQ(prompts_.requests.size(), 1u);
  EXPECT_EQ(prompts_.messages.size(), 2u);
  EXPECT_EQ(TextOf(form_.txt(0)), L"100");
}

// Slots changed by another program since Open: Save asks, naming the slots with their teams,
// whether to save over them (No by default). No writes nothing and keeps the typed values; Yes
// writes them, journaled, so Undo puts back what the other program wrote. The question before
// closing never loops: a Save refused there asks it again, and No closes.
TEST_F(FrmMainTest, AChangeByAnotherProgramCanBeSavedOver) {
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 192}}));
  Open(game);
  Replace(form_.txt(0), L"1254");
  PutSlots(game, {{100, 121, 999, 1263}});
  prompts_.choices = {IDNO};
  EXPECT_FALSE(form_.Save());
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text,
            L"\"" + game.wstring() +
                L"\" was changed by another program since its slots were read: slot 3 from 327 "
                L"S.S.C. NAPOLI to 999, slot 4 from 192 FC PORTO to 1263 PENAROL.\n\nSave the "
                L"values in the boxes over that change? No writes nothing and keeps the boxes as "
                L"they are; Menu, Reload shows the file as it is now.");
  EXPECT_EQ(prompts_.messages[0].type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{100, 121, 999, 1263}}));
  EXPECT_EQ(TextOf(form_.txt(0)), L"1254");
  EXPECT_EQ(TextOf(form_.txt(3)), L"192");

  prompts_.messages.clear();
  prompts_.choices = {IDYES};
  ASSERT_TRUE(form_.Save());
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{1254, 121, 327, 192}}));
  EXPECT_EQ(ReadyCount(), 1u);
  form_.mnuUndo_Click();
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{100, 121, 999, 1263}})) << "Undo of the Save over it";
  EXPECT_EQ(TextOf(form_.ComboBox(4)), L"PENAROL");

  // Closing with a change typed and the slots changed again: Yes (save), No (not over the
  // change), then asked again: No closes, with nothing written.
  Replace(form_.txt(1), L"1252");
  PutSlots(game, {{7, 121, 999, 1263}});
  prompts_.messages.clear();
  prompts_.choices = {IDYES, IDNO, IDNO};
  SendMessageW(form_.hwnd(), WM_CLOSE, 0, 0);
  ASSERT_EQ(prompts_.messages.size(), 3u);
  EXPECT_EQ(prompts_.messages[0].text, L"Save the changes to pes2012.exe?");
  EXPECT_EQ(prompts_.messages[1].type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
  EXPECT_EQ(prompts_.messages[2].text, L"Save the changes to pes2012.exe?");
  EXPECT_EQ(form_.hwnd(), nullptr);
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{7, 121, 999, 1263}}));
}

// Menu, Reload reads the open file again as Open does: after asking, when the boxes hold typed
// changes (Cancel keeps them), it shows the file as it is now; a file gone since gets Open's
// report and the window stays as it was. Before any Open it is not offered.
TEST_F(FrmMainTest, ReloadShowsTheFileAsItIsNow) {
  EXPECT_FALSE(MenuItemOffered(form_, frmMain::kMnuReload));
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 192}}));
  Open(game);
  EXPECT_TRUE(MenuItemOffered(form_, frmMain::kMnuReload));
  PutSlots(game, {{100, 1264, 327, 192}});
  Replace(form_.txt(0), L"1254");
  prompts_.choices = {IDCANCEL};
  SendMessageW(form_.hwnd(), WM_COMMAND, MAKEWPARAM(frmMain::kMnuReload, 0), 0);
  Pump();
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text,
            L"The boxes hold changes that are not saved. Reload shows the values that "
            L"\"pes2012.exe\" holds now, and the changes are lost.\n\nReload the file?");
  EXPECT_EQ(TextOf(form_.txt(0)), L"1254");
  EXPECT_EQ(TextOf(form_.txt(1)), L"121");

  prompts_.choices = {IDOK};
  form_.mnuReload_Click();
  EXPECT_EQ(TextOf(form_.txt(0)), L"100");
  EXPECT_EQ(TextOf(form_.txt(1)), L"1264");
  EXPECT_EQ(TextOf(form_.ComboBox(2)), L"CLUB AMERICA");
  EXPECT_FALSE(form_.HasUnsavedChanges());
  Replace(form_.txt(3), L"1252");
  ASSERT_TRUE(form_.Save()) << "Save after Reload writes over what Reload read";
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{100, 1264, 327, 1252}}));

  const auto before = Snapshot();
  std::filesystem::remove(game);
  prompts_.messages.clear();
  form_.mnuReload_Click();
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_NE(prompts_.messages[0].text.find(L"does not exist"), std::wstring::npos)
      << Narrow(prompts_.messages[0].text);
  EXPECT_EQ(Snapshot(), before);
}

// Ctrl+S runs Save, once a press and only while the Save button takes input (a held key's
// repeats save nothing); Ctrl+Z runs Undo Save (Redo Save) only while it is offered. A team
// name typed into a list's field is taken before Ctrl+S saves.
TEST_F(FrmMainTest, CtrlSSavesAndCtrlZUndoes) {
  auto press = [&](WPARAM key, bool repeat = false) {
    BYTE keys[256]{};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    HWND focus = GetFocus() != nullptr ? GetFocus() : form_.hwnd();
    MSG message{focus, WM_KEYDOWN, key, repeat ? (1 << 30) | 1 : 1, 0, {}};
    const bool used = form_.TranslateKeyboard(message);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    Pump();
    return used;
  };
  const auto game = dir_ / "pes2012.exe";
  const auto original = GameBytes({{100, 121, 327, 192}});
  WriteFile(game, original);
  SetFocus(form_.hwnd());
  press('S');
  press('Z');
  EXPECT_TRUE(prompts_.messages.empty()) << "before any Open";

  Open(game);
  Replace(form_.txt(0), L"1254");
  EXPECT_TRUE(press('S'));
  EXPECT_EQ(ReadyCount(), 1u);
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{1254, 121, 327, 192}}));
  press('S', true);
  EXPECT_EQ(ReadyCount(), 1u) << "a repeat of the held key saved";

  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(form_.ComboBox(4), &info));
  SetFocus(info.hwndItem);
  SendMessageW(info.hwndItem, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"penarol"));
  press('S');
  EXPECT_EQ(ReadyCount(), 2u);
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{1254, 121, 327, 1263}}));

  EXPECT_TRUE(press('Z'));
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{1254, 121, 327, 192}}));
  EXPECT_TRUE(press('Z'));
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{1254, 121, 327, 1263}})) << "the second Ctrl+Z redoes";

  // Read-only: neither key does anything.
  Open(game, true);
  prompts_.messages.clear();
  press('S');
  press('Z');
  EXPECT_TRUE(prompts_.messages.empty()) << Narrow(prompts_.messages[0].text);
  EXPECT_EQ(BlockOnDisk(game), (SlotBlock{{1254, 121, 327, 1263}}));
}

// A path given on the command line opens as if chosen in the dialog, relative to the current
// folder. What is no file to open gets Open's own report (or, for an empty or overlong path,
// one that says so), nothing is written or created, and the window keeps the file it showed.
TEST_F(FrmMainTest, APathArgumentOpensAsTheDialogsWould) {
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 192}}));
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  form_.OpenArgument(L"pes2012.exe");
  std::filesystem::current_path(previous);
  EXPECT_EQ(form_.GamePath(), game.wstring());
  EXPECT_EQ(TextOf(form_.txt(3)), L"192");
  EXPECT_TRUE(prompts_.messages.empty());

  const auto tooShort = dir_ / "short.exe";
  WriteFile(tooShort, std::vector<std::uint8_t>(1000, 0x4D));
  auto notes = GameBytes({{100, 121, 327, 192}});
  notes[0] = 'N';
  const auto notAProgram = dir_ / "notes.exe";
  WriteFile(notAProgram, notes);
  const std::wstring overlong(40000, L'a');
  struct Case {
    const char* what;
    std::wstring path;
    std::wstring report;  // the start of the message
  };
  auto openReport = [](const std::wstring& path) {
    return OpenFailureReport(path, ReadSlotFile(path).error());
  };
  const Case cases[] = {
      {"empty", L"", L"The path given to Brindlemark is empty. Nothing was opened"},
      {"overlong", overlong,
       L"The path given to Brindlemark is 40000 characters long, longer than the longest path "
       L"Windows takes (32,767 characters). Nothing was opened"},
      {"missing", (dir_ / "missing.exe").wstring(), openReport((dir_ / "missing.exe").wstring())},
      {"a folder", dir_.path().wstring(), openReport(dir_.path().wstring())},
      {"a device", L"COM1", openReport(L"\\\\.\\COM1")},
      {"too short", tooShort.wstring(), openReport(tooShort.wstring())},
      {"not a program", notAProgram.wstring(), L"This file does not look like the game's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Snapshot();
    prompts_.messages.clear();
    form_.OpenArgument(c.path);
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_EQ(prompts_.messages[0].text.rfind(c.report, 0), 0u)
        << Narrow(prompts_.messages[0].text);
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.exe"));
  EXPECT_EQ(ReadFile(notAProgram), notes);
  Replace(form_.txt(0), L"1254");
  EXPECT_TRUE(form_.Save()) << "the window is usable after the reports";
}

// A HDROP as the shell makes it: the files' full paths, each ending in a zero, then one more.
HGLOBAL DropOf(const std::vector<std::wstring>& paths) {
  std::wstring list;
  for (const auto& path : paths) list += path + L'\0';
  list += L'\0';
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(drop + 1, list.data(), list.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return memory;
}

// One file dropped on the window opens as Menu, Open opens it, asking first about typed
// changes; several dropped at once open none and say why.
TEST_F(FrmMainTest, ADroppedFileOpens) {
  EXPECT_NE(GetWindowLongW(form_.hwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  const auto a = dir_ / "a.exe";
  const auto b = dir_ / "b.exe";
  WriteFile(a, GameBytes({{100, 121, 327, 192}}));
  WriteFile(b, GameBytes({{1254, 1254, 1254, 1254}}));
  auto drop = [&](const std::vector<std::wstring>& paths) {
    SendMessageW(form_.hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(paths)), 0);
    Pump();
  };
  drop({a.wstring()});
  EXPECT_EQ(form_.GamePath(), a.wstring());
  EXPECT_EQ(TextOf(form_.ComboBox(1)), L"MANCHESTER UNITED");

  drop({a.wstring(), b.wstring()});
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text,
            L"2 files were dropped on the window: Brindlemark opens one file at a time. Nothing "
            L"was opened; drop only the game's pes2012.exe.");
  EXPECT_EQ(form_.GamePath(), a.wstring());

  Replace(form_.txt(0), L"1252");
  prompts_.messages.clear();
  prompts_.choices = {IDCANCEL};
  drop({b.wstring()});
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text, L"Save the changes to a.exe?");
  EXPECT_EQ(form_.GamePath(), a.wstring());
  prompts_.choices = {IDNO};
  drop({b.wstring()});
  EXPECT_EQ(form_.GamePath(), b.wstring());
  EXPECT_EQ(TextOf(form_.txt(0)), L"1254");
  EXPECT_EQ(BlockOnDisk(a), (SlotBlock{{100, 121, 327, 192}}));
}

// Open reads the file's headers: a file that is not the game's kind is asked about before its
// values are shown, in the player's words with what was found after them, No by default. No
// shows nothing and changes nothing; Yes shows it, the caption marks it, and Save writes it.
// The game's kind of file is not asked about.
TEST_F(FrmMainTest, AFileThatIsNotTheGameIsAskedAboutFirst) {
  std::string notes;
  while (notes.size() < test::kGameProgramLength) notes += "Notes on the season, line by line.\n";
  std::vector<std::uint8_t> text(notes.begin(), notes.end());
  const SlotBytes slots = EncodeSlotBlock({{100, 121, 327, 192}});
  std::copy(slots.begin(), slots.end(), text.begin() + SlotBlockOffset);
  auto noPe = GameBytes({{100, 121, 327, 192}});
  noPe[0x80] = 'X';  // "MZ", but no "PE" where it points
  test::ProgramLayout dataEndsEarly = test::GameProgramLayout();
  dataEndsEarly.sections.back().rawSize = 0x1000000;  // the slots past the last section's data
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const wchar_t* why;
    const wchar_t* found;
  };
  const Case cases[] = {
      {"a text file", text, L"It is not a Windows program.",
       L"no DOS header: the file begins with 4E 6F 74 65, not \"MZ\""},
      {"MZ without PE", noPe, L"It is not a Windows program.",
       L"a DOS header (\"MZ\") but no PE header"},
      {"slots outside the data", test::ProgramBytes(dataEndsEarly, {{100, 121, 327, 192}}),
       L"It is a Windows program, but the team slots would fall outside its data.",
       L"a Windows program (PE32, x86, 3 sections) whose slot bytes (offset 18507796) lie past "
       L"its last section's data"},
  };
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{999, 999, 999, 999}}));
  Open(game);
  ASSERT_TRUE(prompts_.messages.empty()) << "the game's kind was asked about";
  const auto file = dir_ / "notes.exe";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(file, c.bytes);
    prompts_.messages.clear();
    const auto before = Snapshot();
    prompts_.choices = {IDNO};
    Open(file);
    ASSERT_EQ(prompts_.messages.size(), 1u);
    const auto& question = prompts_.messages[0];
    EXPECT_EQ(question.type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    const std::wstring start = std::wstring(L"This file does not look like the game's "
                                            L"pes2012.exe.\n") +
                               c.why + L"\nSaving could damage it. Show its slots anyway?\n\n\"" +
                               file.wstring() + L"\": " + c.found;
    EXPECT_EQ(question.text.rfind(start, 0), 0u) << Narrow(question.text);
    EXPECT_NE(question.text.find(L"the slots would be its 8 bytes at offsets 18507796 to "
                                 L"18507803."),
              std::wstring::npos)
        << Narrow(question.text);
    EXPECT_EQ(Snapshot(), before) << "No showed the file";
    EXPECT_EQ(TextOf(form_.hwnd()), L"pes2012.exe - Brindlemark by Olvaster");
    EXPECT_EQ(ReadFile(file), c.bytes);

    prompts_.choices = {IDYES};
    Open(file);
    EXPECT_EQ(TextOf(form_.txt(0)), L"100");
    EXPECT_EQ(TextOf(form_.ComboBox(2)), L"A.C. MILAN");
    EXPECT_TRUE(form_.ShownThoughNotTheGame());
    EXPECT_EQ(TextOf(form_.hwnd()), L"notes.exe (not a game file) - Brindlemark by Olvaster");
    Replace(form_.txt(0), L"1254");
    ASSERT_TRUE(form_.Save());
    EXPECT_EQ(BlockOnDisk(file).slots[0], 1254);
    Open(game);  // the next case starts from the game again
  }
}

class TabOrderTest : public FrmMainTest {
 protected:
  // Presses Tab (with Shift when asked) in the control that has the focus.
  HWND Tab(bool shift = false) {
    BYTE keys[256]{};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    MSG message{};
    message.hwnd = GetFocus() != nullptr ? GetFocus() : form_.hwnd();
    message.message = WM_KEYDOWN;
    message.wParam = VK_TAB;
    const bool used = form_.TranslateKeyboard(message);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    EXPECT_TRUE(used);
    Pump();
    return FocusedControl();
  }

  // The control of the focus order that holds the focus (a list's field counts as the list).
  HWND FocusedControl() const {
    HWND focus = GetFocus();
    for (int n = 1; n <= 4; ++n) {
      if (focus == form_.ComboBox(n) || IsChild(form_.ComboBox(n), focus)) {
        return form_.ComboBox(n);
      }
    }
    return focus;
  }
};

TEST_F(TabOrderTest, FollowsTheOrderAndSkipsDisabledFrames) {
  ShowAndActivate();
  SetFocus(form_.hwnd());
  Tab();
  EXPECT_EQ(GetFocus(), form_.hwnd()) << "nothing takes the focus before the first Open";

  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 192}}));
  Open(game);
  SetFocus(form_.txt(0));
  Pump();
  ASSERT_EQ(GetFocus(), form_.txt(0));

  const HWND order[] = {form_.ComboBox(1), form_.txt(1), form_.ComboBox(2), form_.txt(2),
                        form_.ComboBox(3), form_.txt(3), form_.ComboBox(4), form_.SaveButton(),
                        form_.txt(0)};
  for (HWND expected : order) EXPECT_EQ(Tab(), expected);
  EXPECT_EQ(Tab(true), form_.SaveButton());
  EXPECT_EQ(Tab(true), form_.ComboBox(4));

  // A disabled frame's children still say they are enabled; Tab must pass them by anyway.
  EnableWindow(form_.Frame(2), FALSE);
  ASSERT_TRUE(IsWindowEnabled(form_.txt(1)));
  SetFocus(form_.ComboBox(1));
  Pump();
  EXPECT_EQ(Tab(), form_.txt(2));
  EXPECT_EQ(Tab(true), form_.ComboBox(1));
  // A disabled control itself is passed by too.
  EnableWindow(form_.SaveButton(), FALSE);
  SetFocus(form_.ComboBox(4));
  Pump();
  EXPECT_EQ(Tab(), form_.txt(0));
}


// --- the window and the player's system: text size, DPI, colours, the click sound, focus looks

// The system's text size in this test's Wine session: the message, caption, menu and status
// fonts at `height` pixels, as Windows' "make text bigger" sets them (0: as they are). All the
// metrics are put back as they were at the end. Nothing is written to the stored settings.
class SystemTextSize {
 public:
  explicit SystemTextSize(int height) {
    saved_.cbSize = sizeof(saved_);
    if (height == 0 ||
        !SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(saved_), &saved_, 0)) {
      return;
    }
    NONCLIENTMETRICSW larger = saved_;
    for (LOGFONTW* font : {&larger.lfMessageFont, &larger.lfCaptionFont, &larger.lfSmCaptionFont,
                           &larger.lfMenuFont, &larger.lfStatusFont}) {
      font->lfHeight = -height;
    }
    changed_ = SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(larger), &larger, 0) != FALSE;
    EXPECT_TRUE(changed_) << "the system's text size could not be set to " << height;
  }
  ~SystemTextSize() {
    if (changed_) SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(saved_), &saved_, 0);
  }
  SystemTextSize(const SystemTextSize&) = delete;
  SystemTextSize& operator=(const SystemTextSize&) = delete;

 private:
  NONCLIENTMETRICSW saved_{};
  bool changed_ = false;
};

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Runs the message queue until `done` holds, up to 3 s; whether it held.
bool PumpUntil(const std::function<bool()>& done) {
  const ULONGLONG end = GetTickCount64() + 3000;
  for (;;) {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    if (GetTickCount64() > end) return false;
    Sleep(10);
  }
}

HFONT FontOf(HWND control) {
  return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

LONG FontHeight(HWND control) {
  LOGFONTW font{};
  GetObjectW(FontOf(control), sizeof(font), &font);
  return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
}

// `text` in the control's own font: its width and the font's line height.
SIZE TextSize(HWND control, const std::wstring& text) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, FontOf(control));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return SIZE{extent.cx, metrics.tmHeight};
}

// Where an edit field draws its text, and how high its client area is.
RECT FormatRect(HWND edit) {
  RECT format{};
  SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  return format;
}

HWND ListField(HWND combo) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  return GetComboBoxInfo(combo, &info) ? info.hwndItem : nullptr;
}

// The pixels of the Save button's persistent image.
std::vector<std::uint32_t> SaveImage(const frmMain& form) {
  forms::UserControlHost* host = forms::UserControlHost::FromHwnd(form.SaveButton());
  if (host == nullptr) return {};
  const SIZE size{host->Image().Width(), host->Image().Height()};
  return Drawing(size, [&](HDC dc) {
    BitBlt(dc, 0, 0, size.cx, size.cy, host->Image().Dc(), 0, 0, SRCCOPY);
  });
}

// Every control's place in its parent, and the fonts the window gave out: what a layout is.
struct LayoutSeen {
  std::vector<RECT> places;
  std::vector<LONG> fontHeights;
  RECT client{};
  int saveHostDpi = 0;
  RectI saveCaption{};
  friend bool operator==(const LayoutSeen& a, const LayoutSeen& b) {
    return std::equal(a.places.begin(), a.places.end(), b.places.begin(), b.places.end(),
                      SameRect) &&
           a.fontHeights == b.fontHeights && SameRect(a.client, b.client) &&
           a.saveHostDpi == b.saveHostDpi && a.saveCaption == b.saveCaption;
  }
};

LayoutSeen SeeLayout(const frmMain& form) {
  LayoutSeen seen;
  for (int n = 1; n <= 4; ++n) {
    for (HWND control : {form.Frame(n), form.txt(n - 1), form.ComboBox(n)}) {
      seen.places.push_back(PlaceInParent(control));
      seen.fontHeights.push_back(FontHeight(control));
    }
  }
  seen.places.push_back(PlaceInParent(form.SaveButton()));
  seen.places.push_back(PlaceInParent(form.Image1()));
  GetClientRect(form.hwnd(), &seen.client);
  if (auto* host = forms::UserControlHost::FromHwnd(form.SaveButton())) {
    seen.saveHostDpi = host->DpiY();
  }
  seen.saveCaption = form.cmd_Save()->CaptionRect();
  return seen;
}

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// The layout grows with the system's text as it does with the DPI: at the design's text size
// it is the designed one at the window's DPI; at larger text every control keeps the room its
// text needs (each text fits its box, the frames' captions above their boxes, the identifiers'
// digits not shrunk away), no two controls overlap beyond the frames' own 15 twips, and the
// window stays within the work area, scaled back where it must (the last row: text that large
// cannot fit a 1024 x 768 screen, the window still does).
TEST(FrmMainLayout, FollowsTheSystemsTextSizeAndDpi) {
  struct Row {
    int dpi;
    int textHeight;  // the system's fonts, pixels at 96 dpi; 0 as they are (11)
    bool textFits;
  };
  const Row rows[] = {
      {96, 0, true}, {96, 16, true}, {96, 24, true}, {144, 0, true}, {144, 16, true},
      {96, 40, false},
  };
  FakePrompts prompts;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.dpi) + " dpi, text " + std::to_string(row.textHeight));
    SystemTextSize text(row.textHeight);
    frmMain form(prompts, false);
    ASSERT_TRUE(form.Create(GetModuleHandleW(nullptr), row.dpi));
    const int dpi = form.LayoutDpiY();
    if (row.textHeight == 0) {
      EXPECT_EQ(dpi, row.dpi) << "the design's text size changes nothing";
    } else {
      EXPECT_GT(dpi, row.dpi) << "larger text, larger layout";
    }

    RECT outer{};
    GetWindowRect(form.hwnd(), &outer);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_TRUE(outer.left >= work.left && outer.top >= work.top && outer.right <= work.right &&
                outer.bottom <= work.bottom)
        << "window " << Describe(outer) << ", work area " << Describe(work);

    // The designed places, at the layout's DPI.
    auto designed = [dpi](const layout::TwipsRect& t) {
      using layout::TwipsToPixels;
      const int x = TwipsToPixels(t.left, dpi);
      const int y = TwipsToPixels(t.top, dpi);
      return RECT{x, y, x + TwipsToPixels(t.width, dpi), y + TwipsToPixels(t.height, dpi)};
    };
    RECT client{};
    GetClientRect(form.hwnd(), &client);
    EXPECT_EQ(client.right, layout::TwipsToPixels(layout::kClientWidth, dpi));
    EXPECT_EQ(client.bottom, layout::TwipsToPixels(layout::kClientHeight, dpi));
    struct Placed {
      std::string name;
      HWND control;
      RECT place;
    };
    std::vector<Placed> top;
    for (int n = 1; n <= 4; ++n) {
      top.push_back({"Frame" + std::to_string(n), form.Frame(n),
                     designed(layout::kFrames[static_cast<size_t>(n - 1)])});
    }
    top.push_back({"cmd_Save", form.SaveButton(), designed(layout::kSave)});
    top.push_back({"Image1", form.Image1(), designed(layout::kImage1)});
    for (const Placed& p : top) {
      EXPECT_TRUE(SameRect(p.place, PlaceInParent(p.control)))
          << p.name << " at " << Describe(PlaceInParent(p.control)) << ", designed "
          << Describe(p.place);
    }
    // Only a frame and the next one overlap, by the layout's 15 twips (a pixel more by rounding).
    const int overlap = layout::TwipsToPixels(15, dpi) + 1;
    for (size_t i = 0; i < top.size(); ++i) {
      for (size_t j = i + 1; j < top.size(); ++j) {
        const RECT a = PlaceInParent(top[i].control);
        const RECT b = PlaceInParent(top[j].control);
        RECT both{};
        if (!IntersectRect(&both, &a, &b)) continue;
        const bool nextFrame = i < 4 && j == i + 1;
        EXPECT_TRUE(nextFrame && both.bottom - both.top <= overlap)
            << top[i].name << " " << Describe(a) << " overlaps " << top[j].name << " "
            << Describe(b);
      }
    }

    for (int n = 1; n <= 4; ++n) {
      SCOPED_TRACE("Team " + std::to_string(n));
      HWND frame = form.Frame(n);
      HWND box = form.txt(n - 1);
      HWND list = form.ComboBox(n);
      const RECT boxPlace = PlaceInParent(box);
      const RECT listPlace = PlaceInParent(list);
      EXPECT_TRUE(SameRect(boxPlace, designed(layout::kText)))
          << Describe(boxPlace);
      RECT frameClient{};
      GetClientRect(frame, &frameClient);
      RECT inside{};
      for (const RECT& r : {boxPlace, listPlace}) {
        EXPECT_TRUE(IntersectRect(&inside, &r, &frameClient) && EqualRect(&inside, &r))
            << Describe(r) << " reaches out of its frame " << Describe(frameClient);
      }
      EXPECT_FALSE(IntersectRect(&inside, &boxPlace, &listPlace))
          << Describe(boxPlace) << " and " << Describe(listPlace);
      if (!row.textFits) continue;

      const SIZE caption = TextSize(frame, L"Team " + std::to_wstring(n));
      EXPECT_LE(caption.cy, std::min(boxPlace.top, listPlace.top)) << "the caption is cut";
      EXPECT_LE(caption.cx + 20, frameClient.right);

      EnableWindow(box, TRUE);
      const RECT format = FormatRect(box);
      const SIZE identifier = TextSize(box, L"-32768");
      EXPECT_LE(identifier.cx, format.right - format.left) << "box " << Describe(format);
      RECT boxClient{};
      GetClientRect(box, &boxClient);
      EXPECT_LE(identifier.cy, boxClient.bottom);
      EXPECT_GE(FontHeight(box) * 5, FontHeight(frame) * 4)
          << "the digits, " << FontHeight(box) << " px, shrink far below the window's text";

      HWND field = ListField(list);
      ASSERT_NE(field, nullptr);
      const RECT fieldFormat = FormatRect(field);
      RECT fieldClient{};
      GetClientRect(field, &fieldClient);
      for (std::wstring_view name : CatalogueNames()) {
        const SIZE shown = TextSize(field, std::wstring(name));
        EXPECT_LE(shown.cx, fieldFormat.right - fieldFormat.left)
            << Narrow(std::wstring(name)) << " is clipped";
        EXPECT_LE(shown.cy, fieldClient.bottom);
      }
    }
    if (!row.textFits) continue;
    // The Save button's font is made at the same scale, and its caption fits its content.
    Button_XP* save = form.cmd_Save();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(forms::UserControlHost::FromHwnd(form.SaveButton())->DpiY(), dpi);
    const RectI content = save->ContentRect();
    const RectI caption = save->CaptionRect();
    EXPECT_TRUE(caption.left >= content.left && caption.top >= content.top &&
                caption.right <= content.right && caption.bottom <= content.bottom);
    LOGFONTW saveFont{};
    GetObjectW(GetCurrentObject(forms::UserControlHost::FromHwnd(form.SaveButton())->Image().Dc(),
                                OBJ_FONT),
               sizeof(saveFont), &saveFont);
    EXPECT_EQ(saveFont.lfHeight, forms::FontHeightForDpi(8.25f, dpi)) << "Save's 8.25 points";
  }
}

// Under Wine a window's DPI never changes with the monitor, so the message is sent as Windows
// sends it on a move to a 144-dpi monitor: the window then takes the suggested place and has
// the layout a window started at 144 dpi has (fonts, every control, the Save button's surface,
// Image1). A later settings broadcast does not take the Save button back to the screen's DPI.
TEST(FrmMainDpi, ChangeLaysOutAsAtStartUpAtTheNewDpi) {
  FakePrompts prompts;
  frmMain started144(prompts, false);
  ASSERT_TRUE(started144.Create(GetModuleHandleW(nullptr), 144));
  frmMain moved(prompts, false);
  ASSERT_TRUE(moved.Create(GetModuleHandleW(nullptr), 96));
  ASSERT_NE(SeeLayout(moved), SeeLayout(started144));

  RECT outer144{};
  GetWindowRect(started144.hwnd(), &outer144);
  RECT suggested{30, 40, 30 + outer144.right - outer144.left, 40 + outer144.bottom - outer144.top};
  SendMessageW(moved.hwnd(), WM_DPICHANGED, MAKEWPARAM(144, 144),
               reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(moved.DpiY(), 144);
  EXPECT_EQ(moved.LayoutDpiY(), started144.LayoutDpiY());
  RECT now{};
  GetWindowRect(moved.hwnd(), &now);
  EXPECT_TRUE(SameRect(now, suggested)) << Describe(now) << ", suggested " << Describe(suggested);
  EXPECT_TRUE(SeeLayout(moved) == SeeLayout(started144));
  EXPECT_EQ(SaveImage(moved), SaveImage(started144)) << "the Save button's face";

  SendMessageW(moved.hwnd(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  SendMessageW(moved.hwnd(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  EXPECT_TRUE(SeeLayout(moved) == SeeLayout(started144));
}

// The system's text made larger while the window runs: its settings broadcast lays the window
// out as one started with that text size.
TEST(FrmMainDpi, TextSizeChangeLaysOutAsAtStartUp) {
  FakePrompts prompts;
  frmMain running(prompts, false);
  ASSERT_TRUE(running.Create(GetModuleHandleW(nullptr)));
  SystemTextSize larger(18);
  frmMain started(prompts, false);
  ASSERT_TRUE(started.Create(GetModuleHandleW(nullptr)));
  ASSERT_NE(SeeLayout(running), SeeLayout(started));
  SendMessageW(running.hwnd(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  EXPECT_EQ(running.LayoutDpiY(), started.LayoutDpiY());
  EXPECT_TRUE(SeeLayout(running) == SeeLayout(started));
  EXPECT_EQ(SaveImage(running), SaveImage(started)) << "the Save button's face";
}

// The system's colours, saved and put back at the end.
class SystemColours {
 public:
  SystemColours() {
    for (int i = 0; i < kCount; ++i) saved_[i] = GetSysColor(kElements[i]);
  }
  ~SystemColours() { SetSysColors(kCount, kElements, saved_); }
  SystemColours(const SystemColours&) = delete;
  SystemColours& operator=(const SystemColours&) = delete;

 private:
  static constexpr int kCount = 6;
  static constexpr INT kElements[kCount] = {COLOR_BTNFACE,   COLOR_BTNTEXT,   COLOR_BTNSHADOW,
                                            COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_GRAYTEXT};
  COLORREF saved_[kCount]{};
};

// Colours changed while the editor runs (SetSysColors in the process that paints: Wine keeps a
// running program's colours otherwise): the Save button paints its face again, exactly as a
// window made in the new colours paints it, without anything else asking it to.
TEST(FrmMainColours, SaveButtonTakesTheNewSystemColours) {
  SystemColours restore;
  FakePrompts prompts;
  frmMain form(prompts, false);
  ASSERT_TRUE(form.Create(GetModuleHandleW(nullptr)));
  const auto before = SaveImage(form);
  const INT elements[] = {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
  const COLORREF colours[] = {RGB(206, 222, 180), RGB(90, 120, 60), RGB(250, 255, 235)};
  ASSERT_TRUE(SetSysColors(3, elements, colours));
  ASSERT_TRUE(PumpUntil([&] { return SaveImage(form) != before; }))
      << "the Save button kept its face in the old colours";
  frmMain fresh(prompts, false);
  ASSERT_TRUE(fresh.Create(GetModuleHandleW(nullptr)));
  EXPECT_EQ(SaveImage(form), SaveImage(fresh));
}

// The click sound of a Save after an Open that moved the current folder (as the system's
// dialog does) is the program's own resources\click.wav, found there.
TEST_F(FrmMainTest, ClickSoundIsFoundAfterOpenMovedTheCurrentFolder) {
  std::vector<std::wstring> played;
  ButtonXpSystem recording;
  recording.playSound = [&](const std::wstring& path) {
    played.push_back(path);
    return true;
  };
  recording.shellOpen = [](HWND, const std::wstring&) {};
  frmMain form(prompts_, false, recording);
  ASSERT_TRUE(form.Create(GetModuleHandleW(nullptr)));
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 192}}));
  wchar_t before[MAX_PATH]{};
  GetCurrentDirectoryW(MAX_PATH, before);
  prompts_.movesCurrentFolder = true;
  prompts_.answers.push_back({game.wstring(), false});
  form.mnuOpen_Click();
  wchar_t current[MAX_PATH]{};
  GetCurrentDirectoryW(MAX_PATH, current);
  EXPECT_TRUE(std::filesystem::equivalent(current, dir_.path()));

  HWND save = form.SaveButton();
  RECT r{};
  GetClientRect(save, &r);
  SendMessageW(save, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, r.bottom / 2));
  SendMessageW(save, WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, r.bottom / 2));
  SetCurrentDirectoryW(before);
  ASSERT_EQ(played.size(), 1u);
  wchar_t exe[MAX_PATH]{};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  EXPECT_EQ(played[0], std::filesystem::path(exe).parent_path().wstring() +
                           L"\\.\\resources\\click.wav");
  EXPECT_TRUE(std::filesystem::is_regular_file(played[0])) << Narrow(played[0]);
  EXPECT_EQ(ReadyCount(), 1u);
}

// How many of the pixels have the colour (0x00RRGGBB from a COLORREF).
size_t CountColour(const std::vector<std::uint32_t>& pixels, COLORREF colour) {
  const std::uint32_t rgb = static_cast<std::uint32_t>(GetRValue(colour)) << 16 |
                            static_cast<std::uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour);
  return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), [rgb](std::uint32_t p) {
    return (p & 0xFFFFFF) == rgb;
  }));
}

std::vector<std::uint32_t> OwnPainting(HWND control) {
  RECT r{};
  GetClientRect(control, &r);
  return Drawing(SIZE{r.right, r.bottom}, [&](HDC dc) {
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  });
}

// What a frame shows read back from its window (after its own paint), and as it prints itself.
std::vector<std::uint32_t> Shown(HWND control) {
  RECT r{};
  GetClientRect(control, &r);
  RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return Drawing(SIZE{r.right, r.bottom}, [&](HDC dc) {
    const gdi::WindowDc own(control);
    BitBlt(dc, 0, 0, r.right, r.bottom, own.get(), 0, 0, SRCCOPY);
  });
}

// A disabled frame is the same frame enabled with its caption in the system's disabled text
// colour: the same pixels everywhere else (line, background, the caption's place), read back
// from the window after its paint and from its own printing. At 96 dpi Wine's fonts here draw
// the caption without smoothing, so every pixel is exact; at 144 dpi its smoothed edges take
// the share of the grey that they have of the text colour (to within two levels: the system's
// blending rounds its own way).
TEST_F(FrmMainTest, DisabledFrameIsTheEnabledOneWithItsCaptionGrey) {
  ShowAndActivate();
  FakePrompts prompts;
  frmMain larger(prompts, false);
  ASSERT_TRUE(larger.Create(GetModuleHandleW(nullptr), 144));
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  ASSERT_NE(text, grey);
  const auto rgb = [](COLORREF c) {
    return static_cast<std::uint32_t>(GetRValue(c)) << 16 |
           static_cast<std::uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
  };
  // Whether `off` is what the disabled frame shows where the enabled one shows `on`.
  const auto disabledLook = [&](std::uint32_t on, std::uint32_t off, bool smoothed) {
    if (on == rgb(text)) return off == rgb(grey);
    if (on == off) return true;
    if (!smoothed) return false;
    for (int shift : {16, 8, 0}) {
      const auto channel = [shift](std::uint32_t pixel) {
        return static_cast<double>((pixel >> shift) & 0xFF);
      };
      const double f = channel(rgb(face));
      const double t = channel(rgb(text));
      if (t == f) {
        if (channel(on) != channel(off)) return false;
        continue;
      }
      const double share = (channel(on) - f) / (t - f);
      if (share <= 0 || share >= 1) return false;
      if (std::abs(channel(off) - (f + (channel(rgb(grey)) - f) * share)) > 2.0) return false;
    }
    return true;
  };
  struct Case {
    const char* what;
    const frmMain* form;
    std::vector<std::uint32_t> (*image)(HWND);
    bool smoothed;
  };
  const Case cases[] = {{"shown, 96 dpi", &form_, Shown, false},
                        {"printed, 96 dpi", &form_, OwnPainting, false},
                        {"printed, 144 dpi", &larger, OwnPainting, true}};
  for (const Case& c : cases) {
    for (int n = 1; n <= 4; ++n) {
      HWND frame = c.form->Frame(n);
      ASSERT_FALSE(IsWindowEnabled(frame));
      const auto disabled = c.image(frame);
      EnableWindow(frame, TRUE);
      const auto enabled = c.image(frame);
      EnableWindow(frame, FALSE);
      ASSERT_EQ(disabled.size(), enabled.size());
      size_t caption = 0;
      size_t different = 0;
      for (size_t k = 0; k < enabled.size(); ++k) {
        const std::uint32_t on = enabled[k] & 0xFFFFFF;
        if (on == rgb(text)) ++caption;
        if (!disabledLook(on, disabled[k] & 0xFFFFFF, c.smoothed)) ++different;
      }
      EXPECT_GT(caption, 20u) << c.what << ", Team " << n << ": no caption drawn";
      EXPECT_EQ(different, 0u) << c.what << ", Team " << n;
    }
  }
}

// A disabled frame's caption is in the system's disabled text colour, with none of the caption
// colour an enabled frame's has; a list's field shows its text selected only while it has the
// focus.
TEST_F(FrmMainTest, FocusAndDisabledLooks) {
  ShowAndActivate();
  const COLORREF caption = GetSysColor(COLOR_BTNTEXT);
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  ASSERT_NE(caption, grey);
  std::vector<size_t> greyWhileDisabled;
  for (int n = 1; n <= 4; ++n) {
    const auto painted = OwnPainting(form_.Frame(n));
    EXPECT_EQ(CountColour(painted, caption), 0u) << "Team " << n << " looks enabled";
    greyWhileDisabled.push_back(CountColour(painted, grey));
  }
  const auto game = dir_ / "pes2012.exe";
  WriteFile(game, GameBytes({{100, 121, 327, 192}}));
  Open(game);
  for (int n = 1; n <= 4; ++n) {
    const auto painted = OwnPainting(form_.Frame(n));
    EXPECT_GT(CountColour(painted, caption), 20u) << "Team " << n;
    // The caption's pixels were grey before, beside the frame's own grey line.
    EXPECT_GT(greyWhileDisabled[static_cast<size_t>(n - 1)], CountColour(painted, grey) + 20)
        << "Team " << n;
  }

  const COLORREF selected = GetSysColor(COLOR_HIGHLIGHT);
  HWND field = ListField(form_.ComboBox(1));
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(TextOf(form_.ComboBox(1)), L"MANCHESTER UNITED");
  SetFocus(form_.ComboBox(1));
  Pump();
  EXPECT_GT(CountColour(OwnPainting(field), selected), 50u)
      << "the focused list shows its text selected";
  SetFocus(form_.txt(0));
  Pump();
  EXPECT_EQ(CountColour(OwnPainting(field), selected), 0u) << "the list keeps its text selected";
}

}  // namespace
}  // namespace brindlemark
