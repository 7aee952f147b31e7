// brindlemark-slots on Linux and other POSIX systems: argv is UTF-8, output is UTF-8.
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "slots/system_error.h"
#include "tools/slot_tool.h"
#include "tools/text_encoding.h"

namespace {

// False with errno set when the bytes could not all be written.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    if (put == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brindlemark::tool;
  // No setlocale: argv and paths are decoded, and the output encoded, as UTF-8 by the tool's
  // own code (basics/utf8_text.h) whatever the environment's locale says, the decimal symbol
  // here is the point, and the system's messages come in the C locale's words; asking for a
  // locale would only read its files at every start.
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) args.push_back(WideFromUtf8(argv[i]));
  std::wstring out;
  std::wstring errors;
  int status = RunSlotTool(args, out, errors, ToolSettings{L'.'});

  if (!WriteAll(STDOUT_FILENO, Utf8FromWide(out))) {
    // Only a command that did its work has output to lose; say so, with the system's reason.
    errors += OutputFailureMessage(brindlemark::SystemErrorText(static_cast<unsigned long>(errno)));
    status = kExitOutput;
  }
  (void)WriteAll(STDERR_FILENO, Utf8FromWide(errors));  // nowhere left to report a failure
  return status;
}
