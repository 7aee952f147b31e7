// frmMain: the editor's only window. Opens the game executable, shows its four team slots, lets
// the user pick teams or type identifiers, and saves the four values back in place.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "basics/gdi_guards.h"
#include "controls/button_xp/load_button_xp.h"
#include "journal/slot_journal.h"
#include "main_window/history_dialog.h"
#include "main_window/layout.h"
#include "main_window/team_lists.h"
#include "slots/slot_block.h"

namespace brindlemark {

// What frmMain asks of the desktop: the open-file dialog and modal message boxes. The program
// uses DesktopPrompts; tests put their own in its place to drive the commands.
class FrmMainPrompts {
 public:
  virtual ~FrmMainPrompts() = default;
  // The chosen path, or "-1" when the user cancelled or the dialog failed; `readOnly` tells
  // whether the user ticked the dialog's "Open as read-only" box.
  virtual std::wstring OpenFileName(HWND owner, std::wstring_view title,
                                    std::wstring_view filter, bool& readOnly) = 0;
  // A modal message box of `type` (MB_OK, MB_YESNOCANCEL, ...): the button chosen (IDOK, IDYES,
  // IDNO, IDCANCEL, ...).
  virtual int ShowMessage(HWND owner, std::wstring_view text, std::wstring_view caption,
                          UINT type) = 0;
  // Menu, History's window (main_window/history_dialog.h): the id of the record whose slots
  // the player chose to restore, or none.
  virtual std::optional<std::string> ChooseFromHistory(HWND owner, const HistoryView& view) = 0;
};

// The real ones: a Scn_Common_Dialog for each request, and MessageBoxW.
class DesktopPrompts final : public FrmMainPrompts {
 public:
  std::wstring OpenFileName(HWND owner, std::wstring_view title, std::wstring_view filter,
                            bool& readOnly) override;
  int ShowMessage(HWND owner, std::wstring_view text, std::wstring_view caption,
                  UINT type) override;
  std::optional<std::string> ChooseFromHistory(HWND owner, const HistoryView& view) override;
};

class frmMain {
 public:
  static constexpr std::wstring_view kCaption = L"Brindlemark by Olvaster";
  static constexpr std::wstring_view kAppTitle = L"Brindlemark";
  static constexpr std::wstring_view kOpenTitle = L"pes2012.exe";
  static constexpr std::wstring_view kOpenFilter =
      L"pes2012.exe (*.exe)|*.exe| All Files (*.*)|*.*";
  static constexpr std::wstring_view kReady = L"Ready!!!";
  static constexpr UINT kMnuOpen = 1001;
  static constexpr UINT kMnuAbout = 1002;
  static constexpr UINT kMnuUndo = 1003;
  static constexpr UINT kMnuReload = 1004;
  static constexpr UINT kMnuHistory = 1005;
  // Menu, Undo Save's text: "Undo Save" or "Redo Save", with its shortcut.
  static const wchar_t* UndoItemText(bool redo);

  // endsProgram: closing the window posts the quit message (the program's own window does;
  // a window made by a test does not). saveSystem: what the Save button plays its sound and
  // opens addresses with (tests record it).
  explicit frmMain(FrmMainPrompts& prompts, bool endsProgram = true,
                   ButtonXpSystem saveSystem = ButtonXpSystem::Real());
  ~frmMain();
  frmMain(const frmMain&) = delete;
  frmMain& operator=(const frmMain&) = delete;

  // Builds the window and its controls, centred in the work area, hidden; false if Windows
  // refused. The layout follows the window's DPI and the system's text size
  // (main_window/layout_scale.cpp); tests may give another DPI to see the layout there.
  bool Create(HINSTANCE instance, int dpi = 0);
  HWND hwnd() const { return window_; }

  // Tab and Shift+Tab move through the focus order, skipping controls that take no input;
  // Ctrl+S saves, Ctrl+Z undoes (or redoes) the last Save, Return takes the team highlighted in
  // a list's open drop-down or a name typed into its field, Escape closes the drop-down. Call
  // for every message of the loop; true means the message was used up.
  bool TranslateKeyboard(const MSG& message);

