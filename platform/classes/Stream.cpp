#include "platform/classes/Stream.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <tuple>

namespace vex {

namespace {

std::string SystemReason(int Error) {
  return std::strerror(Error);
}

[[noreturn]] void InvalidPosition() {
  throw EStreamError("Invalid stream position");
}

// Position arithmetic on untrusted offsets: a sum outside int64 is an invalid position, not an
// overflow.
int64_t AddPosition(int64_t Base, int64_t Offset) {
  int64_t Result;
  if (__builtin_add_overflow(Base, Offset, &Result) || Result < 0) InvalidPosition();
  return Result;
}

}  // namespace

// ---- TStream -----------------------------------------------------------------------------------

int64_t TStream::Size() {
  int64_t Pos = Seek(0, soCurrent);
  int64_t End = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return End;
}

int64_t TStream::Remaining() {
  return std::max<int64_t>(0, Size() - Position());
}

void TStream::ReadBuffer(void* Buffer, size_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, size_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) WriteFailed();
}

void TStream::WriteFailed() {
  throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count < 0) throw EStreamError("Invalid copy count");
  if (Count == 0) Count = Source.Remaining();
  uint8_t Buffer[64 * 1024];
  int64_t Left = Count;
  while (Left > 0) {
    size_t N = static_cast<size_t>(std::min<int64_t>(Left, sizeof Buffer));
    Source.ReadBuffer(Buffer, N);
    WriteBuffer(Buffer, N);
    Left -= static_cast<int64_t>(N);
  }
  return Count;
}

uint8_t TStream::ReadUInt8() {
  uint8_t B;
  ReadBuffer(&B, 1);
  return B;
}

uint16_t TStream::ReadUInt16() {
  uint8_t B[2];
  ReadBuffer(B, 2);
  return static_cast<uint16_t>(B[0] | (B[1] << 8));
}

uint32_t TStream::ReadUInt32() {
  uint8_t B[4];
  ReadBuffer(B, 4);
  return uint32_t{B[0]} | (uint32_t{B[1]} << 8) | (uint32_t{B[2]} << 16) | (uint32_t{B[3]} << 24);
}

uint64_t TStream::ReadUInt64() {
  uint8_t B[8];
  ReadBuffer(B, 8);
  uint64_t V = 0;
  for (int i = 7; i >= 0; --i) V = (V << 8) | B[i];
  return V;
}

double TStream::ReadDouble() {
  uint64_t Bits = ReadUInt64();
  double V;
  std::memcpy(&V, &Bits, sizeof V);
  return V;
}

void TStream::WriteUInt8(uint8_t Value) {
  WriteBuffer(&Value, 1);
}

void TStream::WriteUInt16(uint16_t Value) {
  uint8_t B[2] = {static_cast<uint8_t>(Value), static_cast<uint8_t>(Value >> 8)};
  WriteBuffer(B, 2);
}

void TStream::WriteUInt32(uint32_t Value) {
  uint8_t B[4];
  for (int i = 0; i < 4; ++i) B[i] = static_cast<uint8_t>(Value >> (8 * i));
  WriteBuffer(B, 4);
}

void TStream::WriteUInt64(uint64_t Value) {
  uint8_t B[8];
  for (int i = 0; i < 8; ++i) B[i] = static_cast<uint8_t>(Value >> (8 * i));
  WriteBuffer(B, 8);
}

void TStream::WriteDouble(double Value) {
  uint64_t Bits;
  std::memcpy(&Bits, &Value, sizeof Bits);
  WriteUInt64(Bits);
}

// ---- TMemoryStream -----------------------------------------------------------------------------

TMemoryStream::TMemoryStream(const void* Data, size_t Count)
    : FData(static_cast<const uint8_t*>(Data), static_cast<const uint8_t*>(Data) + Count) {}

