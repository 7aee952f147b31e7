// POSIX calls for the team list files: the native build (the Linux tool, the portable tests).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "basics/decimal_text.h"
#include "basics/file_handle.h"
#include "basics/joined_text.h"
#include "basics/system_error_text.h"
#include "basics/utf8_text.h"
#include "teams/team_list_file.h"

namespace brindlemark {

namespace {

TeamFileFailure NotRead(std::wstring what) {
  return TeamFileFailure{TeamFileFailure::Kind::kNotRead, std::move(what)};
}

TeamFileFailure SystemFailure(int code) {
  if (code == ENOENT || code == ENOTDIR) return TeamFileFailure{TeamFileFailure::Kind::kMissing, {}};
  return NotRead(Joined({L"it cannot be read ", SystemErrorText(static_cast<unsigned long>(code))}));
}

// Only a regular file is read: a FIFO would hold the program until a writer came, a device
// may block, act or never end.
std::optional<TeamFileFailure> NotARegularFile(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return NotRead(L"it is a folder, not a file");
  if (S_ISFIFO(info.st_mode)) return NotRead(L"it is a FIFO, not a file");
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return NotRead(L"it is a device, not a file");
  if (!S_ISREG(info.st_mode)) return NotRead(L"it is not a regular file");
  if (static_cast<std::uint64_t>(info.st_size) > kTeamListMaxBytes) {
    return NotRead(Joined({L"it is larger than 1 MiB (", DecimalDigits(kTeamListMaxBytes),
                           L" bytes), the most a team list may have"}));
  }
  return std::nullopt;
}

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string InFolder(std::string folder, std::string_view name) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  folder += name;
  return folder;
}

}  // namespace


TeamListPlaces TeamListFiles() {
  TeamListPlaces places;
  std::string self(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
  if (length > 0 && static_cast<std::size_t>(length) < self.size()) {
    self.resize(static_cast<std::size_t>(length));
    places.files.push_back(InFolder(self.substr(0, self.rfind('/') + 1), kTeamListFileName));
  }
  std::string settings;
  if (const char* own = std::getenv(kSettingsFolderVariable); own != nullptr && own[0] != '\0') {
    if (IsAbsolute(own)) {
      settings = own;
    } else {
      places.problem = Formatted("{} does not name an absolute folder",
                                 {WideFromUtf8(kSettingsFolderVariable)});
    }
  } else if (const char* config = std::getenv("XDG_CONFIG_HOME"); IsAbsolute(config)) {
    settings = InFolder(config, "brindlemark");
  } else if (const char* home = std::getenv("HOME"); IsAbsolute(home)) {
    settings = InFolder(InFolder(home, ".config"), "brindlemark");
  }
  if (!settings.empty()) {
    std::string file = InFolder(settings, kTeamListFileName);
    // The program may run from the settings folder itself: its list is read once.
    if (places.files.empty() || places.files.front() != file) places.files.push_back(file);
  }
  return places;
}

Expected<std::vector<std::uint8_t>, TeamFileFailure> ReadTeamListFile(const TeamListPath& path) {
  // An O_PATH descriptor reads no data and opens nothing of a FIFO or a device: what the path
  // names is known before it is opened for reading.
  const FileHandle probe(::open(path.c_str(), O_PATH | O_CLOEXEC));
  if (!probe) return Fail(SystemFailure(errno));
  struct stat probed {};
  if (::fstat(static_cast<int>(probe.Get()), &probed) != 0) return Fail(SystemFailure(errno));
  if (auto refused = NotARegularFile(probed)) return Fail(*refused);

  // Then that very file, not whatever the path names by now.
  const std::string self = Joined({"/proc/self/fd/", DecimalDigits<char>(probe.Get())});
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  FileHandle file(::open(self.c_str(), flags));
  if (!file && errno == ENOENT) file.Reset(::open(path.c_str(), flags));  // no /proc here
  if (!file) return Fail(SystemFailure(errno));
  const int fd = static_cast<int>(file.Get());
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) return Fail(SystemFailure(errno));
  if (auto refused = NotARegularFile(opened)) return Fail(*refused);
  if (opened.st_dev != probed.st_dev || opened.st_ino != probed.st_ino) {
    return Fail(NotRead(L"it was replaced while it was read"));
  }

  // Read to the end, to one byte more than a list may have: a file that grew meanwhile is told
  // from one that did not.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(opened.st_size) + 1);
  std::size_t done = 0;
  for (;;) {
    if (done == bytes.size()) {
      if (bytes.size() > kTeamListMaxBytes) break;
      bytes.resize(kTeamListMaxBytes + 1);
    }
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Fail(SystemFailure(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace brindlemark
