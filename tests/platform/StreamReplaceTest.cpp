// Writing a new version of a file: regular files are replaced whole or not at all, through a
// temporary of their own; links are written through; devices, FIFOs and sockets are written in
// place and never replaced; every failure names the file and the system's reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "fuzz/StreamTestClasses.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Stream.h"
#include "support/FileSizeLimit.h"
#include "support/SpecialFiles.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

void PutFile(const fs::path& P, const std::string& Text) {
  std::ofstream(P, std::ios::binary) << Text;
}

void Save(const fs::path& P, const std::string& Text) {
  TReplaceFileStream F(P.string());
  F.WriteBuffer(Text.data(), Text.size());
  F.Commit();
}

mode_t TypeOf(const fs::path& P) {
  struct stat St;
  return ::lstat(P.c_str(), &St) == 0 ? St.st_mode & S_IFMT : 0;
}

class StreamReplace : public ::testing::Test {
 protected:
  StreamReplace() {
    Dir = fs::path(VEX_TEST_OUTPUT_DIR) /
          ("replace-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  ~StreamReplace() override { fs::remove_all(Dir); }
  // Every name in the folder and below, to see that no temporary is left.
  std::set<std::string> Names() const {
    std::set<std::string> Out;
    for (const auto& E : fs::recursive_directory_iterator(Dir))
      Out.insert(E.path().lexically_relative(Dir).string());
    return Out;
  }
  fs::path Dir;
};

TEST_F(StreamReplace, LinksAreWrittenThroughToTheirFinalTarget) {
  fs::create_directories(Dir / "pictures");
  PutFile(Dir / "pictures" / "real.png", "old");
  ::chmod((Dir / "pictures" / "real.png").c_str(), 0600);
  // A relative link to a relative link in another folder.
  fs::create_symlink("pictures/real.png", Dir / "inner.png");
  fs::create_symlink("inner.png", Dir / "outer.png");
  {
    TReplaceFileStream F((Dir / "outer.png").string());
    EXPECT_EQ(F.FinalName(), (Dir / "pictures" / "real.png").string());
    EXPECT_FALSE(F.InPlace());
    // The temporary lies beside the final target, so that the rename stays on its file system.
    EXPECT_EQ(fs::path(F.FileName()).parent_path(), Dir / "pictures");
    F.WriteBuffer("new", 3);
    F.Commit();
  }
  EXPECT_EQ(TypeOf(Dir / "outer.png"), S_IFLNK);
  EXPECT_EQ(TypeOf(Dir / "inner.png"), S_IFLNK);
  EXPECT_EQ(FileText(Dir / "pictures" / "real.png"), "new");
  EXPECT_EQ(fs::status(Dir / "pictures" / "real.png").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // A link to nothing yet makes its target.
  fs::create_symlink("pictures/later.png", Dir / "dangling.png");
  Save(Dir / "dangling.png", "made");
  EXPECT_EQ(FileText(Dir / "pictures" / "later.png"), "made");
  EXPECT_EQ(TypeOf(Dir / "dangling.png"), S_IFLNK);
  EXPECT_EQ(Names(), (std::set<std::string>{"pictures", "pictures/real.png", "pictures/later.png",
                                            "inner.png", "outer.png", "dangling.png"}));
  // A loop of links is an error, not a hang.
  fs::create_symlink("loop-b", Dir / "loop-a");
  fs::create_symlink("loop-a", Dir / "loop-b");
  EXPECT_THROW(Save(Dir / "loop-a", "x"), EFCreateError);
}

TEST_F(StreamReplace, TemporariesAreFreshAndKeepTheOldPermissions) {
  const fs::path Target = Dir / "chart.svg";
  PutFile(Target, "old");
  ::chmod(Target.c_str(), 0444);
  // Names a careless writer would take are left alone.
  PutFile(Dir / "chart.svg.tmp", "someone else's");
  fs::create_symlink("chart.svg.tmp", Dir / ".chart.svg.tmp");
  std::string First, Second;
  {
    TReplaceFileStream A(Target.string()), B(Target.string());
    First = A.FileName();
    Second = B.FileName();
    EXPECT_NE(First, Second);
    struct stat St;
    ASSERT_EQ(::stat(First.c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, 0444u);  // the old file's, before any byte is written
    A.WriteBuffer("new", 3);
    A.Commit();
  }
  EXPECT_EQ(FileText(Target), "new");
  EXPECT_EQ(fs::status(Target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(fs::exists(First));
  EXPECT_FALSE(fs::exists(Second));
  EXPECT_EQ(FileText(Dir / "chart.svg.tmp"), "someone else's");
  EXPECT_EQ(TypeOf(Dir / ".chart.svg.tmp"), S_IFLNK);
  // A name near the system's limit still leaves room for the temporary's.
  const fs::path Long = Dir / (std::string(250, 'n') + ".png");
  Save(Long, "long");
  EXPECT_EQ(FileText(Long), "long");
}

TEST_F(StreamReplace, AFailedWriteNamesTheFileAndTheReasonAndKeepsTheOldFile) {
  const fs::path Target = Dir / "chart.vex";
  PutFile(Target, "old contents");
  const std::string Big(4096, 'x');
  {
    test::TFileSizeLimit Limit(100);
    TReplaceFileStream F(Target.string());
    try {
      F.WriteBuffer(Big.data(), Big.size());
      ADD_FAILURE() << "wrote past the limit";
    } catch (const EWriteError& E) {
      EXPECT_EQ(E.Message(), "Cannot write file \"" + Target.string() + "\". File too large");
      EXPECT_EQ(E.FileName(), Target.string());
      EXPECT_EQ(E.Reason(), "File too large");
    }
    // A failed write the caller did not check still stops the commit.
    EXPECT_LT(F.Write(Big.data(), Big.size()), Big.size());
    EXPECT_THROW(F.Commit(), EWriteError);
  }
  EXPECT_EQ(FileText(Target), "old contents");
  EXPECT_EQ(Names(), std::set<std::string>{"chart.vex"});

  // Places that cannot take the file say why.
  struct TCase {
    fs::path Path;
    const char* Reason;
  };
  fs::create_directories(Dir / "folder");
  const TCase Cases[] = {{Dir / "missing" / "x.png", "No such file or directory"},
                         {Target / "x.png", "Not a directory"},
                         {Dir / "folder", "Is a directory"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Path.string());
    try {
      Save(C.Path, "x");
      ADD_FAILURE() << "saved";
    } catch (const EFCreateError& E) {
      EXPECT_EQ(E.Reason(), C.Reason);
      EXPECT_NE(E.Message().find(C.Reason), std::string::npos) << E.Message();
    }
  }
}

TEST_F(StreamReplace, FifosAndSocketsAreWrittenInPlace) {
  RegisterStreamTestClasses();
  TStreamWidget W(nullptr);
  W.SetName("Form1");
  W.SetCount(42);
  TMemoryStream Expected;
  WriteComponent(Expected, W);
  {
    // The component writer asks the stream's position, which a FIFO answers by counting.
    test::TFifoReader Reader((Dir / "fifo").string());
    WriteComponentFile((Dir / "fifo").string(), W);
    EXPECT_EQ(Reader.Received(), Expected.ToString());
  }
  EXPECT_EQ(TypeOf(Dir / "fifo"), S_IFIFO);
  {
    test::TSocketReader Reader((Dir / "socket").string());
    TReplaceFileStream F((Dir / "socket").string());
    EXPECT_TRUE(F.InPlace());
    F.WriteBuffer("over the socket", 15);
    EXPECT_THROW(F.SetPosition(0), EStreamError);
    F.Commit();
    EXPECT_EQ(Reader.Received(), "over the socket");
  }
  EXPECT_EQ(TypeOf(Dir / "socket"), S_IFSOCK);
  EXPECT_EQ(Names(), (std::set<std::string>{"fifo", "socket"}));
}

TEST_F(StreamReplace, AFullDeviceReportsTheErrorAndStaysADevice) {
  const fs::path Device = Dir / "full";
  if (!test::MakeFullDevice(Device.string())) GTEST_SKIP() << "making a device node needs root";
  fs::create_symlink("full", Dir / "link-to-full");
  for (const fs::path& P : {Device, Dir / "link-to-full"}) {
    SCOPED_TRACE(P.string());
    try {
      Save(P, "a picture");
      ADD_FAILURE() << "wrote into a full device";
    } catch (const EWriteError& E) {
      EXPECT_EQ(E.Message(), "Cannot write file \"" + Device.string() + "\". No space left on device");
    }
  }
  EXPECT_EQ(TypeOf(Device), S_IFCHR);
  EXPECT_EQ(Names(), (std::set<std::string>{"full", "link-to-full"}));
}

TEST_F(StreamReplace, PendingTemporariesCanBeRemovedAtOnce) {
  // What a program's signal handler does when it is interrupted in the middle of a save.
  const fs::path Target = Dir / "chart.png";
  PutFile(Target, "old");
  TReplaceFileStream F(Target.string());
  F.WriteBuffer("half", 4);
  ASSERT_TRUE(fs::exists(F.FileName()));
  RemoveTemporaryFiles();
  EXPECT_EQ(Names(), std::set<std::string>{"chart.png"});
  // Committed ones are no longer on the list.
  Save(Dir / "done.png", "done");
  RemoveTemporaryFiles();
  EXPECT_EQ(FileText(Dir / "done.png"), "done");
  EXPECT_EQ(FileText(Target), "old");
}

}  // namespace
}  // namespace vex
