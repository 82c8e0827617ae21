// Byte streams: memory and file streams, exact reads and writes, little-endian values, replacing a
// file safely, and component streams written to and read from files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/StreamTestClasses.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Stream.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

void PutFile(const fs::path& P, const std::string& Text) {
  std::ofstream Out(P, std::ios::binary);
  Out << Text;
}

// A fresh folder per test, removed afterwards.
class StreamFiles : public ::testing::Test {
 protected:
  StreamFiles() {
    Dir = fs::path(VEX_TEST_OUTPUT_DIR) /
          ("stream-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  ~StreamFiles() override { fs::remove_all(Dir); }
  // The files in the folder, to see that no temporary is left.
  size_t FileCount() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()));
  }

  fs::path Dir;
};

TEST(StreamMemory, ReadsWritesSeeksAndGrows) {
  TMemoryStream S;
  S.WriteBuffer("abcdef", 6);
  EXPECT_EQ(S.Size(), 6);
  EXPECT_EQ(S.Position(), 6);
  S.SetPosition(2);
  S.WriteBuffer("XY", 2);
  EXPECT_EQ(S.ToString(), "abXYef");
  // Writing past the end fills the gap with zeros.
  S.Seek(2, soEnd);
  S.WriteBuffer("z", 1);
  EXPECT_EQ(S.ToString(), std::string("abXYef\0\0z", 9));
  char Buf[4] = {};
  S.SetPosition(7);
  EXPECT_EQ(S.Read(Buf, 4), 2u);  // a plain Read may return fewer
  EXPECT_EQ(S.Remaining(), 0);
  S.SetPosition(100);
  EXPECT_EQ(S.Read(Buf, 1), 0u);
  EXPECT_EQ(S.Remaining(), 0);
  S.SetSize(3);
  EXPECT_EQ(S.Position(), 3);
  EXPECT_EQ(S.ToString(), "abX");
  EXPECT_THROW(S.Seek(-4, soCurrent), EStreamError);
  EXPECT_THROW(S.Seek(INT64_MAX, soEnd), EStreamError);
  EXPECT_EQ(S.Position(), 3);
}

TEST(StreamMemory, ExactReadsRaiseAtTheEndAndValuesAreLittleEndian) {
  TMemoryStream S;
  S.WriteUInt8(0x01);
  S.WriteUInt16(0x0302);
  S.WriteUInt32(0x07060504);
  S.WriteUInt64(0x0F0E0D0C0B0A0908);
  S.WriteInt32(-2);
  S.WriteDouble(1.0);
  EXPECT_EQ(S.ToString().substr(0, 15),
            std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 15));
  EXPECT_EQ(S.ToString().substr(15), std::string("\xFE\xFF\xFF\xFF\x00\x00\x00\x00\x00\x00\xF0\x3F", 12));
  S.SetPosition(0);
  EXPECT_EQ(S.ReadUInt8(), 0x01);
  EXPECT_EQ(S.ReadUInt16(), 0x0302);
  EXPECT_EQ(S.ReadUInt32(), 0x07060504u);
  EXPECT_EQ(S.ReadUInt64(), 0x0F0E0D0C0B0A0908u);
  EXPECT_EQ(S.ReadInt32(), -2);
  EXPECT_EQ(S.ReadDouble(), 1.0);
  // A short read is an error, not a partial value.
  S.SetPosition(S.Size() - 3);
  try {
    S.ReadUInt32();
    ADD_FAILURE() << "read";
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), "Stream read error");
  }
}

TEST(StreamMemory, CopiesBetweenStreams) {
  TMemoryStream A(std::string_view("0123456789"));
  A.SetPosition(3);
  TMemoryStream B;
  EXPECT_EQ(B.CopyFrom(A, 4), 4);
  EXPECT_EQ(B.ToString(), "3456");
  EXPECT_EQ(B.CopyFrom(A, 0), 3);  // 0: all that remains
  EXPECT_EQ(B.ToString(), "3456789");
  EXPECT_THROW(B.CopyFrom(A, 1), EReadError);
}

