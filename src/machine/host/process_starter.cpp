/*
 * Starts a program detached from this process by forking twice. Start prepares arguments and
 * environment, then forks a middle process that opens a new session, forks the program's process
 * and exits. A pipe brings the error number back when execve fails. The caller waits for the
 * middle process and then for the pipe, not for the program to finish.
 */
#include "machine/host/process_starter.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

extern char** environ;

namespace veltrix::machine {

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string entry = *e;
    // The equals sign stays in the name, so an override of PATHEXT= does not replace PATH=.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const auto& o : overrides) replaced = replaced || o.starts_with(name);
    if (!replaced) env.push_back(std::move(entry));
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
  return env;
}

namespace {

// The pointers lead into `strings`, which must stay alive and unchanged while they are used. The
// closing null is what execve needs to find the end.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

void DetachedProcessStarter::Start(const ProcessCommand& command) {
  if (command.argv.empty()) throw platform::PlatformError("There is no program to start.");
  // Everything the children need is prepared before fork: after it only
  // async-signal-safe calls are made.
  std::vector<std::string> args = command.argv;
  std::vector<std::string> env = MergedEnvironment(command.environment);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);

  int report[2];
  // Close-on-exec makes a successful execve close the program's write end. Without it the read
  // below would block for as long as the program ran.
  if (::pipe2(report, O_CLOEXEC) != 0) throw platform::PlatformError("Cannot start " + args[0] + ": " + std::strerror(errno));
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    throw platform::PlatformError("Cannot start " + args[0] + ": " + std::strerror(errno));
  }
  if (child == 0) {
    // The middle process leaves at once so the program is nobody's zombie.
    ::setsid();
    if (::fork() == 0) {
      int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
      }
      ::execve(argv[0], argv.data(), envp.data());
      int error = errno;
      ssize_t ignored = ::write(report[1], &error, sizeof error);
      (void)ignored;
      ::_exit(127);
    }
    ::_exit(0);
  }
  ::close(report[1]);
  int status = 0;
  // Reaps the middle process, which exits right after its own fork, so this wait is short.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  // A full int means execve failed; after a successful start the read meets the end of the pipe
  // and gives 0.
  if (n == static_cast<ssize_t>(sizeof error)) {
    throw platform::PlatformError("Cannot start " + args[0] + ": " + std::strerror(error));
  }
}

}  // namespace veltrix::machine
