// Byte streams: the abstract TStream with exact-count reads and writes and little-endian helpers,
// a growable memory stream, a file stream, and a file stream that replaces its target only when
// the new contents are complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace vex {

// Base of the stream errors: a stream that cannot be positioned, read or written as asked.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

// A file that cannot be opened, or created.
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

// Reading failed: the stream ended early, or what it holds is not what the reader expects.
// Position is the offset in the stream where the fault was found, or -1 when it is not known;
// the component reader's messages end with " at position N".
class EReadError : public EStreamError {
 public:
  explicit EReadError(std::string Message, int64_t Position = -1)
      : EStreamError(std::move(Message)), FPosition(Position) {}
  int64_t Position() const { return FPosition; }

 private:
  int64_t FPosition;
};

class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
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
  // "Stream write error".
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
};

// A stream in memory that grows as it is written.
class TMemoryStream : public TStream {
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
// the system's reason. The file is closed when the stream is destroyed.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& FileName, TFileMode Mode);
  ~TFileStream() override;

  size_t Read(void* Buffer, size_t Count) override;
  size_t Write(const void* Buffer, size_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override;
  void SetSize(int64_t NewSize) override;

  const std::string& FileName() const { return FFileName; }
  // Forces written data to the disk; raises EWriteError on failure.
  void Flush();

 protected:
  // For TReplaceFileStream: takes a file that is already open (its name and descriptor).
  explicit TFileStream(std::pair<std::string, int> Opened);
  // Closes the file; the result of the system's close (0 when nothing was open).
  int Close() noexcept;
  int Handle() const { return FHandle; }

 private:
  std::string FFileName;
  int FHandle = -1;
};

// Writes a new version of a file without risking the old one: the bytes go to a temporary file
// beside the target, and Commit flushes it to disk and renames it over the target in one step. A
// stream destroyed without Commit (writing failed, an exception passed) removes the temporary and
// leaves the target as it was. The new file gets the permissions of the one it replaces.
class TReplaceFileStream : public TFileStream {
 public:
  explicit TReplaceFileStream(const std::string& TargetName);
  ~TReplaceFileStream() override;

  const std::string& TargetName() const { return FTargetName; }
  // Raises EWriteError (the target unchanged) when flushing or renaming fails. Writing after
  // Commit raises EWriteError.
  void Commit();
  bool Committed() const { return FCommitted; }

 private:
  std::string FTargetName;
  bool FCommitted = false;
};

}  // namespace vex
