// The settings folder of the tests' own: a test program that reads team lists points
// BRINDLEMARK_SETTINGS_FOLDER at an empty temporary folder for its whole run, so that no test
// reads the team list of the user who runs the tests. A test may point it elsewhere for a while.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/portable/test_files.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace brindlemark::test {

// Sets the settings folder for this process (an empty text unsets it).
inline void SetSettingsFolder(const std::filesystem::path::string_type& folder) {
#if defined(_WIN32)
  SetEnvironmentVariableW(L"BRINDLEMARK_SETTINGS_FOLDER", folder.empty() ? nullptr : folder.c_str());
#else
  if (folder.empty()) {
    ::unsetenv("BRINDLEMARK_SETTINGS_FOLDER");
  } else {
    ::setenv("BRINDLEMARK_SETTINGS_FOLDER", folder.c_str(), 1);
  }
#endif
}

class TestSettingsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_.emplace();
    SetSettingsFolder(Folder().native());
  }
  void TearDown() override {
    SetSettingsFolder({});
    dir_.reset();
  }
  static std::filesystem::path Folder() { return instance_->dir_->path(); }
  static TestSettingsEnvironment* Install() {
    instance_ = new TestSettingsEnvironment;
    ::testing::AddGlobalTestEnvironment(instance_);
    return instance_;
  }

 private:
  std::optional<TempDir> dir_;
  static inline TestSettingsEnvironment* instance_ = nullptr;
};

// The settings folder set to `folder` for one scope, then back to the tests' own.
class ScopedSettingsFolder {
 public:
  explicit ScopedSettingsFolder(const std::filesystem::path& folder) {
    SetSettingsFolder(folder.native());
  }
  ~ScopedSettingsFolder() { SetSettingsFolder(TestSettingsEnvironment::Folder().native()); }
  ScopedSettingsFolder(const ScopedSettingsFolder&) = delete;
  ScopedSettingsFolder& operator=(const ScopedSettingsFolder&) = delete;
};

}  // namespace brindlemark::test
