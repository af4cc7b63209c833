/*
 * Runs another program to its end with its standard output sent to a file, and removes old result
 * files. Trouble with the child comes back as false, whereas a file that cannot be removed ends
 * the process.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/Check.h"

namespace skeinwalk {

bool runProgram(std::vector<std::string> arguments, const std::string& output_path) {
  ensure(!arguments.empty(), "!arguments.empty()");
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  // The pointers lead into `arguments`, so those strings must stay unchanged until the spawn;
  // posix_spawnp needs the null pointer after them.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  pid_t child = 0;
  const bool started = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_path.c_str(),
                                                        O_WRONLY | O_CREAT | O_TRUNC, 0666) == 0 &&
                       posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return false;

  int status = 0;
  // A signal can interrupt the wait, which is no failure of the child, so it starts again.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A child killed by a signal has no exit status and counts as failed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void removeStaleFile(const std::string& path) {
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    fatal(path + ": cannot remove the file: " + std::strerror(errno));
  }
}

}  // namespace skeinwalk