size_t TMemoryStream::Read(void* Buffer, size_t Count) {
  if (FPosition >= FData.size()) return 0;
  size_t N = std::min(Count, FData.size() - FPosition);
  std::memcpy(Buffer, FData.data() + FPosition, N);
  FPosition += N;
  return N;
}

size_t TMemoryStream::Write(const void* Buffer, size_t Count) {
  if (Count == 0) return 0;
  if (Count > std::numeric_limits<size_t>::max() - FPosition) return 0;
  size_t End = FPosition + Count;
  if (End > FData.size()) {
    // Geometric growth: a writer emitting small values must not copy the whole buffer each time.
    if (End > FData.capacity()) FData.reserve(std::max(End, FData.capacity() * 2));
    FData.resize(End);
  }
  std::memcpy(FData.data() + FPosition, Buffer, Count);
  FPosition = End;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? static_cast<int64_t>(FPosition) : Size();
  FPosition = static_cast<size_t>(AddPosition(Base, Offset));
  return static_cast<int64_t>(FPosition);
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) InvalidPosition();
  FData.resize(static_cast<size_t>(NewSize));
  FPosition = std::min(FPosition, FData.size());
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Source) {
  int64_t N = Source.Remaining();
  std::vector<uint8_t> Data(static_cast<size_t>(N));
  Source.ReadBuffer(Data.data(), Data.size());
  FData = std::move(Data);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream File(FileName, fmOpenRead);
  LoadFromStream(File);
}

void TMemoryStream::SaveToStream(TStream& Dest) const {
  Dest.WriteBuffer(FData.data(), FData.size());
}

void TMemoryStream::SaveToFile(const std::string& FileName) const {
  TReplaceFileStream File(FileName);
  SaveToStream(File);
  File.Commit();
}

// ---- TFileStream -------------------------------------------------------------------------------

TFileStream::TFileStream(const std::string& FileName, TFileMode Mode) : FFileName(FileName) {
  int Flags = O_CLOEXEC;
  switch (Mode) {
    case fmOpenRead:
      Flags |= O_RDONLY;
      break;
    case fmOpenWrite:
      Flags |= O_WRONLY;
      break;
    case fmOpenReadWrite:
      Flags |= O_RDWR;
      break;
    case fmCreate:
      Flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
  }
  do FHandle = ::open(FileName.c_str(), Flags, 0666);
  while (FHandle < 0 && errno == EINTR);
  if (FHandle < 0) {
    std::string Reason = SystemReason(errno);
    if (Mode == fmCreate)
      throw EFCreateError(FmtStr("Cannot create file \"%s\". %s", {FileName, Reason}), FileName, Reason);
    throw EFOpenError(FmtStr("Cannot open file \"%s\". %s", {FileName, Reason}), FileName, Reason);
  }
  Opened();
}

TFileStream::TFileStream(std::pair<std::string, int> Opened)
    : FFileName(std::move(Opened.first)), FHandle(Opened.second) {
  this->Opened();
}

void TFileStream::Opened() {
  struct stat St;
  if (::fstat(FHandle, &St) != 0) return;
  FSocket = S_ISSOCK(St.st_mode);
  FSequential = FSocket || S_ISFIFO(St.st_mode);
}

TFileStream::~TFileStream() {
  Close();
}

int TFileStream::Close() noexcept {
  int R = FHandle >= 0 ? ::close(FHandle) : 0;
  FHandle = -1;
  return R;
}