  // The commands: Menu, Open; a team chosen in list ComboN (n 1..4); Save (true when the four
  // values are on the disk); Menu, Undo Save (Redo Save when the change it undoes was an undo);
  // Menu, Reload (the open file read again, as Open reads it).
  void mnuOpen_Click();
  void Combo_Click(int n);
  bool Save();
  void mnuUndo_Click();
  void mnuReload_Click();
  // Menu, History: the journal's changes of the open file; one chosen puts back the slots as
  // they were before it (main_window/undo_save.cpp).
  void mnuHistory_Click();
  // Opens a file as if it was chosen in Menu, Open's dialog: the same reading, checks, question
  // and reports. True when its slots are shown.
  bool OpenChosen(const std::wstring& path, bool readOnly);
  // The path given as the program's first argument, opened at start: relative to the current
  // folder; an empty or overlong one is refused with a report, the rest as OpenChosen.
  void OpenArgument(std::wstring_view argument);
  // Menu, About Brindlemark: the version, the licence and the program's folder.
  void mnuAbout_Click();

  // The controls, for the message loop and for tests.
  HWND txt(int index) const { return txt_[static_cast<size_t>(index)]; }
  HWND ComboBox(int n) const { return combo_[static_cast<size_t>(n - 1)]; }
  HWND Frame(int n) const { return frame_[static_cast<size_t>(n - 1)]; }
  // cmd_Save: the window of its host, and the Button_XP itself.
  HWND SaveButton() const { return cmd_Save_.button != nullptr ? cmd_Save_.button->hwnd() : nullptr; }
  Button_XP* cmd_Save() const { return cmd_Save_.button; }
  // Why the window could not be made, when Create returned false.
  const std::wstring& CreateFailure() const { return createFailure_; }
  HWND Image1() const { return image1_; }
  // The window's DPI, and the DPI its twips layout is turned into pixels by: larger when the
  // system's text is larger than the design's, smaller where the work area would not hold it.
  int DpiX() const { return dpiX_; }
  int DpiY() const { return dpiY_; }
  int LayoutDpiX() const { return layoutDpiX_; }
  int LayoutDpiY() const { return layoutDpiY_; }

  // Whether a box holds a value other than the one last read or saved (a text that does not
  // convert counts as one).
  bool HasUnsavedChanges() const;

