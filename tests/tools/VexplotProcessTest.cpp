// The tool and the set-up script run as a user runs them, in a process of their own: standard
// input as the description, a file-size limit that the tool must report rather than die of, a full
// device, an interrupted save, and install-deps on a machine where it cannot become root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/classes/Stream.h"
#include "support/SpecialFiles.h"
#include "tools/Commands.h"

extern char** environ;

namespace vex::tool {
namespace {

namespace fs = std::filesystem;

struct TRun {
  bool Exited = false;  // false: ended by a signal
  int Status = -1;      // the exit status, or the signal
  std::string Output;   // standard output and error together
};

// Runs Argv[0] with Input on its standard input. Limit (bytes, 0 for none) bounds the files it may
// write, with SIGXFSZ left to its default action, which ends a process at the limit unless the
// process ignores it. Env replaces the environment when not empty; otherwise the process gets
// this one's, with the leak checker of sanitizer builds told not to add its report of suppressed
// leaks to what the tool prints.
TRun RunProcess(const std::vector<std::string>& Argv, const std::string& Input, rlim_t Limit = 0,
                const std::vector<std::string>& Env = {}) {
  std::vector<std::string> Variables = Env;
  if (Variables.empty()) {
    std::string Lsan = "LSAN_OPTIONS=print_suppressions=0";
    for (char** E = environ; *E; ++E) {
      std::string_view V = *E;
      if (V.rfind("LSAN_OPTIONS=", 0) == 0)
        Lsan += ":" + std::string(V.substr(13));
      else
        Variables.emplace_back(V);
    }
    Variables.push_back(Lsan);
  }
  std::vector<char*> Args, Vars;
  for (const std::string& A : Argv) Args.push_back(const_cast<char*>(A.c_str()));
  Args.push_back(nullptr);
  for (const std::string& V : Variables) Vars.push_back(const_cast<char*>(V.c_str()));
  Vars.push_back(nullptr);
  char** Environment = Vars.data();
  int In[2], Out[2];
  if (::pipe2(In, O_CLOEXEC) != 0 || ::pipe2(Out, O_CLOEXEC) != 0) return {};
  pid_t Pid = ::fork();
  if (Pid == 0) {
    // Only what is safe between fork and exec.
    ::dup2(In[0], 0);
    ::dup2(Out[1], 1);
    ::dup2(Out[1], 2);
    struct sigaction Default {};
    Default.sa_handler = SIG_DFL;
    ::sigaction(SIGXFSZ, &Default, nullptr);
    ::sigaction(SIGPIPE, &Default, nullptr);
    if (Limit > 0) {
      rlimit R{Limit, Limit};
      ::setrlimit(RLIMIT_FSIZE, &R);
    }
    ::execve(Args[0], Args.data(), Environment);
    ::_exit(127);
  }
  ::close(In[0]);
  ::close(Out[1]);
  TRun Result;
  // The inputs are small: the pipe takes them whole before the tool reads anything.
  if (!Input.empty()) (void)!::write(In[1], Input.data(), Input.size());
  ::close(In[1]);
  char Buffer[4096];
  ssize_t N;
  while ((N = ::read(Out[0], Buffer, sizeof Buffer)) > 0)
    Result.Output.append(Buffer, static_cast<size_t>(N));
  ::close(Out[0]);
  int Status = 0;
  ::waitpid(Pid, &Status, 0);
  Result.Exited = WIFEXITED(Status);
  Result.Status = Result.Exited ? WEXITSTATUS(Status) : WTERMSIG(Status);
  return Result;
}

std::string FileText(const fs::path& P) {
  std::ifstream F(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), {});
}

const std::string Example = std::string(VEX_SOURCE_DIR) + "/tools/examples/quarterly-sales.vexplot";

class Vexplot : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::path(VEX_TEST_OUTPUT_DIR) / "tools-process" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  std::string In(const std::string& Name) const { return (Dir / Name).string(); }
  std::set<std::string> Names() const {
    std::set<std::string> Out;
    for (const auto& E : fs::directory_iterator(Dir)) Out.insert(E.path().filename().string());
    return Out;
  }
  fs::path Dir;
};