TEST_F(StreamFiles, FileStreamsReadWriteAndReportTheFileAndReason) {
  const fs::path P = Dir / "data.bin";
  {
    TFileStream F(P.string(), fmCreate);
    F.WriteUInt32(0x11223344);
    F.WriteBuffer("tail", 4);
    EXPECT_EQ(F.Size(), 8);
    F.SetPosition(4);
    char Buf[4];
    F.ReadBuffer(Buf, 4);
    EXPECT_EQ(std::string(Buf, 4), "tail");
    F.SetSize(6);
    EXPECT_EQ(F.Position(), 6);
  }
  EXPECT_EQ(FileText(P), std::string("\x44\x33\x22\x11ta", 6));
  {
    TFileStream F(P.string(), fmOpenRead);
    EXPECT_EQ(F.ReadUInt32(), 0x11223344u);
    EXPECT_THROW(F.ReadUInt32(), EReadError);
    EXPECT_THROW(F.WriteBuffer("x", 1), EWriteError);  // opened for reading
  }
  try {
    TFileStream F((Dir / "missing.bin").string(), fmOpenRead);
    ADD_FAILURE() << "opened";
  } catch (const EFOpenError& E) {
    EXPECT_NE(E.Message().find("missing.bin\". No such file or directory"), std::string::npos) << E.Message();
  }
  EXPECT_THROW(TFileStream((Dir / "no" / "such.bin").string(), fmCreate), EFCreateError);
}

TEST_F(StreamFiles, AReplacementChangesTheTargetOnlyWhenCommitted) {
  const fs::path P = Dir / "chart.vex";
  PutFile(P, "old contents");
  ::chmod(P.c_str(), 0640);
  {
    // Abandoned (as when writing raises): the old file stays and no temporary is left.
    TReplaceFileStream F(P.string());
    F.WriteBuffer("new", 3);
    EXPECT_EQ(FileText(P), "old contents");
    EXPECT_EQ(FileCount(), 2u);
  }
  EXPECT_EQ(FileText(P), "old contents");
  EXPECT_EQ(FileCount(), 1u);
  {
    TReplaceFileStream F(P.string());
    F.WriteBuffer("new", 3);
    F.Commit();
    EXPECT_TRUE(F.Committed());
    EXPECT_THROW(F.WriteBuffer("more", 4), EWriteError);
  }
  EXPECT_EQ(FileText(P), "new");
  EXPECT_EQ(FileCount(), 1u);
  struct stat St;
  ASSERT_EQ(::stat(P.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0640u);  // the replaced file's permissions
  // A new file needs no predecessor; a folder that does not exist is an error.
  TMemoryStream M(std::string_view("fresh"));
  M.SaveToFile((Dir / "fresh.bin").string());
  EXPECT_EQ(FileText(Dir / "fresh.bin"), "fresh");
  EXPECT_THROW(TReplaceFileStream((Dir / "no" / "x.bin").string()), EFCreateError);
}

TEST_F(StreamFiles, ComponentFilesRoundTripAndAFailedSaveKeepsTheOldFile) {
  RegisterStreamTestClasses();
  const fs::path P = Dir / "form.bin";
  TStreamWidget W(nullptr);
  W.SetName("Form1");
  W.SetCount(42);
  WriteComponentFile(P.string(), W);
  std::unique_ptr<TComponent> Copy(ReadComponentFile(P.string()));
  EXPECT_EQ(static_cast<TStreamWidget*>(Copy.get())->Count(), 42);
  const std::string Saved = FileText(P);

  // A value that cannot be written stops the save before the target is touched.
  W.SetCaption("bad \xFF");
  EXPECT_THROW(WriteComponentFile(P.string(), W), EWriteError);
  EXPECT_EQ(FileText(P), Saved);
  EXPECT_EQ(FileCount(), 1u);

  // A file cut short is a read error, and the file is closed again.
  PutFile(P, Saved.substr(0, Saved.size() - 1));
  EXPECT_THROW(ReadComponentFile(P.string()), EReadError);
  EXPECT_THROW(ReadComponentFile((Dir / "none.bin").string()), EFOpenError);
}

}  // namespace
}  // namespace vex
