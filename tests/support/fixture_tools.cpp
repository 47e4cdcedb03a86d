/*
 * Runs shell command lines through popen and collects what they print, with a helper that quotes
 * arguments for them.
 */
#include "support/fixture_tools.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace tabulon::testing {

namespace {

ToolResult Run(const std::string& line) {
  ToolResult result;
  FILE* pipe = ::popen(line.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> chunk;
  std::size_t n = 0;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
    result.output.append(chunk.data(), n);
  const int status = ::pclose(pipe);
  // A failed popen, or a command ended by a signal, leaves exitCode at -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace

ToolResult RunTool(const std::string& commandLine) {
  return Run(commandLine + " 2>&1");
}

std::string RunCommand(const std::string& commandLine) {
  return Run(commandLine).output;
}

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      // A quote ends the quoted text, is escaped, and reopens it: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace tabulon::testing