TEST_F(Vexplot, RenderReadsTheDescriptionFromStandardInput) {
  TRun R = RunProcess({VEXPLOT_PATH, "render", "-", "--out", In("sales.png")}, FileText(Example));
  EXPECT_TRUE(R.Exited && R.Status == 0) << R.Output;
  EXPECT_EQ(FileText(In("sales.png")).substr(0, 4), "\x89PNG");

  const std::pair<std::string, std::string> Bad[] = {
      {"", "vexplot: <stdin> is empty; a chart description begins with the line \"vexplot-chart: 1\"\n"},
      {"vexplot-chart: 1\nseries: bar\npoint: 1 x\n", "vexplot: <stdin>:3: y must be a number, found 'x'\n"},
  };
  for (const auto& [Input, Message] : Bad) {
    R = RunProcess({VEXPLOT_PATH, "render", "-", "--out", In("bad.png")}, Input);
    EXPECT_TRUE(R.Exited && R.Status == ExitFailure) << R.Output;
    EXPECT_EQ(R.Output, Message);
  }
  EXPECT_FALSE(fs::exists(In("bad.png")));
}

TEST_F(Vexplot, AWriteOverTheFileSizeLimitIsAnErrorAndLeavesNoTemporary) {
  for (const char* Name : {"sales.svg", "sales.png", "sales.pdf"}) {
    SCOPED_TRACE(Name);
    std::ofstream(In(Name)) << "old";
    TRun R = RunProcess({VEXPLOT_PATH, "render", Example, "--out", In(Name)}, "", 8 * 1024);
    EXPECT_TRUE(R.Exited) << "ended by signal " << R.Status;
    EXPECT_EQ(R.Status, ExitFailure);
    EXPECT_EQ(R.Output, "vexplot: cannot write " + In(Name) + ": File too large\n");
    EXPECT_EQ(FileText(In(Name)), "old");
    EXPECT_EQ(Names(), std::set<std::string>{Name});
    fs::remove(In(Name));
  }
}

TEST_F(Vexplot, AFullDeviceIsAnErrorAndStaysADevice) {
  if (!test::MakeFullDevice(In("full"))) GTEST_SKIP() << "making a device node needs root";
  TRun R = RunProcess({VEXPLOT_PATH, "render", Example, "--out", In("full"), "--format", "png"}, "");
  EXPECT_TRUE(R.Exited && R.Status == ExitFailure) << R.Output;
  EXPECT_EQ(R.Output, "vexplot: cannot write " + In("full") + ": No space left on device\n");
  struct stat St;
  ASSERT_EQ(::lstat(In("full").c_str(), &St), 0);
  EXPECT_TRUE(S_ISCHR(St.st_mode));
  EXPECT_EQ(Names(), std::set<std::string>{"full"});
}

TEST_F(Vexplot, AnInterruptedSaveLeavesNoTemporary) {
  std::ofstream(In("chart.png")) << "old";
  TReplaceFileStream Save(In("chart.png"));
  Save.WriteBuffer("half", 4);
  ASSERT_EQ(Names().size(), 2u);
  for (int Signal : {SIGINT, SIGTERM}) {
    // The tool's handlers in a copy of this process, which the signal then ends as it would the tool.
    pid_t Pid = ::fork();
    if (Pid == 0) {
      InstallSignalHandlers();
      ::raise(Signal);
      ::_exit(0);
    }
    int Status = 0;
    ::waitpid(Pid, &Status, 0);
    EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == Signal) << Status;
  }
  EXPECT_EQ(Names(), std::set<std::string>{"chart.png"});
  EXPECT_EQ(FileText(In("chart.png")), "old");
}

// The box around the pixels of a binary PPM picture (as pdftoppm writes) that are not nearly white:
// left, top, right, bottom (exclusive), and the picture's size.
struct TInk {
  int Left, Top, Right, Bottom, Width, Height;
};
TInk InkOfPpm(const std::string& Bytes) {
  std::istringstream In(Bytes);
  std::string Magic;
  int W = 0, H = 0, Max = 0;
  In >> Magic >> W >> H >> Max;
  In.get();
  TInk Ink{W, H, -1, -1, W, H};
  if (Magic != "P6" || Max != 255) return Ink;
  std::string Pixels(std::istreambuf_iterator<char>(In), {});
  if (W <= 0 || H <= 0 || Pixels.size() < size_t(W) * size_t(H) * 3) return Ink;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const auto* P =
          reinterpret_cast<const unsigned char*>(&Pixels[(size_t(Y) * size_t(W) + size_t(X)) * 3]);
      if (P[0] > 235 && P[1] > 235 && P[2] > 235) continue;
      Ink.Left = std::min(Ink.Left, X);
      Ink.Top = std::min(Ink.Top, Y);
      Ink.Right = std::max(Ink.Right, X + 1);
      Ink.Bottom = std::max(Ink.Bottom, Y + 1);
    }
  return Ink;
}

