// Limits the size of the files this process may write while an object of it lives, so that a test
// can make a write fail half way, after every check before it has passed. Writes past the limit
// fail with an error instead of a signal.
#pragma once

#include <csignal>

#include <sys/resource.h>

namespace vex::test {

class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t Bytes) {
    getrlimit(RLIMIT_FSIZE, &FSaved);
    rlimit Small = FSaved;
    Small.rlim_cur = Bytes;
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &Small);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FSaved);
    std::signal(SIGXFSZ, FOldHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit FSaved{};
  void (*FOldHandler)(int) = SIG_DFL;
};

}  // namespace vex::test
