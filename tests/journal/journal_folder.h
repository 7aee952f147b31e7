// The journal of the tests' own: a test program that saves through the journaled change points
// BRINDLEMARK_JOURNAL_FOLDER at a temporary folder for its whole run, so no test ever writes the
// journal of the user who runs the tests. A test may point it elsewhere for a while.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/portable/test_files.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace brindlemark::test {

// Sets the journal's folder for this process (an empty text unsets it).
inline void SetJournalFolder(const std::filesystem::path::string_type& folder) {
#if defined(_WIN32)
  SetEnvironmentVariableW(L"BRINDLEMARK_JOURNAL_FOLDER", folder.empty() ? nullptr : folder.c_str());
#else
  if (folder.empty()) {
    ::unsetenv("BRINDLEMARK_JOURNAL_FOLDER");
  } else {
    ::setenv("BRINDLEMARK_JOURNAL_FOLDER", folder.c_str(), 1);
  }
#endif
}

class TestJournalEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_.emplace();
    SetJournalFolder(Folder().native());
  }
  void TearDown() override {
    SetJournalFolder({});
    dir_.reset();
  }
  static std::filesystem::path Folder() { return instance_->dir_->path() / "journal"; }
  static TestJournalEnvironment* Install() {
    instance_ = new TestJournalEnvironment;
    ::testing::AddGlobalTestEnvironment(instance_);
    return instance_;
  }

 private:
  std::optional<TempDir> dir_;
  static inline TestJournalEnvironment* instance_ = nullptr;
};

// The journal's folder set to `folder` for one scope, then back to the tests' own.
class ScopedJournalFolder {
 public:
  explicit ScopedJournalFolder(const std::filesystem::path& folder) {
    SetJournalFolder(folder.native());
  }
  ~ScopedJournalFolder() { SetJournalFolder(TestJournalEnvironment::Folder().native()); }
  ScopedJournalFolder(const ScopedJournalFolder&) = delete;
  ScopedJournalFolder& operator=(const ScopedJournalFolder&) = delete;
};

// A link or a FIFO, as another program would put there. Under Wine a Windows program cannot make
// either (Wine 8's CreateSymbolicLinkW does nothing and says it succeeded), so the Linux ln and
// mkfifo make them, started through Wine, which runs a Unix program as it is.
#if defined(_WIN32)
// Runs the Unix program on the Unix names of `paths` and waits until the last of them is there
// (or, with `gone`, is gone).
inline bool RunUnixProgram(const wchar_t* program, const std::wstring& options,
                           const std::vector<std::filesystem::path>& paths, bool gone = false) {
  using UnixNameOf = char*(CDECL*)(const wchar_t*);
  const auto unixName = reinterpret_cast<UnixNameOf>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unixName == nullptr) return false;
  std::wstring command = std::wstring(program) + L" " + options;
  for (const auto& path : paths) {
    char* name = unixName(std::filesystem::absolute(path).wstring().c_str());
    if (name == nullptr) return false;
    command += L" " + std::filesystem::path(name).wstring();
    HeapFree(GetProcessHeap(), 0, name);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  // Wine hands back no handle of a Unix process to wait on (its exit code reads as error 6):
  // the made thing shows when it is there. A link to a file answers with the file's attributes,
  // a FIFO with error 87; nothing there yet with "not found".
  const std::wstring made = std::filesystem::absolute(paths.back()).wstring();
  for (int i = 0; i < 1000; ++i) {
    const bool there = GetFileAttributesW(made.c_str()) != INVALID_FILE_ATTRIBUTES ||
                       GetLastError() != ERROR_FILE_NOT_FOUND;
    if (there != gone) return true;
    Sleep(10);
  }
  return false;
}
#endif

inline bool MakeLink(const std::filesystem::path& target, const std::filesystem::path& link) {
#if defined(_WIN32)
  return RunUnixProgram(L"Z:\\bin\\ln", L"-s", {target, link});
#else
  return ::symlink(target.c_str(), link.c_str()) == 0;
#endif
}