TEST_F(Vexplot, PrintPutsTheChartInsideTheMarginsOfTheChosenSheet) {
  if (std::system("pdftoppm -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) is missing";
  // A background without white: on the page, all of the printed area is ink.
  const std::string Chart =
      "vexplot-chart: 1\ntitle: Page\ngradient: #D0D8E8 #A0B8E0\nseries: bar \"A\"\npoint: 1 10\npoint: 2 "
      "20\n";
  struct TCase {
    const char* Orientation;
    int L, T, R, B;
  };
  for (TCase C : {TCase{"--portrait", 20, 10, 5, 30}, TCase{"--landscape", 8, 25, 12, 4}}) {
    SCOPED_TRACE(C.Orientation);
    std::string Margins = std::to_string(C.L) + "," + std::to_string(C.T) + "," + std::to_string(C.R) + "," +
                          std::to_string(C.B);
    TRun R = RunProcess(
        {VEXPLOT_PATH, "print", "-", "--pdf", In("page.pdf"), "--margins", Margins, C.Orientation}, Chart);
    ASSERT_TRUE(R.Exited && R.Status == 0) << R.Output;
    EXPECT_EQ(R.Output, In("page.pdf") + "\n");
    std::string Cmd = "pdftoppm -r 40 -singlefile '" + In("page.pdf") + "' '" + In("page") + "'";
    ASSERT_EQ(std::system(Cmd.c_str()), 0);
    TInk Ink = InkOfPpm(FileText(In("page.ppm")));
    ASSERT_GT(Ink.Width, 0);
    EXPECT_EQ(Ink.Width < Ink.Height, std::string(C.Orientation) == "--portrait");
    double W = Ink.Width, H = Ink.Height;
    EXPECT_NEAR(Ink.Left, W * C.L / 100, 2);
    EXPECT_NEAR(Ink.Top, H * C.T / 100, 2);
    EXPECT_NEAR(Ink.Right, W - W * C.R / 100, 2);
    EXPECT_NEAR(Ink.Bottom, H - H * C.B / 100, 2);
  }

  // A PDF that cannot be written whole: the old file stays, and the tool says why.
  std::ofstream(In("kept.pdf")) << "old";
  TRun R = RunProcess({VEXPLOT_PATH, "print", "-", "--pdf", In("kept.pdf")}, Chart, 1024);
  EXPECT_TRUE(R.Exited && R.Status == ExitFailure) << R.Output;
  EXPECT_EQ(R.Output, "vexplot: Cannot write the print file " + In("kept.pdf") + ": File too large\n");
  EXPECT_EQ(FileText(In("kept.pdf")), "old");
}

TEST_F(Vexplot, InstallDepsWithoutRootOrSudoSaysSoInOneLine) {
  // A machine on which no package is installed, the user is not root and there is no sudo.
  fs::path Bin = Dir / "bin";
  fs::create_directories(Bin);
  std::ofstream(Bin / "dpkg-query") << "#!/bin/sh\nexit 1\n";
  std::ofstream(Bin / "id") << "#!/bin/sh\necho 1000\n";
  for (const char* Tool : {"dpkg-query", "id"}) fs::permissions(Bin / Tool, fs::perms::owner_all);
  for (const char* Grep : {"/usr/bin/grep", "/bin/grep"})
    if (fs::exists(Grep) && !fs::exists(Bin / "grep")) fs::create_symlink(Grep, Bin / "grep");
  TRun R = RunProcess({"/bin/bash", std::string(VEX_SOURCE_DIR) + "/scripts/install-deps"}, "", 0,
                      {"PATH=" + Bin.string()});
  EXPECT_TRUE(R.Exited && R.Status == 1) << R.Output;
  EXPECT_EQ(std::count(R.Output.begin(), R.Output.end(), '\n'), 1) << R.Output;
  EXPECT_EQ(R.Output.rfind("install-deps: installing build-essential cmake ", 0), 0u) << R.Output;
  EXPECT_NE(R.Output.find(" needs root; run it as root (sudo is not installed)\n"), std::string::npos)
      << R.Output;
}

}  // namespace
}  // namespace vex::tool
