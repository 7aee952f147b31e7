// Menu, History's window: every change of the open file that the journal recorded, newest first,
// one row each in a list-view (the keyboard and screen readers know it): when (the local date
// and time as the system formats them), what made it, and each team it changed. Under the list,
// what could not be read; below, "Restore the slots as they were before this change" and Close.
// It shows and chooses only: frmMain restores (main_window/undo_save.cpp).
//
// Laid out in twips at the main window's layout DPI with its font, so that it grows with the
// system's text size as the main window does, and again when that changes while it is open. The
// list is an owner-data list-view: a row's texts are made when it is shown, so a journal of
// 20,000 records opens as fast as one of ten.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "basics/gdi_guards.h"
#include "journal/undo_decision.h"

namespace brindlemark {

// The main window's font and the DPI its twips become pixels by, as they are now.
struct HistoryLook {
  LOGFONTW font{};
  int dpiX = 96;
  int dpiY = 96;
};

// What the window shows.
struct HistoryView {
  std::wstring fileName;              // the open file's name, as the caption shows it
  std::vector<HistoryEntry> entries;  // newest first
  // Under the list: how many lines of the journal were skipped, why it cannot be read, or
  // "No change of this file has been recorded yet."; empty when there is nothing to say.
  std::wstring note;
  bool restoreOffered = true;               // false for a file opened read-only
  std::function<HistoryLook()> look;        // asked when the window is made and laid out again
};

// A record's time as the system formats local dates and times ("1/2/2027 11:03:34 AM"), or the
// journal's UTC text where the system cannot say.
std::wstring HistoryTimeText(const JournalRecord& record);
// What made it: "Save", "Undo", "Redo", "Restore", "Tool: set", "Tool: undo", ...; "Save or set"
// for a record of an earlier version, which does not say; and whether it was never completed
// or found the original values.
std::wstring HistoryChangeText(const HistoryEntry& entry);
// Each team it changed: "Team 2: 121 A.C. MILAN → 1254 SANTOS", "; " between them; with
// `arrow` in place of "→" (the window's font may have none: Wine's Tahoma has not).
inline constexpr std::wstring_view kHistoryArrow = L"\u2192";
std::wstring HistoryTeamsText(const JournalRecord& record,
                              std::wstring_view arrow = kHistoryArrow);
// The note under the list for a journal read as `contents` (its damage), or of no record.
std::wstring HistoryNote(const JournalContents& contents, bool noRecord);

class HistoryDialog {
 public:
  static constexpr std::wstring_view kRestoreCaption =
      L"Restore the slots as they were before this change";
  static constexpr int kListId = 101;
  static constexpr int kNoteId = 102;
  static constexpr int kLabelId = 103;
  static constexpr int kRestoreId = IDOK;  // the default button: Return in the list restores
  static constexpr int kCloseId = IDCANCEL;

  explicit HistoryDialog(HistoryView view);
  ~HistoryDialog();
  HistoryDialog(const HistoryDialog&) = delete;
  HistoryDialog& operator=(const HistoryDialog&) = delete;

  // Modal over `owner` until Restore or Close: the id of the record chosen, or none.
  std::optional<std::string> Run(HWND owner);

  // Made and shown without a loop of its own, for tests: the owner's loop drives it, and it
  // ends (Ended) on Restore or Close.
  HWND Create(HWND owner);
  HWND hwnd() const { return window_; }
  bool Ended() const { return ended_; }
  const std::optional<std::string>& Chosen() const { return chosen_; }

  // The texts of row `row`: when, change, teams.
  const std::array<std::wstring, 3>& RowTexts(size_t row);

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool MakeControls();
  // The font and the place of every control at the look's DPI; `resize` gives the window its
  // designed size (within the work area) first.
  void LayOut(bool resize);
  void PlaceControls();
  void UpdateRestore();
  void End(std::optional<std::string> chosen);

  HistoryView view_;
  HistoryLook look_;
  std::vector<std::optional<std::array<std::wstring, 3>>> rows_;  // made when first shown
  HWND window_ = nullptr;
  HWND label_ = nullptr;
  HWND list_ = nullptr;
  HWND note_ = nullptr;
  HWND restore_ = nullptr;
  HWND close_ = nullptr;
  gdi::OwnedFont font_;  // the controls' font, from the look
  std::wstring_view arrow_ = kHistoryArrow;  // "->" where the font draws no arrow
  bool modal_ = false;
  bool ended_ = false;
  std::optional<std::string> chosen_;
};

}  // namespace brindlemark