size_t TFileStream::Read(void* Buffer, size_t Count) {
  size_t Done = 0;
  while (Done < Count && FHandle >= 0) {
    ssize_t N = ::read(FHandle, static_cast<uint8_t*>(Buffer) + Done, Count - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += static_cast<size_t>(N);
  }
  FCount += static_cast<int64_t>(Done);
  return Done;
}

size_t TFileStream::Write(const void* Buffer, size_t Count) {
  if (FHandle < 0) {
    if (Count != 0 && FWriteError == 0) FWriteError = EBADF;
    return 0;
  }
  size_t Done = 0;
  while (Done < Count) {
    const uint8_t* From = static_cast<const uint8_t*>(Buffer) + Done;
    // A socket whose reader has gone must fail the write, not end the process with SIGPIPE.
    ssize_t N =
        FSocket ? ::send(FHandle, From, Count - Done, MSG_NOSIGNAL) : ::write(FHandle, From, Count - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      // A write that takes nothing without an error is a full device.
      if (FWriteError == 0) FWriteError = N < 0 ? errno : ENOSPC;
      break;
    }
    Done += static_cast<size_t>(N);
  }
  FCount += static_cast<int64_t>(Done);
  return Done;
}

void TFileStream::WriteFailed() {
  if (FHandle < 0) throw EWriteError(FmtStr("Cannot write file \"%s\". It is closed", {ShownName()}));
  RaiseWriteError("Cannot write file", FWriteError != 0 ? FWriteError : EIO);
}

void TFileStream::RaiseWriteError(const char* What, int Error) const {
  std::string Reason = SystemReason(Error);
  throw EWriteError(FmtStr("%s \"%s\". %s", {What, ShownName(), Reason}), ShownName(), Reason);
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (FHandle < 0) InvalidPosition();
  if (FSequential) {
    // Writers ask where they are; a pipe can tell that much and nothing else.
    if ((Origin == soCurrent && Offset == 0) || (Origin == soBeginning && Offset == FCount)) return FCount;
    throw EStreamError(FmtStr("\"%s\" is a pipe or socket and cannot be positioned", {ShownName()}));
  }
  int Whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t R = ::lseek(FHandle, static_cast<off_t>(Offset), Whence);
  if (R < 0) InvalidPosition();
  return static_cast<int64_t>(R);
}

int64_t TFileStream::Size() {
  struct stat St;
  if (FHandle < 0 || ::fstat(FHandle, &St) != 0) throw EStreamError("Cannot read the size of " + ShownName());
  return FSequential ? FCount : static_cast<int64_t>(St.st_size);
}

void TFileStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) InvalidPosition();
  if (FHandle < 0 || ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
    RaiseWriteError("Cannot set the size of", FHandle < 0 ? EBADF : errno);
  if (Position() > NewSize) SetPosition(NewSize);
}

void TFileStream::Flush() {
  if (FHandle < 0) RaiseWriteError("Cannot write file", EBADF);
  // EINVAL: the handle (a pipe, socket or character device) has nothing to force to a disk.
  if (::fsync(FHandle) != 0 && errno != EINVAL) RaiseWriteError("Cannot write file", errno);
}

// ---- TReplaceFileStream ------------------------------------------------------------------------

