// Menu, History's window on its own, made without its modal loop: what each row shows (the list
// asks for it as an owner-data list-view does), the note under the list, Restore offered only
// for a chosen row of a file that may be written, the keys through the dialog manager as the
// modal loop passes them, and the layout at a larger text size.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_window/history_dialog.h"
#include "tests/portable/test_files.h"

namespace brindlemark {
namespace {

using test::Narrow;

const SlotBytes kA = EncodeSlotBlock({{100, 121, 327, 192}});
const SlotBytes kB = EncodeSlotBlock({{100, 1254, 327, 192}});
const SlotBytes kC = EncodeSlotBlock({{192, 1254, -5, 192}});

HistoryEntry Entry(const char* id, SlotBytes found, SlotBytes wrote, JournalRecord::Maker maker,
                   RecordRole role = RecordRole::kWrite, bool complete = true,
                   bool original = false) {
  HistoryEntry entry;
  entry.record.id = id;
  entry.record.time = "2027-01-02T10:03:34.811Z";
  entry.record.found = found;
  entry.record.wrote = wrote;
  entry.record.maker = maker;
  entry.record.kind = role == RecordRole::kWrite ? JournalRecord::Kind::kWrite
                                                 : JournalRecord::Kind::kUndo;
  entry.record.complete = complete;
  entry.role = role;
  entry.original = original;
  return entry;
}

// The system's message font (the main window's), or the face named.
HistoryLook LookAt(int dpi, const wchar_t* face = nullptr) {
  HistoryLook look;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  look.font = metrics.lfMessageFont;
  look.font.lfHeight = MulDiv(look.font.lfHeight, dpi, 96);
  if (face != nullptr) lstrcpynW(look.font.lfFaceName, face, LF_FACESIZE);
  look.dpiX = look.dpiY = dpi;
  return look;
}

HistoryView ViewOf(std::vector<HistoryEntry> entries, int dpi = 96,
                   const wchar_t* face = nullptr) {
  HistoryView view;
  view.fileName = L"pes2012.exe";
  view.entries = std::move(entries);
  view.look = [dpi, face] { return LookAt(dpi, face); };
  return view;
}

// Whether the list's font has a glyph for U+2192, asked as GDI draws it.
bool ListFontHasArrow(HWND list) {
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
  const wchar_t arrow = L'\u2192';
  WORD glyph = 0xFFFF;
  const DWORD found = GetGlyphIndicesW(dc, &arrow, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  return found == 1 && glyph != 0xFFFF;
}

std::wstring ItemText(HWND list, int row, int column) {
  wchar_t text[256]{};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 256;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

std::wstring TextOf(HWND window) {
  wchar_t text[512]{};
  GetWindowTextW(window, text, 512);
  return text;
}

LRESULT SelectedRow(HWND list) {
  return SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
}

class HistoryDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    owner_ = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override { DestroyWindow(owner_); }

  // Runs what is queued as the modal loop would: through the dialog manager first.
  static void Pump(HistoryDialog& dialog) {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (dialog.hwnd() != nullptr && IsDialogMessageW(dialog.hwnd(), &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // A key pressed and let go in `control`, as the keyboard posts it.
  static void Key(HistoryDialog& dialog, HWND control, WPARAM key) {
    PostMessageW(control, WM_KEYDOWN, key, 1);
    PostMessageW(control, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
    Pump(dialog);
  }

  HWND owner_ = nullptr;
};

// Each row: when (the system's format of the local time), what made it with its marks, and each
// team it changed; the list asks the window for them. The newest row is chosen at first, Down
// moves on, Return restores the chosen row; Escape closes, choosing none.
TEST_F(HistoryDialogTest, ShowsEachRecordAndChoosesByKeyboard) {
  using Maker = JournalRecord::Maker;
  std::vector<HistoryEntry> entries = {
      Entry("aaaaaaaaaaaaaaaa", kB, kC, Maker::kEditor),
      Entry("bbbbbbbbbbbbbbbb", kA, kB, Maker::kTool, RecordRole::kUndo, false),
      Entry("cccccccccccccccc", kA, kB, Maker::kUnknown, RecordRole::kWrite, true, true),
  };
  entries[0].record.restore = true;
  HistoryView view = ViewOf(entries);
  view.note = L"2 lines of the journal could not be read and were skipped.";
  HistoryDialog dialog(view);
  ASSERT_NE(dialog.Create(owner_), nullptr);
  Pump(dialog);
  EXPECT_EQ(TextOf(dialog.hwnd()), L"History of pes2012.exe - Brindlemark");
  HWND list = GetDlgItem(dialog.hwnd(), HistoryDialog::kListId);
  ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
  const std::wstring arrow = ListFontHasArrow(list) ? L"\u2192" : L"->";
  const std::vector<std::vector<std::wstring>> rows = {
      {L"Restore", L"Team 1: 100 MANCHESTER UNITED " + arrow + L" 192 FC PORTO; Team 3: 327 "
                   L"S.S.C. NAPOLI " + arrow + L" -5"},
      {L"Tool: undo (never completed)", L"Team 2: 121 A.C. MILAN " + arrow + L" 1254 SANTOS"},
      {L"Save or set (before it: original values)",
       L"Team 2: 121 A.C. MILAN " + arrow + L" 1254 SANTOS"},
  };
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ItemText(list, row, 1), rows[static_cast<size_t>(row)][0]);
    EXPECT_EQ(ItemText(list, row, 2), rows[static_cast<size_t>(row)][1]);
    // The time as the system formats it, not the journal's UTC text.
    const std::wstring when = ItemText(list, row, 0);
    EXPECT_EQ(when, HistoryTimeText(entries[static_cast<size_t>(row)].record));
    EXPECT_EQ(when.find(L"2027-01-02T"), std::wstring::npos) << Narrow(when);
    EXPECT_NE(when.find(L"2027"), std::wstring::npos) << Narrow(when);
  }
  EXPECT_EQ(TextOf(GetDlgItem(dialog.hwnd(), HistoryDialog::kNoteId)), view.note);
  HWND restore = GetDlgItem(dialog.hwnd(), HistoryDialog::kRestoreId);
  EXPECT_EQ(TextOf(restore), L"Restore the slots as they were before this change");
  EXPECT_TRUE(IsWindowEnabled(restore));
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(SelectedRow(list), 0);

  Key(dialog, list, VK_DOWN);
  EXPECT_EQ(SelectedRow(list), 1);
  EXPECT_FALSE(dialog.Ended());
  Key(dialog, list, VK_RETURN);
  ASSERT_TRUE(dialog.Ended());
  EXPECT_EQ(dialog.Chosen(), std::optional<std::string>("bbbbbbbbbbbbbbbb"));

  HistoryDialog closed(ViewOf(entries));
  ASSERT_NE(closed.Create(owner_), nullptr);
  Pump(closed);
  Key(closed, GetDlgItem(closed.hwnd(), HistoryDialog::kListId), VK_ESCAPE);
  EXPECT_TRUE(closed.Ended());
  EXPECT_EQ(closed.Chosen(), std::nullopt);
}

// The arrow between a team and the next is U+2192 in a font that draws it, and "->" in one that
// has no glyph for it (a box would show).
TEST_F(HistoryDialogTest, AnArrowTheFontDraws) {
  for (const wchar_t* face : {L"DejaVu Sans", static_cast<const wchar_t*>(nullptr)}) {
    HistoryDialog dialog(ViewOf({Entry("aaaaaaaaaaaaaaaa", kA, kB, JournalRecord::Maker::kEditor)},
                                96, face));
    ASSERT_NE(dialog.Create(owner_), nullptr);
    Pump(dialog);
    HWND list = GetDlgItem(dialog.hwnd(), HistoryDialog::kListId);
    const bool arrow = ListFontHasArrow(list);
    EXPECT_EQ(ItemText(list, 0, 2), arrow ? L"Team 2: 121 A.C. MILAN \u2192 1254 SANTOS"
                                          : L"Team 2: 121 A.C. MILAN -> 1254 SANTOS")
        << (face != nullptr ? Narrow(face) : "the message font");
  }
}

// No record, or a file opened read-only: Restore is not offered, and Return restores nothing.
TEST_F(HistoryDialogTest, RestoreOnlyForAChosenRowOfAWritableFile) {
  HistoryView none = ViewOf({});
  none.note = L"No change of this file has been recorded yet.";
  HistoryView readOnly = ViewOf({Entry("aaaaaaaaaaaaaaaa", kA, kB, JournalRecord::Maker::kEditor)});
  readOnly.restoreOffered = false;
  for (const HistoryView* view : {&none, &readOnly}) {
    HistoryDialog dialog(*view);
    ASSERT_NE(dialog.Create(owner_), nullptr);
    Pump(dialog);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog.hwnd(), HistoryDialog::kRestoreId)));
    EXPECT_EQ(TextOf(GetDlgItem(dialog.hwnd(), HistoryDialog::kNoteId)), view->note);
    Key(dialog, GetDlgItem(dialog.hwnd(), HistoryDialog::kListId), VK_RETURN);
    EXPECT_FALSE(dialog.Ended()) << Narrow(view->note);
  }
}

// What the note under the list says of a journal read in part: how many lines were skipped, and
// what holds for a whole file; a count of further lines is not said twice.
TEST(HistoryNote, LinesSkippedAndWholeFiles) {
  JournalContents contents;
  EXPECT_EQ(HistoryNote(contents, true), L"No change of this file has been recorded yet.");
  EXPECT_EQ(HistoryNote(contents, false), L"");
  contents.skippedLines = 1;
  EXPECT_EQ(HistoryNote(contents, false),
            L"1 line of the journal could not be read and was skipped.");
  contents.skippedLines = 103;
  contents.damage = {{L"journal.txt", 7, L"is cut short"},
                     {L"journal.txt", 0, L"3 more lines that do not hold were skipped as well", true},
                     {L"journal-old.txt", 0, L"was written by another version of the journal"}};
  EXPECT_EQ(HistoryNote(contents, true),
            L"No change of this file has been recorded yet.\n"
            L"103 lines of the journal could not be read and were skipped.\n"
            L"The journal's journal-old.txt: was written by another version of the journal.");
}

// Laid out at the text size the main window uses: at 144 dpi with its larger font every size is
// half as large again, every control stays inside the window and none overlaps the next.
TEST_F(HistoryDialogTest, GrowsWithTheTextSize) {
  std::vector<RECT> clients;
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    HistoryDialog dialog(ViewOf({Entry("aaaaaaaaaaaaaaaa", kA, kB, JournalRecord::Maker::kEditor)},
                                dpi));
    ASSERT_NE(dialog.Create(owner_), nullptr);
    Pump(dialog);
    RECT client{};
    GetClientRect(dialog.hwnd(), &client);
    clients.push_back(client);
    RECT previous{0, 0, 0, 0};
    for (int id : {HistoryDialog::kLabelId, HistoryDialog::kListId, HistoryDialog::kNoteId,
                   HistoryDialog::kRestoreId}) {
      HWND control = GetDlgItem(dialog.hwnd(), id);
      RECT place{};
      GetWindowRect(control, &place);
      MapWindowPoints(HWND_DESKTOP, dialog.hwnd(), reinterpret_cast<POINT*>(&place), 2);
      EXPECT_GE(place.left, 0) << id;
      EXPECT_LE(place.right, client.right) << id;
      EXPECT_LE(place.bottom, client.bottom) << id;
      EXPECT_GE(place.top, previous.bottom) << id << " overlaps the control above it";
      previous = place;
    }
    // The Restore button holds its whole caption in its font.
    HWND restore = GetDlgItem(dialog.hwnd(), HistoryDialog::kRestoreId);
    HDC dc = GetDC(restore);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(restore, WM_GETFONT, 0, 0)));
    SIZE caption{};
    const std::wstring_view text = HistoryDialog::kRestoreCaption;
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &caption);
    SelectObject(dc, old);
    ReleaseDC(restore, dc);
    RECT button{};
    GetClientRect(restore, &button);
    EXPECT_GT(button.right, caption.cx);
    EXPECT_GT(button.bottom, caption.cy);
  }
  // 9000 x 4500 twips: 600 x 300 pixels at 96 dpi, 900 x 450 at 144 (the test display holds both).
  EXPECT_EQ(clients[0].right, 600);
  EXPECT_EQ(clients[0].bottom, 300);
  EXPECT_EQ(clients[1].right, 900);
  EXPECT_EQ(clients[1].bottom, 450);
}

}  // namespace
}  // namespace brindlemark
