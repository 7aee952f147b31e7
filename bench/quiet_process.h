// The benchmarks' child processes (POSIX): started with their output thrown away, waited for.
#ifndef BRINDLEMARK_BENCH_QUIET_PROCESS_H_
#define BRINDLEMARK_BENCH_QUIET_PROCESS_H_

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace brindlemark::bench {

// Starts argv (argv[0] searched on PATH) with its output and errors to /dev/null: the child's
// pid, or -1 with errno set.
inline pid_t StartQuiet(const std::vector<std::string>& argv) {
  std::vector<char*> raw;
  for (const auto& arg : argv) raw.push_back(const_cast<char*>(arg.c_str()));
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    errno = failed;
    return -1;
  }
  return pid;
}

// Waits for the child: its exit status, 128 + the signal that ended it, or -1 (errno set) when
// it cannot be waited for.
inline int WaitExit(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace brindlemark::bench

#endif  // BRINDLEMARK_BENCH_QUIET_PROCESS_H_
