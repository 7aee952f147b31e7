// The journal of the tests' own: a test program that saves through the journaled change points
// BRINDLEMARK_JOURNAL_FOLDER at a temporary folder for its whole run, so no test ever writes the
// journal of the user who runs the tests. A test may point it elsewhere for a while.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/portable/test_files.h"

#if defined(_WIN32)
#include <windows.h>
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

}  // namespace brindlemark::test
