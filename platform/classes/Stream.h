// Byte streams: the abstract TStream with exact-count reads and writes and little-endian helpers,
// a growable memory stream, a file stream, and a stream that writes a new version of a file: a
// regular file is replaced only when the new contents are complete; a device, FIFO or socket is
// written in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../rtl/SysUtils.h"

namespace vex {

// Base of the stream errors: a stream that cannot be positioned, read or written as asked.
class VEX4C_EXPORT EStreamError : public Exception {
 public:
  using Exception::Exception;
  // A failure of the system on a file. The message says what failed, on which file and why;
  // FileName and Reason (the system's error text) are kept apart for callers that word their
  // own message.
  EStreamError(std::string Message, std::string FileName, std::string Reason)
      : Exception(std::move(Message)), FFileName(std::move(FileName)), FReason(std::move(Reason)) {}
  const std::string& FileName() const { return FFileName; }
  const std::string& Reason() const { return FReason; }

 private:
  std::string FFileName, FReason;
};

// A file that cannot be opened, or created.
class VEX4C_EXPORT EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class VEX4C_EXPORT EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

// Reading failed: the stream ended early, or what it holds is not what the reader expects.
// Position is the offset in the stream where the fault was found, or -1 when it is not known;
// the component reader's messages end with " at position N".
class VEX4C_EXPORT EReadError : public EStreamError {
 public:
  explicit EReadError(std::string Message, int64_t Position = -1)
      : EStreamError(std::move(Message)), FPosition(Position) {}
  int64_t Position() const { return FPosition; }

 private:
  int64_t FPosition;
};

class VEX4C_EXPORT EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class VEX4C_EXPORT TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  // Reads up to Count bytes and returns how many were read (fewer only at the end).
  virtual size_t Read(void* Buffer, size_t Count) = 0;
  // Writes Count bytes and returns how many were written (fewer only on failure).
  virtual size_t Write(const void* Buffer, size_t Count) = 0;
  // Returns the new position. A position before the start raises EStreamError; one past the end
  // is allowed (reads there return nothing, writes fill the gap with zeros where supported).
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  virtual int64_t Size();
  // Truncates or extends the stream; the position stays unless it lies past the new end.
  virtual void SetSize(int64_t NewSize) = 0;

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Value) { Seek(Value, soBeginning); }
  // Size minus position, never negative.
  int64_t Remaining();

  // Exact counts: a short read raises EReadError "Stream read error", a short write EWriteError
  // ("Stream write error", or what a file stream knows of the failure: its file and the reason).
  void ReadBuffer(void* Buffer, size_t Count);
  void WriteBuffer(const void* Buffer, size_t Count);
  // Copies Count bytes from Source's position (all that remains when Count is 0); returns the count.
  int64_t CopyFrom(TStream& Source, int64_t Count);

  // Little-endian fixed-size values, read and written exactly.
  uint8_t ReadUInt8();
  uint16_t ReadUInt16();
  uint32_t ReadUInt32();
  uint64_t ReadUInt64();
  int16_t ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }
  int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
  int64_t ReadInt64() { return static_cast<int64_t>(ReadUInt64()); }
  double ReadDouble();
  void WriteUInt8(uint8_t Value);
  void WriteUInt16(uint16_t Value);
  void WriteUInt32(uint32_t Value);
  void WriteUInt64(uint64_t Value);
  void WriteInt16(int16_t Value) { WriteUInt16(static_cast<uint16_t>(Value)); }
  void WriteInt32(int32_t Value) { WriteUInt32(static_cast<uint32_t>(Value)); }
  void WriteInt64(int64_t Value) { WriteUInt64(static_cast<uint64_t>(Value)); }
  void WriteDouble(double Value);

 protected:
  // Raised by WriteBuffer when Write took fewer bytes than asked.
  [[noreturn]] virtual void WriteFailed();
};

// A stream in memory that grows as it is written.
class VEX4C_EXPORT TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  // A stream holding a copy of the bytes, positioned at the start.
  TMemoryStream(const void* Data, size_t Count);
  explicit TMemoryStream(std::string_view Bytes) : TMemoryStream(Bytes.data(), Bytes.size()) {}

  size_t Read(void* Buffer, size_t Count) override;
  size_t Write(const void* Buffer, size_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t NewSize) override;

  const uint8_t* Memory() const { return FData.data(); }
  const std::vector<uint8_t>& Bytes() const { return FData; }
  // The whole contents as a byte string (for comparisons and text).
  std::string ToString() const { return std::string(FData.begin(), FData.end()); }
  void Clear();
  // Replaces the contents with all that remains of Source, positioned at the start.
  void LoadFromStream(TStream& Source);
  void LoadFromFile(const std::string& FileName);
  // Writes the whole contents, whatever the position.
  void SaveToStream(TStream& Dest) const;
  // Through a TReplaceFileStream: the old file stays intact when writing fails.
  void SaveToFile(const std::string& FileName) const;

 private:
  std::vector<uint8_t> FData;
  size_t FPosition = 0;
};

