// The thread policy held at a chosen thread count, or with thread starts
// failing, for as long as one object lives (parallel_rows.h's seam).
#pragma once

#include <atomic>

#include "geometry/parallel_rows.h"

namespace orvane::testing {

// Which thread starts fail while a ScopedThreads lives.
enum class ThreadStarts {
  Succeed,
  Fail,            // every one, as at the process's thread limit
  FailEverySecond  // the second, fourth, ... of the object's life
};

class ScopedThreads {
 public:
  explicit ScopedThreads(unsigned Threads, ThreadStarts Starts = ThreadStarts::Succeed) {
    Count().store(Threads);
    Mode().store(Starts);
    Asked().store(0);
    SetThreadSeam({[] { return Count().load(); },
                   [] {
                     const int asked = Asked().fetch_add(1) + 1;
                     switch (Mode().load()) {
                       case ThreadStarts::Fail:
                         return false;
                       case ThreadStarts::FailEverySecond:
                         return asked % 2 == 1;
                       default:
                         return true;
                     }
                   }});
  }
  ~ScopedThreads() { SetThreadSeam({}); }
  ScopedThreads(const ScopedThreads&) = delete;
  ScopedThreads& operator=(const ScopedThreads&) = delete;

  // The thread starts asked for so far, failed ones included.
  int StartsAsked() const { return Asked().load(); }

 private:
  static std::atomic<unsigned>& Count() {
    static std::atomic<unsigned> count{0};
    return count;
  }
  static std::atomic<ThreadStarts>& Mode() {
    static std::atomic<ThreadStarts> mode{ThreadStarts::Succeed};
    return mode;
  }
  static std::atomic<int>& Asked() {
    static std::atomic<int> asked{0};
    return asked;
  }
};

}  // namespace orvane::testing
