// A FIFO for the tests of readers that must refuse one without waiting on
// it. A reader that opens a FIFO for reading the plain way waits for a
// writer, for ever in a test. So, while the object lives, a thread watches:
// when the test has not finished within Limit, it opens the FIFO for writing
// and closes it again, which releases a reader blocked in its open (the
// reader then sees an empty file). A reader that waits thus fails its test,
// by what it returns and by Released(), instead of hanging the run.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace orvane::testing {

class WatchedFifo {
 public:
  explicit WatchedFifo(std::filesystem::path Path,
                       std::chrono::milliseconds Limit = std::chrono::seconds(10))
      : path_(std::move(Path)) {
    if (::mkfifo(path_.c_str(), 0600) != 0) {
      throw std::runtime_error("cannot make the FIFO " + path_.string());
    }
    watch_ = std::thread([this, Limit] { Watch(Limit); });
  }
  ~WatchedFifo() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    watch_.join();
  }
  WatchedFifo(const WatchedFifo&) = delete;
  WatchedFifo& operator=(const WatchedFifo&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Whether a reader had to be released from waiting on the FIFO.
  bool Released() const { return released_; }

 private:
  void Watch(std::chrono::milliseconds Limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, Limit, [this] { return done_; })) return;
    // Without a reader waiting, a non-blocking open for writing fails
    // (ENXIO): try again until one waits or the test is done.
    while (!wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; })) {
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        released_ = true;
        ::close(fd);
        return;
      }
    }
  }

  std::filesystem::path path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::atomic<bool> released_{false};
  std::thread watch_;
};

}  // namespace orvane::testing
