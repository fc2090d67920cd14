// Runs a check in a child process with a time limit, so that a check that
// never finishes fails its test instead of hanging the run, and a crash
// fails the test rather than ending it.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace orvane::testing {

// Success when Check() returns true in a child process within Seconds of
// wall-clock time; otherwise says whether it returned false, ran out of
// time or ended by a signal.
template <typename Check>
::testing::AssertionResult FinishesInChildProcess(unsigned Seconds, Check&& check) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return ::testing::AssertionFailure() << "fork failed";
  if (pid == 0) {
    // SIGALRM's default action ends the child.
    alarm(Seconds);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the check failed";
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
    return ::testing::AssertionFailure() << "not finished within " << Seconds << " s";
  }
  return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(status);
}

}  // namespace orvane::testing
