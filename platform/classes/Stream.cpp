#include "platform/classes/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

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
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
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
    if (Mode == fmCreate) throw EFCreateError(FmtStr("Cannot create file \"%s\". %s", {FileName, Reason}));
    throw EFOpenError(FmtStr("Cannot open file \"%s\". %s", {FileName, Reason}));
  }
}

TFileStream::TFileStream(std::pair<std::string, int> Opened)
    : FFileName(std::move(Opened.first)), FHandle(Opened.second) {}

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
  return Done;
}

size_t TFileStream::Write(const void* Buffer, size_t Count) {
  size_t Done = 0;
  while (Done < Count && FHandle >= 0) {
    ssize_t N = ::write(FHandle, static_cast<const uint8_t*>(Buffer) + Done, Count - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += static_cast<size_t>(N);
  }
  return Done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (FHandle < 0) InvalidPosition();
  int Whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t R = ::lseek(FHandle, static_cast<off_t>(Offset), Whence);
  if (R < 0) InvalidPosition();
  return static_cast<int64_t>(R);
}

int64_t TFileStream::Size() {
  struct stat St;
  if (FHandle < 0 || ::fstat(FHandle, &St) != 0) throw EStreamError("Cannot read the size of " + FFileName);
  return static_cast<int64_t>(St.st_size);
}

void TFileStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) InvalidPosition();
  if (FHandle < 0 || ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
    throw EWriteError(FmtStr("Cannot set the size of \"%s\". %s", {FFileName, SystemReason(errno)}));
  if (Position() > NewSize) SetPosition(NewSize);
}

void TFileStream::Flush() {
  if (FHandle < 0 || ::fsync(FHandle) != 0)
    throw EWriteError(FmtStr("Cannot write file \"%s\". %s", {FFileName, SystemReason(errno)}));
}

// ---- TReplaceFileStream ------------------------------------------------------------------------

namespace {

// A new file beside the target, so that the final rename stays on one file system (and is atomic).
// O_EXCL with a fresh name each try never takes over a file someone else made.
std::pair<std::string, int> CreateTemporary(const std::string& Target) {
  static std::atomic<unsigned> Counter{0};
  int LastError = 0;
  for (int Try = 0; Try < 100; ++Try) {
    std::string Name = Target + ".~" + std::to_string(::getpid()) + "." + std::to_string(Counter++) + ".tmp";
    int Fd;
    do Fd = ::open(Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    while (Fd < 0 && errno == EINTR);
    if (Fd >= 0) {
      struct stat St;
      if (::stat(Target.c_str(), &St) == 0) (void)::fchmod(Fd, St.st_mode & 07777);
      return {Name, Fd};
    }
    LastError = errno;
    if (LastError != EEXIST) break;
  }
  throw EFCreateError(FmtStr("Cannot create file \"%s\". %s", {Target, SystemReason(LastError)}));
}

}  // namespace

TReplaceFileStream::TReplaceFileStream(const std::string& TargetName)
    : TFileStream(CreateTemporary(TargetName)), FTargetName(TargetName) {}

TReplaceFileStream::~TReplaceFileStream() {
  if (FCommitted) return;
  Close();
  ::unlink(FileName().c_str());
}

void TReplaceFileStream::Commit() {
  if (FCommitted) return;
  Flush();
  // Closing can report a delayed write failure; the temporary is then removed by the destructor.
  if (Close() != 0) {
    int Error = errno;
    throw EWriteError(FmtStr("Cannot write file \"%s\". %s", {FTargetName, SystemReason(Error)}));
  }
  if (::rename(FileName().c_str(), FTargetName.c_str()) != 0) {
    int Error = errno;
    throw EWriteError(FmtStr("Cannot write file \"%s\". %s", {FTargetName, SystemReason(Error)}));
  }
  FCommitted = true;
}

}  // namespace vex