enum TFileMode {
  fmOpenRead,       // an existing file, read only
  fmOpenWrite,      // an existing file, write only
  fmOpenReadWrite,  // an existing file
  fmCreate,         // created, or truncated when it exists; read and write
};

// A file on disk. Opening raises EFOpenError (EFCreateError for fmCreate) with the file name and
// the system's reason. The file is closed when the stream is destroyed. A pipe or socket cannot be
// positioned: its position is the count of bytes read and written, and only that can be asked.
class VEX4C_EXPORT TFileStream : public TStream {
 public:
  TFileStream(const std::string& FileName, TFileMode Mode);
  ~TFileStream() override;

  size_t Read(void* Buffer, size_t Count) override;
  size_t Write(const void* Buffer, size_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override;
  void SetSize(int64_t NewSize) override;

  const std::string& FileName() const { return FFileName; }
  // Forces written data to the disk; raises EWriteError on failure. Devices, pipes and sockets
  // that keep nothing to force are left as they are.
  void Flush();
  // Whether a write has failed since the file was opened (WriteBuffer raises; Write only returns
  // fewer bytes).
  bool WriteFailedOnce() const { return FWriteError != 0; }

 protected:
  // For TReplaceFileStream: takes a file that is already open (its name and descriptor).
  explicit TFileStream(std::pair<std::string, int> Opened);
  // Closes the file; the result of the system's close (0 when nothing was open), errno set.
  int Close() noexcept;
  int Handle() const { return FHandle; }
  // The name that error messages give (FileName unless set).
  void SetShownName(std::string Name) { FShownName = std::move(Name); }
  [[noreturn]] void WriteFailed() override;
  // Raises EWriteError "What file "NAME". REASON" for the system error Error.
  [[noreturn]] void RaiseWriteError(const char* What, int Error) const;

 private:
  void Opened();
  const std::string& ShownName() const { return FShownName.empty() ? FFileName : FShownName; }

  std::string FFileName;
  std::string FShownName;
  int FHandle = -1;
  bool FSequential = false;  // a pipe or socket: it has no positions of its own
  bool FSocket = false;
  int64_t FCount = 0;   // bytes read and written, the position of a sequential stream
  int FWriteError = 0;  // errno of the first failed write
};

// Writes a new version of a file without risking the old one. Symbolic links are followed to
// their final target. When that target is a regular file, or does not exist, the bytes go to a
// new temporary file beside it (created exclusively, under a fresh random name, with the old
// file's permissions), and Commit flushes it to disk and renames it over the target in one step;
// a stream destroyed without Commit (writing failed, an exception passed) removes the temporary
// and leaves the target as it was. A character device, FIFO or socket is not replaced but opened
// and written in place (a FIFO waits for its reader), and its write errors are raised all the
// same. A folder or block device is refused with EFCreateError.
class VEX4C_EXPORT TReplaceFileStream : public TFileStream {
 public:
  explicit TReplaceFileStream(const std::string& TargetName);
  ~TReplaceFileStream() override;

  const std::string& TargetName() const { return FTargetName; }
  // TargetName, or the final target of the symbolic links it names: the file that gets the bytes.
  const std::string& FinalName() const { return FFinalName; }
  // True when the target is written in place (a device, FIFO or socket).
  bool InPlace() const { return FInPlace; }
  // Raises EWriteError (the target unchanged) when a write failed, or flushing, closing or
  // renaming fails. Writing after Commit raises EWriteError.
  void Commit();
  bool Committed() const { return FCommitted; }

 private:
  struct TOpened;
  static TOpened OpenTarget(const std::string& Target);
  TReplaceFileStream(const std::string& TargetName, TOpened&& Opened);

  std::string FTargetName;
  std::string FFinalName;
  bool FInPlace = false;
  bool FCommitted = false;
  int FSlot = -1;  // of the temporary in the list RemoveTemporaryFiles empties
};

// Writes Bytes as the whole content of FileName through a TReplaceFileStream: a regular file is
// replaced only once every byte is down, so a failure keeps the old file. Raises EWriteError.
VEX4C_EXPORT void ReplaceFileContents(const std::string& FileName, std::span<const uint8_t> Bytes);

// Removes every temporary file of a TReplaceFileStream that is still being written. It is safe
// to call from a signal handler: a program that ends on SIGINT or SIGTERM calls it so that an
// interrupted save leaves nothing behind.
VEX4C_EXPORT void RemoveTemporaryFiles() noexcept;

}  // namespace vex
