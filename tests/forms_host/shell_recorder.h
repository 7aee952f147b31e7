// The prefix's browser and mail program, pointed at a script that records the address it was
// asked to open (one line each), for tests that open addresses through the real shell.
#ifndef BRINDLEMARK_TESTS_FORMS_HOST_SHELL_RECORDER_H_
#define BRINDLEMARK_TESTS_FORMS_HOST_SHELL_RECORDER_H_

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace brindlemark::shell_test {

// A Windows path on Wine's Z: drive for a path of the machine.
inline std::filesystem::path FromUnixPath(const char* unixPath) {
  std::wstring path = L"Z:";
  for (const char* c = unixPath; *c != '\0'; ++c) path += *c == '/' ? L'\\' : wchar_t(*c);
  return path;
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class ShellRecorder {
 public:
  // `recorder` is the script, `log` the file it appends to (paths of the machine); `programs`
  // are the prefix's settings that name it ("Browsers", "Mailers").
  ShellRecorder(const char* recorder, const char* log,
                std::initializer_list<const wchar_t*> programs)
      : log_(FromUnixPath(log)) {
    std::filesystem::remove(log_);
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key_, nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    std::wstring script;
    for (const char* c = recorder; *c != '\0'; ++c) script += wchar_t(*c);
    for (const wchar_t* name : programs) {
      programs_.emplace_back(name);
      RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(script.c_str()),
                     static_cast<DWORD>((script.size() + 1) * sizeof(wchar_t)));
    }
  }
  ~ShellRecorder() {
    if (key_ == nullptr) return;
    for (const std::wstring& name : programs_) RegDeleteValueW(key_, name.c_str());
    RegCloseKey(key_);
  }
  ShellRecorder(const ShellRecorder&) = delete;
  ShellRecorder& operator=(const ShellRecorder&) = delete;

  bool ready() const { return key_ != nullptr; }
  const std::filesystem::path& log() const { return log_; }
  std::string Log() const { return ReadWholeFile(log_); }
  // The script recorded `address` (the whole line).
  bool Recorded(const std::string& address) const {
    const std::string text = "\n" + Log();
    return text.find("\n" + address + "\n") != std::string::npos;
  }

  // Runs `open` and waits, with `waitUntil(done, timeout)`, until `recorded` holds. Now and
  // then Wine ends a starting process before it ran (seen for our own test programs about once
  // in 2,000 starts with both lanes busy), and the shell's browser is such a process: what is
  // not recorded within 10 s is opened once more, and the test's output says so. The log may
  // then hold the address twice.
  template <typename Wait>
  bool OpenedAfter(const std::function<bool()>& recorded, const std::string& what,
                   const std::function<void()>& open, Wait waitUntil) const {
    using std::chrono::milliseconds;
    open();
    if (waitUntil(recorded, milliseconds(10000))) return true;
    std::fprintf(stderr, "shell recorder: %s was not recorded within 10 s; opening it once more\n",
                 what.c_str());
    open();
    return waitUntil(recorded, milliseconds(15000));
  }
  template <typename Wait>
  bool OpenedAfter(const std::string& address, const std::function<void()>& open,
                   Wait waitUntil) const {
    return OpenedAfter([&] { return Recorded(address); }, address, open, waitUntil);
  }

 private:
  HKEY key_ = nullptr;
  std::filesystem::path log_;
  std::vector<std::wstring> programs_;
};

}  // namespace brindlemark::shell_test

#endif  // BRINDLEMARK_TESTS_FORMS_HOST_SHELL_RECORDER_H_
