// The team lists at their largest: a teams.txt of 4,096 teams read and merged after the
// built-in ones, each of the editor's four lists filled with the 4,104 names (the way the
// editor fills them, main_window/team_lists.cpp, beside the plain way of one CB_ADDSTRING after
// another with a repaint allowed), a list dropped down and closed, the lookups a name shown or
// typed makes, and a team found as the player types into a list's field (each key: the
// field's change, the list dropping down on the first, the search and the highlight, the
// repaint). Figures in milliseconds (the median of the rounds, and the fastest and slowest),
// then the goals as met or not. Runs under Wine on an X display.
//   team_lists_bench.exe [--rounds N]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/windows_bench.h"
#include "main_window/team_lists.h"
#include "teams/team_catalogue.h"
#include "teams/team_list_file.h"
#include "teams/team_search.h"

namespace {

namespace bench = brindlemark::bench;
using bench::Clock;

using bench::Figures;
using bench::Ms;
using bench::Of;
using bench::Print;

void Goal(bool met, const char* what) { std::printf("goal %s: %s\n", met ? "met" : "NOT met", what); }

// 4,096 teams with names of the lengths real ones have (9 to 30 characters).
std::string BigList() {
  static const char* const kWords[] = {"REAL", "ATLETICO", "SPORTING", "UNITED", "CITY",
                                       "RACING", "DEPORTIVO", "OLYMPIQUE", "DYNAMO", "ROVERS"};
  std::string text = "# 4,096 teams\r\n";
  for (int i = 0; i < 4096; ++i) {
    text += std::to_string(2000 + i) + " " + kWords[i % 10] + " " + kWords[(i / 10) % 10] +
            " " + std::to_string(i) + "\r\n";
  }
  return text;
}

HWND MakeList(HWND parent) {
  return CreateWindowExW(0, L"COMBOBOX", L"",
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN |
                             CBS_AUTOHSCROLL,
                         10, 10, 217, 200, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// The lists' parent: as the editor's window does, a list's field typed into makes the list
// follow the typing; the field's changes made meanwhile are no typing.
bool gFollowing = false;
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_EDITCHANGE && !gFollowing) {
    gFollowing = true;
    brindlemark::FollowTyping(reinterpret_cast<HWND>(lParam), brindlemark::CatalogueNames());
    gFollowing = false;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int rounds = 20;
  if (argc == 3 && std::wstring(argv[1]) == L"--rounds") rounds = std::max(1, _wtoi(argv[2]));

  // The file, read and merged as the programs do at start.
  wchar_t folder[MAX_PATH]{};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + L"brindlemark-bench-teams.txt";
  const std::string text = BigList();
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  std::vector<double> load;
  brindlemark::LoadedTeamLists loaded;
  for (int i = 0; i < rounds; ++i) {
    brindlemark::TeamListPlaces places;
    places.files = {path};
    const auto start = Clock::now();
    loaded = brindlemark::LoadTeamLists(places);
    load.push_back(Ms(Clock::now() - start));
  }
  DeleteFileW(path.c_str());
  if (!loaded.list || loaded.list->Names().size() != 4104) {
    std::fprintf(stderr, "the team list was not read whole\n");
    return 1;
  }
  std::printf("team list: %zu bytes, %zu teams after the 8 built-in ones\n", text.size(),
              loaded.list->Names().size() - 8);
  brindlemark::UseTeamList(std::move(loaded.list));
  const auto names = brindlemark::CatalogueNames();

  WNDCLASSW parentClass{};
  parentClass.lpfnWndProc = ParentProc;
  parentClass.hInstance = GetModuleHandleW(nullptr);
  parentClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  parentClass.lpszClassName = L"TeamListsBench";
  RegisterClassW(&parentClass);
  HWND window = CreateWindowExW(0, L"TeamListsBench", L"team lists bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                100, 100, 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr),
                                nullptr);
  if (window == nullptr) {
    std::fprintf(stderr, "no window could be made (is there an X display?)\n");
    return 1;
  }
  Pump();
  std::vector<double> fillOne, fillFour, plainOne, drop;
  for (int i = 0; i < rounds; ++i) {
    HWND lists[4];
    for (HWND& list : lists) list = MakeList(window);
    auto start = Clock::now();
    for (HWND list : lists) brindlemark::FillTeamList(list, names);
    fillFour.push_back(Ms(Clock::now() - start));
    Pump();
    // One list dropped down and closed again: the drop-down's first paint of a long list.
    start = Clock::now();
    SendMessageW(lists[0], CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    SendMessageW(lists[0], CB_SHOWDROPDOWN, FALSE, 0);
    Pump();
    drop.push_back(Ms(Clock::now() - start));
    for (HWND list : lists) DestroyWindow(list);

    HWND one = MakeList(window);
    start = Clock::now();
    brindlemark::FillTeamList(one, names);
    fillOne.push_back(Ms(Clock::now() - start));
    DestroyWindow(one);

    HWND plain = MakeList(window);
    start = Clock::now();
    for (std::wstring_view name : names) {
      SendMessageW(plain, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::wstring(name).c_str()));
    }
    plainOne.push_back(Ms(Clock::now() - start));
    DestroyWindow(plain);
    Pump();
  }

  // Every name shown beside a box and taken from a typed text, once each.
  std::vector<double> lookups;
  for (int i = 0; i < rounds; ++i) {
    size_t found = 0;
    const auto start = Clock::now();
    for (const brindlemark::TeamListEntry& team : brindlemark::CatalogueEntries()) {
      found += brindlemark::TeamNameForText(brindlemark::TeamIdToText(team.id)).has_value();
      found += brindlemark::TeamIdForTypedName(team.name).has_value();
    }
    lookups.push_back(Ms(Clock::now() - start) * 1000.0 / static_cast<double>(2 * names.size()));
    if (found != 2 * names.size()) {
      std::fprintf(stderr, "a lookup missed\n");
      return 1;
    }
  }
  // Typing into a filled list's field, key by key: a name's start, the words a name holds, a
  // text only the last name holds, then one no name holds (the whole list searched twice), and
  // Backspace. Each key as the keyboard gives it to the field, timed until the window has
  // repainted.
  const std::wstring keys = std::wstring(L"racing rovers 4095x") + L"\b\b";
  std::vector<std::vector<double>> perKey(keys.size());
  HWND typed = MakeList(window);
  brindlemark::FillTeamList(typed, names);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  GetComboBoxInfo(typed, &info);
  SetForegroundWindow(window);
  for (int i = 0; i < rounds; ++i) {
    SetFocus(info.hwndItem);
    SetWindowTextW(info.hwndItem, L"");
    SendMessageW(typed, CB_SHOWDROPDOWN, FALSE, 0);
    Pump();
    for (size_t k = 0; k < keys.size(); ++k) {
      const auto start = Clock::now();
      SendMessageW(info.hwndItem, WM_CHAR, keys[k], 1);
      UpdateWindow(info.hwndList);
      Pump();
      perKey[k].push_back(Ms(Clock::now() - start));
    }
  }
  const bool followed = SendMessageW(typed, CB_GETDROPPEDSTATE, 0, 0) != 0 &&
                        SendMessageW(typed, CB_GETCURSEL, 0, 0) == static_cast<LRESULT>(names.size() - 1);
  SendMessageW(typed, CB_SHOWDROPDOWN, FALSE, 0);
  DestroyWindow(typed);
  DestroyWindow(window);
  if (!followed) {
    std::fprintf(stderr, "the typed list did not highlight its last team\n");
    return 1;
  }
  std::vector<double> furtherKeys;
  double slowestKey = 0;
  size_t slowestAt = 1;
  for (size_t k = 1; k < keys.size(); ++k) {
    furtherKeys.insert(furtherKeys.end(), perKey[k].begin(), perKey[k].end());
    if (Of(perKey[k]).median > slowestKey) {
      slowestKey = Of(perKey[k]).median;
      slowestAt = k;
    }
  }
  // The field's text after the slowest key, for the figures' line.
  std::string slowestText;
  for (size_t k = 0; k <= slowestAt; ++k) {
    if (keys[k] == L'\b') {
      if (!slowestText.empty()) slowestText.pop_back();
    } else {
      slowestText += static_cast<char>(keys[k]);
    }
  }
  // The search alone, over every name for the text no name holds.
  std::vector<double> search;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    const bool none = !brindlemark::FindTypedTeam(names, L"racing rovers 4095x");
    search.push_back(Ms(Clock::now() - start));
    if (!none) return 1;
  }

  std::printf("%d rounds; %zu names a list\n", rounds, names.size());
  Print("read and merge teams.txt of 4,096 teams", Of(load));
  Print("fill one list (FillTeamList)", Of(fillOne));
  Print("fill the four lists (FillTeamList)", Of(fillFour));
  Print("fill one list the plain way (CB_ADDSTRING, repaints on)", Of(plainOne));
  Print("drop one list down and close it", Of(drop));
  const Figures lookup = Of(lookups);
  std::printf("%-58s %9.3f us  (%.3f to %.3f)\n", "one lookup (name for a text, id for a typed name)",
              lookup.median, lookup.fastest, lookup.slowest);
  Print("typing: the first key (the list drops down)", Of(perKey[0]));
  Print("typing: each further key", Of(furtherKeys));
  std::printf("%-58s %9.3f ms  (to \"%s\")\n", "typing: the slowest further key (its median)",
              slowestKey, slowestText.c_str());
  Print("the search alone, over every name (FindTypedTeam)", Of(search));
  Goal(Of(fillOne).median <= 50.0, "one list of 4,104 teams filled in at most 50 ms");
  Goal(Of(fillFour).median <= 200.0, "the four lists filled in at most 4 x 50 ms");
  Goal(std::max(slowestKey, Of(perKey[0]).median) <= 10.0,
       "each key typed into a list of 4,104 teams followed in at most 10 ms");
  return 0;
}
