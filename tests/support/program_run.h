// Running the built program as a person would from a shell: its own
// arguments and environment, standard output and error into files, and a
// bounded wait.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tabulon::testing {

// The tabulon program of this build.
std::string TabulonPath();

struct ProgramStart {
  std::vector<std::string> argv;  // argv[0] is the program
  std::vector<std::string> env;   // the whole environment
  std::string outPath;            // standard output goes here
  std::string errPath;            // standard error goes here
  // Runs in the child just before the program starts (limits, another
  // user); it may make only the calls that are safe after fork.
  std::function<void()> inChild;
};

struct ProgramOutcome {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  bool timedOut = false;
  std::string out;
  std::string err;
  double seconds = 0;  // from the start to the end
};

class ProgramRun {
 public:
  explicit ProgramRun(ProgramStart start);
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;
  // Kills a program that was never waited for.
  ~ProgramRun();

  pid_t Pid() const { return pid_; }
  // Waits for the program, killing it after `limit`, and reads its output.
  ProgramOutcome Finish(std::chrono::seconds limit = std::chrono::seconds(60));

 private:
  ProgramStart start_;
  pid_t pid_ = -1;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace tabulon::testing