namespace {

// The temporaries being written, by name, for RemoveTemporaryFiles. A signal handler may read them
// at any moment, so the list is a fixed table whose entries are claimed and released atomically.
constexpr int kTemporarySlots = 64;
constexpr size_t kTemporaryNameMax = 4096;
enum : int { tsFree, tsFilling, tsLive };
struct TTemporarySlot {
  std::atomic<int> State{tsFree};
  char Name[kTemporaryNameMax];
};
TTemporarySlot TemporarySlots[kTemporarySlots];

// The slot taken, or -1 when the name is too long or every slot is in use (more saves at once
// than any program makes): such a temporary is still removed on every failure, only not by a
// signal handler.
int RegisterTemporary(const std::string& Name) {
  if (Name.size() >= kTemporaryNameMax) return -1;
  for (int I = 0; I < kTemporarySlots; ++I) {
    int Free = tsFree;
    if (!TemporarySlots[I].State.compare_exchange_strong(Free, tsFilling)) continue;
    std::memcpy(TemporarySlots[I].Name, Name.c_str(), Name.size() + 1);
    TemporarySlots[I].State.store(tsLive);
    return I;
  }
  return -1;
}

void ReleaseTemporary(int Slot) {
  if (Slot >= 0) TemporarySlots[Slot].State.store(tsFree);
}

// Symbolic links are followed at most this many times, as the system does when it opens a file.
constexpr int kMaxLinks = 40;
// Bytes of the target's name kept in the temporary's, which must stay within a name's limit
// (255 bytes) with the dot, the random part and the suffix added.
constexpr size_t kTemporaryStemMax = 200;

[[noreturn]] void CannotCreate(const std::string& Name, int Error) {
  std::string Reason = SystemReason(Error);
  throw EFCreateError(FmtStr("Cannot create file \"%s\". %s", {Name, Reason}), Name, Reason);
}

[[noreturn]] void CannotCreate(const std::string& Name, const std::string& Reason) {
  throw EFCreateError(FmtStr("Cannot create file \"%s\". %s", {Name, Reason}), Name, Reason);
}

// Follows Target's symbolic links to the file they end at (which may not exist yet); St gets its
// status, and Exists whether it exists.
std::string FinalTarget(const std::string& Target, struct stat& St, bool& Exists) {
  namespace fs = std::filesystem;
  fs::path Path = Target;
  for (int Links = 0;; ++Links) {
    if (::lstat(Path.c_str(), &St) != 0) {
      if (errno != ENOENT) CannotCreate(Target, errno);
      Exists = false;
      return Path.string();
    }
    if (!S_ISLNK(St.st_mode)) {
      Exists = true;
      return Path.string();
    }
    if (Links == kMaxLinks) CannotCreate(Target, ELOOP);
    std::error_code Ec;
    fs::path Next = fs::read_symlink(Path, Ec);
    if (Ec) CannotCreate(Target, Ec.value());
    Path = Next.is_absolute() ? Next : Path.parent_path() / Next;
  }
}

// A new file beside Final, so that the rename stays on one file system and is atomic. Like
// mkstemp: a random name, created exclusively and without following links, so that a file or link
// planted under a guessable name is never written or removed.
std::pair<std::string, int> CreateTemporary(const std::string& Final, const struct stat* Old) {
  namespace fs = std::filesystem;
  fs::path Path = Final;
  fs::path Folder = Path.parent_path();
  std::string Stem = Path.filename().string().substr(0, kTemporaryStemMax);
  static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device Random;
  int LastError = 0;
  for (int Try = 0; Try < 100; ++Try) {
    std::string Suffix(6, ' ');
    for (char& C : Suffix) C = Letters[Random() % (sizeof Letters - 1)];
    std::string Name = (Folder / ("." + Stem + "." + Suffix + ".tmp")).string();
    int Fd;
    do Fd = ::open(Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    while (Fd < 0 && errno == EINTR);
    if (Fd < 0) {
      LastError = errno;
      if (LastError == EEXIST) continue;
      break;
    }
    if (Old) {
      // The replacement keeps the old file's owner where we may give it (only root may give a
      // file away) and its permissions in any case: a private file must not become readable.
      if (Old->st_uid != ::geteuid() || Old->st_gid != ::getegid())
        (void)::fchown(Fd, Old->st_uid, Old->st_gid);
      if (::fchmod(Fd, Old->st_mode & 07777) != 0) {
        LastError = errno;
        ::close(Fd);
        ::unlink(Name.c_str());
        break;
      }
    }
    return {Name, Fd};
  }
  std::string Reason = SystemReason(LastError);
  std::string Where = Folder.empty() ? std::string(".") : Folder.string();
  throw EFCreateError(
      FmtStr("Cannot create a temporary file in \"%s\" for \"%s\". %s", {Where, Final, Reason}), Final,
      Reason);
}

// Opens a device, FIFO or socket to write into it.
int OpenInPlace(const std::string& Final, const struct stat& St) {
  int Fd = -1;
  if (S_ISSOCK(St.st_mode)) {
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    if (Final.size() >= sizeof Address.sun_path) CannotCreate(Final, ENAMETOOLONG);
    std::memcpy(Address.sun_path, Final.c_str(), Final.size() + 1);
    Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0) CannotCreate(Final, errno);
    int R;
    do R = ::connect(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address);
    while (R != 0 && errno == EINTR);
    if (R != 0) {
      int Error = errno;
      ::close(Fd);
      CannotCreate(Final, Error);
    }
    return Fd;
  }
  // Opening a FIFO waits for a reader, as any program writing into one does.
  do Fd = ::open(Final.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  while (Fd < 0 && errno == EINTR);
  if (Fd < 0) CannotCreate(Final, errno);
  struct stat Now;
  if (::fstat(Fd, &Now) != 0 || (Now.st_mode & S_IFMT) != (St.st_mode & S_IFMT)) {
    ::close(Fd);
    CannotCreate(Final, "It was replaced while it was being opened");
  }
  return Fd;
}

}  // namespace

struct TReplaceFileStream::TOpened {
  std::string FileName;  // the file written: the temporary, or the target itself in place
  int Handle = -1;
  std::string Final;
  bool InPlace = false;
};

TReplaceFileStream::TOpened TReplaceFileStream::OpenTarget(const std::string& Target) {
  if (Target.empty()) CannotCreate(Target, ENOENT);
  struct stat St;
  bool Exists = false;
  TReplaceFileStream::TOpened Out;
  Out.Final = FinalTarget(Target, St, Exists);
  if (Exists && S_ISDIR(St.st_mode)) CannotCreate(Out.Final, EISDIR);
  // Replacing a disk's node by a file would be as wrong as writing a picture over the disk.
  if (Exists && S_ISBLK(St.st_mode)) CannotCreate(Out.Final, "It is a block device, which is never written");
  if (Exists && !S_ISREG(St.st_mode)) {
    Out.FileName = Out.Final;
    Out.Handle = OpenInPlace(Out.Final, St);
    Out.InPlace = true;
    return Out;
  }
  std::tie(Out.FileName, Out.Handle) = CreateTemporary(Out.Final, Exists ? &St : nullptr);
  return Out;
}

TReplaceFileStream::TReplaceFileStream(const std::string& TargetName)
    : TReplaceFileStream(TargetName, OpenTarget(TargetName)) {}

TReplaceFileStream::TReplaceFileStream(const std::string& TargetName, TOpened&& Opened)
    : TFileStream({Opened.FileName, Opened.Handle}),
      FTargetName(TargetName),
      FFinalName(std::move(Opened.Final)),
      FInPlace(Opened.InPlace) {
  SetShownName(FFinalName);
  if (!FInPlace) FSlot = RegisterTemporary(FileName());
}

TReplaceFileStream::~TReplaceFileStream() {
  if (FCommitted || FInPlace) return;
  Close();
  ::unlink(FileName().c_str());
  ReleaseTemporary(FSlot);
}

void TReplaceFileStream::Commit() {
  if (FCommitted) return;
  // A write the caller did not check still fails the whole file.
  if (WriteFailedOnce()) WriteFailed();
  if (!FInPlace) Flush();
  // Closing can report a delayed write failure; the temporary is then removed by the destructor.
  if (Close() != 0) RaiseWriteError("Cannot write file", errno);
  if (FInPlace) {
    FCommitted = true;
    return;
  }
  if (::rename(FileName().c_str(), FFinalName.c_str()) != 0) RaiseWriteError("Cannot replace file", errno);
  FCommitted = true;
  ReleaseTemporary(FSlot);
}

void RemoveTemporaryFiles() noexcept {
  for (TTemporarySlot& Slot : TemporarySlots)
    if (Slot.State.load() == tsLive) ::unlink(Slot.Name);
}

void ReplaceFileContents(const std::string& FileName, std::span<const uint8_t> Bytes) {
  TReplaceFileStream Out(FileName);
  Out.WriteBuffer(Bytes.data(), Bytes.size());
  Out.Commit();
}

}  // namespace vex
