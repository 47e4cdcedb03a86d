/*
 * Starts a program with fork and execve, its output and error sent to files, then waits for it
 * with a deadline and reads those files back. The destructor kills and reaps a child that Finish
 * never collected.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "support/test_files.h"

namespace tabulon::testing {

std::string TabulonPath() {
  // A test program at /b/tests/core/t gives /b/src/app/tabulon.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  // Every test program sits two folders below the build's top.
  return (self.parent_path() / "../../src/app/tabulon").lexically_normal().string();
}

ProgramRun::ProgramRun(ProgramStart start) : start_(std::move(start)) {
  // Everything the child needs is made before the fork: a test program may
  // run threads, and the child must not allocate.
  std::vector<char*> argv, env;
  // The pointers go into start_, which the object keeps, so they stay valid up to execve.
  for (std::string& a : start_.argv) argv.push_back(a.data());
  for (std::string& e : start_.env) env.push_back(e.data());
  argv.push_back(nullptr);
  env.push_back(nullptr);
  started_ = std::chrono::steady_clock::now();
  pid_ = fork();
  if (pid_ == 0) {
    const int out = open(start_.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(start_.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Exit 125 marks output files that could not be opened, and 127 below an execve that failed;
    // execve searches no PATH, so argv[0] must be a path.
    if (out < 0 || err < 0) _exit(125);
    dup2(out, 1);
    dup2(err, 2);
    if (start_.inChild) start_.inChild();
    execve(argv[0], argv.data(), env.data());
    _exit(127);
  }
}

ProgramRun::~ProgramRun() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

ProgramOutcome ProgramRun::Finish(std::chrono::seconds limit) {
  ProgramOutcome outcome;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Polls every 5 ms; a program killed at the deadline reports 128 + 9 = 137.
  while (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      outcome.timedOut = true;
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Clearing pid_ keeps the destructor from killing a process already reaped.
  pid_ = -1;
  outcome.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.out = ReadFile(start_.outPath);
  outcome.err = ReadFile(start_.errPath);
  return outcome;
}

}  // namespace tabulon::testing
