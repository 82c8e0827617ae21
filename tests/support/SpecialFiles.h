// Special files as targets of a write, made in a test's own folder: a FIFO and a socket with a
// reader on a thread of its own, and a character device that is always full (as /dev/full).
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

namespace vex::test {

// Collects everything written into the special file until its writer closes it. Received waits
// for that; a writer that never came is stood in for, so that a failing test cannot hang.
class TSpecialFileReader {
 public:
  TSpecialFileReader(const TSpecialFileReader&) = delete;
  TSpecialFileReader& operator=(const TSpecialFileReader&) = delete;
  virtual ~TSpecialFileReader() = default;

  const std::string& Received() {
    if (FThread.joinable()) {
      Unblock();
      FThread.join();
    }
    return FBytes;
  }

 protected:
  TSpecialFileReader() = default;
  void ReadAll(int Fd) {
    char Buffer[65536];
    ssize_t N;
    while ((N = ::read(Fd, Buffer, sizeof Buffer)) > 0) FBytes.append(Buffer, static_cast<size_t>(N));
    ::close(Fd);
  }
  // Lets a reader that still waits for a writer go on (to the end of an empty stream).
  virtual void Unblock() = 0;

  std::thread FThread;
  std::string FBytes;
};

class TFifoReader : public TSpecialFileReader {
 public:
  explicit TFifoReader(const std::string& Path) : FPath(Path) {
    ::mkfifo(Path.c_str(), 0644);
    FThread = std::thread([this] {
      int Fd = ::open(FPath.c_str(), O_RDONLY);
      if (Fd >= 0) ReadAll(Fd);
    });
  }
  ~TFifoReader() override { Received(); }

 private:
  void Unblock() override {
    // Opening without blocking succeeds only while the reader waits in its own open.
    int Fd = ::open(FPath.c_str(), O_WRONLY | O_NONBLOCK);
    if (Fd >= 0) ::close(Fd);
  }
  std::string FPath;
};

class TSocketReader : public TSpecialFileReader {
 public:
  explicit TSocketReader(const std::string& Path) : FPath(Path) {
    FListener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un A = Address();
    ::bind(FListener, reinterpret_cast<const sockaddr*>(&A), sizeof A);
    ::listen(FListener, 1);
    FThread = std::thread([this] {
      int Fd = ::accept(FListener, nullptr, nullptr);
      if (Fd >= 0) ReadAll(Fd);
    });
  }
  ~TSocketReader() override {
    Received();
    ::close(FListener);
  }

 private:
  sockaddr_un Address() const {
    sockaddr_un A{};
    A.sun_family = AF_UNIX;
    std::strncpy(A.sun_path, FPath.c_str(), sizeof A.sun_path - 1);
    return A;
  }
  void Unblock() override {
    // Accepting can only end with a connection: a late one that sends nothing does no harm.
    int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un A = Address();
    ::connect(Fd, reinterpret_cast<const sockaddr*>(&A), sizeof A);
    ::close(Fd);
  }
  std::string FPath;
  int FListener = -1;
};

// Makes a character device at Path on which every write fails with "No space left on device" (the
// kernel's "full" device, 1:7). Only root may; false when the device cannot be made or opened, and
// the test is then skipped. Never the system's /dev/full: a fault under test could replace it.
inline bool MakeFullDevice(const std::string& Path) {
  if (::mknod(Path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) return false;
  int Fd = ::open(Path.c_str(), O_WRONLY);
  if (Fd < 0) return false;
  ::close(Fd);
  return true;
}

}  // namespace vex::test