inline bool MakeFifo(const std::filesystem::path& path) {
#if defined(_WIN32)
  return RunUnixProgram(L"Z:\\usr\\bin\\mkfifo", L"", {path});
#else
  return ::mkfifo(path.c_str(), 0600) == 0;
#endif
}

// Under Wine a Windows program that removes a FIFO opens it, and waits there for a writer.
inline void RemoveFifo(const std::filesystem::path& path) {
#if defined(_WIN32)
  RunUnixProgram(L"Z:\\bin\\rm", L"-f", {path}, true);
#else
  std::filesystem::remove(path);
#endif
}

// Journal folders that hold what is not a journal of ours: another program's text, a link to a
// file of the test's, a folder, a FIFO, as journal.txt, or as journal-old.txt while journal.txt
// is ours and full (so that a change must set it aside). The journal leaves each byte for byte
// as it was, and the change itself goes ahead, saying it cannot be undone.
struct ForeignJournalFolder {
  std::string what;
  std::filesystem::path folder;
  std::vector<std::filesystem::path> kept;  // files whose bytes must stay as they are
  std::vector<std::filesystem::path> folders;  // what must still be a folder
};

inline std::vector<std::uint8_t> TextBytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// Every case, made under `root`; a case that cannot be made here is left out, and says so. Its
// FIFOs go with it, so that the test's folder can be removed.
struct ForeignJournalFolders {
  explicit ForeignJournalFolders(const std::filesystem::path& root);
  ~ForeignJournalFolders() {
    for (const auto& fifo : fifos) RemoveFifo(fifo);
  }
  ForeignJournalFolders(const ForeignJournalFolders&) = delete;
  ForeignJournalFolders& operator=(const ForeignJournalFolders&) = delete;
  std::vector<ForeignJournalFolder> cases;
  std::vector<std::filesystem::path> fifos;
};

inline ForeignJournalFolders::ForeignJournalFolders(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  // Ours, past the bound of 1 MiB: the next change sets it aside.
  std::string full = "# Brindlemark journal of slot writes, format 1\n";
  while (full.size() <= 1024 * 1024) full += "# " + std::string(1000, '-') + "\n";
  for (const char* name : {"journal.txt", "journal-old.txt"}) {
    const bool older = std::string(name) == "journal-old.txt";
    for (const char* kind : {"text", "link", "folder", "fifo"}) {
      ForeignJournalFolder c;
      c.what = std::string(name) + " as " + kind;
      c.folder = root / (std::string(older ? "old-" : "current-") + kind);
      fs::create_directories(c.folder);
      if (older) {
        WriteFile(c.folder / "journal.txt", TextBytes(full));
        c.kept.push_back(c.folder / "journal.txt");
      }
      const fs::path at = c.folder / name;
      const fs::path diary = root / (std::string("diary-") + (older ? "old-" : "") + kind + ".txt");
      bool made = true;
      if (std::string(kind) == "text") {
        WriteFile(at, TextBytes("my diary: not a journal of slot writes\n"));
        c.kept.push_back(at);
      } else if (std::string(kind) == "link") {
        WriteFile(diary, TextBytes("my OLD diary, outside the journal's folder\n"));
        made = MakeLink(diary, at);
        c.kept.push_back(diary);
        c.kept.push_back(at);
      } else if (std::string(kind) == "folder") {
        fs::create_directories(at);
        WriteFile(at / "keep.txt", TextBytes("inside a folder named like the journal\n"));
        c.kept.push_back(at / "keep.txt");
        c.folders.push_back(at);
      } else {
        made = MakeFifo(at);
        if (made) fifos.push_back(at);
      }
      if (!made) {
        ADD_FAILURE() << "cannot make " << c.what;
        continue;
      }
      cases.push_back(std::move(c));
    }
  }
}

// The bytes of every kept file, in order, to compare before and after.
inline std::vector<std::vector<std::uint8_t>> KeptBytes(const ForeignJournalFolder& c) {
  std::vector<std::vector<std::uint8_t>> bytes;
  for (const auto& path : c.kept) bytes.push_back(ReadFile(path));
  return bytes;
}

}  // namespace brindlemark::test