  const std::wstring& GamePath() const { return g_GamePath; }
  bool OpenedReadOnly() const { return g_OpenedReadOnly; }
  bool ShownThoughNotTheGame() const { return g_NotGameFile; }
  const SlotBlock& Slots() const { return g_Slots; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // A frame's window procedure in front of the system's: its children's notifications go on to
  // frmMain, and a disabled frame paints its caption grey.
  static LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(UINT id, UINT code);
  bool CreateControls();
  bool CreateSaveButton();
  // The window's reactions to the system: a new DPI (the suggested outer rectangle), a new text
  // size or work area, new colours or theme.
  void OnDpiChanged(int dpiX, int dpiY, const RECT& suggested);
  void OnColoursChanged(UINT message, WPARAM wParam, LPARAM lParam);
  // A list's field keeps no selection shown once the focus has left the list; a team name typed
  // there is taken, any other text gives way to the box's team.
  void OnListLostFocus(int n);
  // Files dropped on the window: one is opened as if chosen in Menu, Open.
  void OnDropFiles(HDROP drop);
  // Ctrl+S and Ctrl+Z, Return in a list's field: true when the key was used up.
  bool TranslateShortcut(const MSG& message);

  // main_window/layout_scale.cpp: the layout at the window's DPI and the system's text size.
  // The system's message font for dpiY_ (font_), and the layout DPI for it and the work area.
  // Returns the font it replaced, for the caller to let go once no control holds it (none when
  // no new font could be made: the old one stays).
  gdi::OwnedFont ChooseFontAndScale();
  // Gives every control its font, place and size at the layout DPI (again, once they exist).
  void PlaceControls();
  // A control's place at the layout DPI, `extraHeight` twips higher (a list's drop-down).
  RECT PlaceOf(const layout::TwipsRect& twips, int extraHeight = 0) const;
  // The lists' fields to the layout's height, the identifier boxes' text to their width.
  void FitFields();
  void FitIdentifierBoxes();
  // The client area to the layout's size; `centre` puts the window in the middle of its
  // monitor's work area, else it keeps its top-left corner as far as the work area allows.
  void SizeWindow(bool centre);
  // All of the above again, after the DPI or the system's text size or work area changed.
  void LayOutAgain();
  void cmd_Save_Event(std::wstring_view name);
  void SetSaveEnabled(bool enabled);
  void Id_Team();
  // List i (0..3) shows the team of box i: its name in the field and as the selection, or
  // nothing when the box's text is not a catalogue identifier.
  void ShowTeamOf(size_t i);
  // The text of list i's field taken as if its team was chosen, when it names one (blanks and
  // case aside); other text gives way to the box's team when `restoreOther`.
  void TakeListText(size_t i, bool restoreOther);
  // The list that has the focus: its field settled as when it loses the focus, so that what the
  // window shows is what Save writes.
  void SettleListFields();
  // Typing into list i's field: the list drops down and highlights the team the text finds; no
  // box changes. The text as the player left it is kept for Escape.
  void OnListTyped(size_t i);
  void KeepTypedText(size_t i);
  // Entry `entry` of list i taken as chosen: its team's identifier into box i.
  void TakeEntry(size_t i, LRESULT entry);
  // Return and Escape in list i's open drop-down: the highlighted team taken (else a name typed
  // whole), or the list closed with the text typed and the box as they were. False when the
  // list is not dropped down.
  bool ReturnInOpenList(size_t i);
  bool EscapeInOpenList(size_t i);
  void Combo();
  void ShowSlots();
  // Boxes, lists and Save take input, or (a read-only Open) show the values only.
  void SetEditable(bool editable);
  // `waiting`: the command's lock waits, when it is part of one (main_window/lock_wait.h).
  void RefreshUndo(const LockWaiting* waiting = nullptr);
  // What Menu, History shows of the open file, read from the journal.
  HistoryView ReadHistory();
  // The slots put back as they were before the record `id`, as Save writes (History's Restore).
  void RestoreChosen(const HistoryEntry& entry);
  // Asks "Save the changes to ...?" when a box holds a change, again after a Save that failed
  // or was refused: true when the caller may go on (saved, or not to be saved), false when the
  // window stays as it is.
  bool MayDropChanges();
  void ReportError(std::wstring_view message);
  void FocusText(size_t index);
  RECT ToPixels(int left, int top, int width, int height) const;
  bool TakesFocus(size_t orderIndex) const;

  FrmMainPrompts& prompts_;
  bool endsProgram_;
  ButtonXpSystem saveSystem_;
  HINSTANCE instance_ = nullptr;
  HWND window_ = nullptr;
  gdi::OwnedFont font_;
  gdi::OwnedFont textFont_;  // the identifier boxes' own, when the window's font is too wide
  int dpiX_ = 96;
  int dpiY_ = 96;
  int screenDpiY_ = 96;  // the system's fonts are made for this one
  int layoutDpiX_ = 96;
  int layoutDpiY_ = 96;
  std::array<HWND, 4> frame_{};
  std::array<WNDPROC, 4> frameSystemProc_{};  // each frame's own procedure, behind FrameProc
  std::array<HWND, 4> txt_{};
  std::array<HWND, 4> combo_{};
  HostedButtonXp cmd_Save_{};  // the host and its control belong to the host's window
  std::wstring createFailure_;
  HWND image1_ = nullptr;
  HWND lastFocus_ = nullptr;  // restored when the window is activated again

  std::wstring g_GamePath;
  SlotBlock g_Slots;
  // The file that the last Open read, and its slot bytes as Open read them or the last Save
  // wrote them: what Save expects to find before it writes.
  SlotExpectation g_OnDisk;
  bool g_OpenedReadOnly = false;  // the last Open had "Open as read-only" ticked: Save refuses
  bool g_NotGameFile = false;     // shown although its headers say it is not the game's kind
  bool g_UndoRedoes = false;      // what Undo Save undoes now was itself an undo
  // The journal as read at the last Open, Save or Undo Save: the next reads only what was
  // appended to it since.
  KeptJournal journalRead_;
  // A list's field set by the window itself: no typing to follow.
  bool ownListChange_ = false;
  // Each list's field as the player typed it, or as it was when the list dropped down: what
  // Escape puts back over an entry the arrow keys showed there.
  std::array<ListField, 4> typed_{};
};

}  // namespace brindlemark
