// The user guide (docs/guide.md) against the code it describes: its C++ snippets are the compiled
// ones, its chart descriptions are read and drawn, the description format is documented key by key,
// every file it links exists, and every picture is a sample that scripts/guide-pictures writes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "chart/Chart.h"
#include "platform/graphics/Bitmap.h"
#include "tools/ChartDescription.h"
#include "tools/Samples.h"

namespace vex::tool {
namespace {

namespace fs = std::filesystem;

const fs::path Source = VEX_SOURCE_DIR;
const fs::path Docs = Source / "docs";
const fs::path GuidePath = Docs / "guide.md";
const fs::path Images = Docs / "images";
const fs::path Script = Source / "scripts" / "guide-pictures";
// The files whose "guide:" regions are the guide's C++ snippets.
const fs::path SnippetFiles[] = {Source / "tests" / "tools" / "GuideSnippetsTest.cpp",
                                 Source / "tests" / "qt" / "GuideWidgetSnippetTest.cpp"};

std::string ReadFile(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

const std::string& Guide() {
  static const std::string Text = ReadFile(GuidePath);
  return Text;
}

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> Out;
  std::istringstream In(Text);
  for (std::string L; std::getline(In, L);) Out.push_back(L);
  return Out;
}

// A line with its indentation and trailing blanks dropped and inner runs of blanks made one, so
// that a snippet may be indented or aligned differently in the guide and in the test source.
std::string Normal(const std::string& Line) {
  std::string Out;
  for (char C : Line) {
    bool Blank = C == ' ' || C == '\t' || C == '\r';
    if (Blank && (Out.empty() || Out.back() == ' ')) continue;
    Out += Blank ? ' ' : C;
  }
  while (!Out.empty() && Out.back() == ' ') Out.pop_back();
  return Out;
}

std::vector<std::string> NormalLines(const std::string& Text) {
  std::vector<std::string> Out;
  for (const std::string& L : Lines(Text))
    if (std::string N = Normal(L); !N.empty()) Out.push_back(N);
  return Out;
}

struct TBlock {
  std::string Language;
  std::string Text;
  int Line = 0;  // of the opening fence, from 1
};

// The fenced blocks of a Markdown text.
std::vector<TBlock> Blocks(const std::string& Markdown) {
  std::vector<TBlock> Out;
  std::vector<std::string> L = Lines(Markdown);
  for (size_t I = 0; I < L.size(); ++I) {
    if (L[I].rfind("```", 0) != 0) continue;
    TBlock B{L[I].substr(3), "", static_cast<int>(I + 1)};
    for (++I; I < L.size() && L[I].rfind("```", 0) != 0; ++I) B.Text += L[I] + "\n";
    Out.push_back(B);
  }
  return Out;
}

std::vector<TBlock> BlocksOf(const std::string& Language) {
  std::vector<TBlock> Out;
  for (const TBlock& B : Blocks(Guide()))
    if (B.Language == Language) Out.push_back(B);
  return Out;
}

// The "guide: NAME" .. "guide end" regions of the snippet files, by name.
std::vector<std::pair<std::string, std::vector<std::string>>> SnippetRegions() {
  std::vector<std::pair<std::string, std::vector<std::string>>> Out;
  const std::regex Start(R"(^\s*// guide: (\S+)\s*$)"), End(R"(^\s*// guide end\s*$)");
  for (const fs::path& F : SnippetFiles) {
    std::vector<std::string> L = Lines(ReadFile(F));
    for (size_t I = 0; I < L.size(); ++I) {
      std::smatch M;
      if (!std::regex_match(L[I], M, Start)) continue;
      std::pair<std::string, std::vector<std::string>> Region{M[1], {}};
      for (++I; I < L.size() && !std::regex_match(L[I], End); ++I)
        if (std::string N = Normal(L[I]); !N.empty()) Region.second.push_back(N);
      Out.push_back(Region);
    }
  }
  return Out;
}

TEST(Guide, EveryCppSnippetIsARegionOfTheCompiledSnippets) {
  auto Regions = SnippetRegions();
  ASSERT_GE(Regions.size(), 10u) << "the snippet files lost their regions";
  std::vector<TBlock> Cpp = BlocksOf("cpp");
  ASSERT_FALSE(Cpp.empty());
  std::set<std::string> Shown;
  for (const TBlock& B : Cpp) {
    std::vector<std::string> Code = NormalLines(B.Text);
    bool Found = false;
    for (const auto& [Name, Region] : Regions)
      if (Region == Code) {
        Found = true;
        Shown.insert(Name);
      }
    EXPECT_TRUE(Found) << "guide.md:" << B.Line
                       << ": this C++ block is not a \"guide:\" region of the snippet tests; change "
                          "the code there and copy it here";
  }
  for (const auto& [Name, Region] : Regions)
    EXPECT_TRUE(Shown.count(Name)) << "the snippet region '" << Name << "' is not shown in the guide";
}

TEST(Guide, EveryChartDescriptionIsReadAndDrawn) {
  std::vector<TBlock> Descriptions = BlocksOf("vexplot");
  ASSERT_GE(Descriptions.size(), 2u);
  for (const TBlock& B : Descriptions) {
    const std::string Name = "guide.md:" + std::to_string(B.Line);
    try {
      TChartDescription D = ParseChartDescription(B.Text, Name);
      TChart Chart(nullptr);
      Chart.SetBounds(0, 0, 400, 300);
      BuildChart(D, Chart, Name);
      EXPECT_EQ(Chart.SeriesCount(), static_cast<int>(D.Series.size())) << Name;
      EXPECT_GT(Chart.SeriesCount(), 0) << Name;
      EXPECT_EQ(Chart.CreateChartBitmap()->Width(), 400) << Name;
    } catch (const Exception& E) {
      ADD_FAILURE() << E.Message();
    }
  }
}

// The list that follows Prefix in the message of a description that Text makes fail, split at
// ", ": the reader names every key, function and shape it knows when it meets an unknown one.
std::vector<std::string> NamesInError(const std::string& Text, const std::string& Prefix) {
  try {
    ParseChartDescription("vexplot-chart: 1\n" + Text, "probe");
  } catch (const EDescriptionError& E) {
    const std::string& M = E.Message();
    size_t At = M.find(Prefix);
    size_t Close = M.rfind(')');
    if (At == std::string::npos || Close == std::string::npos || Close < At) return {};
    std::vector<std::string> Out;
    std::string List = M.substr(At + Prefix.size(), Close - At - Prefix.size());
    for (size_t From = 0; From <= List.size();) {
      size_t Comma = List.find(", ", From);
      Out.push_back(List.substr(From, Comma == std::string::npos ? std::string::npos : Comma - From));
      if (Comma == std::string::npos) break;
      From = Comma + 2;
    }
    return Out;
  }
  return {};
}

TEST(Guide, TheDescriptionFormatIsDocumentedWhole) {
  std::vector<std::string> Keys = NamesInError("no-such-key: 1\n", "(the keys are ");
  std::vector<std::string> Functions =
      NamesInError("series: line \"A\"\nfunction: no-such-function \"B\"\n", "(the functions are ");
  std::vector<std::string> Shapes =
      NamesInError("series: shape \"A\"\nshape: no-such-shape 0 0 1 1\n", "(the shapes are ");
  ASSERT_GE(Keys.size(), 20u);
  ASSERT_GE(Functions.size(), 7u);
  ASSERT_GE(Shapes.size(), 14u);
  std::set<std::string> KeySet(Keys.begin(), Keys.end());
  KeySet.insert("vexplot-chart");
  for (const std::string& K : KeySet)
    EXPECT_NE(Guide().find("| `" + K + ":` |"), std::string::npos)
        << "the key " << K << ": has no row in the guide";
  for (const TSeriesKind& K : SeriesKinds())
    EXPECT_NE(Guide().find("| `" + std::string(K.Name) + "` |"), std::string::npos)
        << "the series kind " << K.Name << " has no row in the guide";
  for (const std::string& F : Functions)
    EXPECT_NE(Guide().find("`" + F + "`"), std::string::npos) << "the function " << F << " is not named";
  for (const std::string& S : Shapes)
    EXPECT_NE(Guide().find("`" + S + "`"), std::string::npos) << "the shape style " << S << " is not named";

  // And no row documents a key that the reader does not know.
  const std::regex KeyRow(R"(^\| `([a-z0-9-]+):` \|)");
  int Rows = 0;
  for (const std::string& L : Lines(Guide())) {
    std::smatch M;
    if (!std::regex_search(L, M, KeyRow)) continue;
    ++Rows;
    EXPECT_TRUE(KeySet.count(M[1])) << "the guide documents a key the reader does not know: " << M[1];
  }
  EXPECT_EQ(Rows, static_cast<int>(KeySet.size()));
}

// The targets of the Markdown links [text](target) and pictures ![text](target).
std::vector<std::pair<bool, std::string>> Links() {
  std::vector<std::pair<bool, std::string>> Out;  // (is a picture, target)
  // Code blocks hold no links.
  std::string Prose;
  bool InBlock = false;
  for (const std::string& L : Lines(Guide())) {
    if (L.rfind("```", 0) == 0) InBlock = !InBlock;
    if (!InBlock) Prose += L + "\n";
  }
  const std::regex Link(R"((!?)\[[^\]]*\]\(([^)\s]+)\))");
  for (std::sregex_iterator I(Prose.begin(), Prose.end(), Link), E; I != E; ++I)
    Out.emplace_back((*I)[1] == "!", (*I)[2]);
  return Out;
}

// The anchor a heading gets: lower case, spaces to dashes, punctuation dropped.
std::string Anchor(const std::string& Heading) {
  std::string Out;
  for (char C : Heading) {
    if (C == ' ')
      Out += '-';
    else if (std::isalnum(static_cast<unsigned char>(C)) || C == '-' || C == '_')
      Out += static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  }
  return Out;
}

TEST(Guide, EveryLinkedFileAndSectionExists) {
  std::set<std::string> Anchors;
  for (const std::string& L : Lines(Guide()))
    if (L.rfind("#", 0) == 0) Anchors.insert(Anchor(L.substr(L.find(' ') + 1)));
  int Files = 0;
  for (const auto& [Picture, Target] : Links()) {
    if (Target.rfind("http", 0) == 0) continue;
    if (Target.front() == '#') {
      EXPECT_TRUE(Anchors.count(Target.substr(1))) << "no section for the link " << Target;
      continue;
    }
    ++Files;
    EXPECT_TRUE(fs::exists(Docs / Target)) << "the guide links " << Target << ", which does not exist";
  }
  EXPECT_GE(Files, 10);
}

// Width and height from a PNG's header; (0, 0) for anything that is not a PNG.
std::pair<int, int> PngSize(const fs::path& P) {
  std::string H = ReadFile(P).substr(0, 24);
  if (H.size() < 24 || H.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  auto Be32 = [&](size_t At) {
    int V = 0;
    for (size_t K = 0; K < 4; ++K) V = V * 256 + static_cast<unsigned char>(H[At + K]);
    return V;
  };
  return {Be32(16), Be32(20)};
}

// The pictures the guide shows, by sample name.
std::set<std::string> LinkedPictures() {
  std::set<std::string> Out;
  for (const auto& [Picture, Target] : Links()) {
    if (!Picture) continue;
    EXPECT_EQ(Target.rfind("images/", 0), 0u) << Target << " is not in docs/images";
    fs::path P(Target);
    EXPECT_EQ(P.extension(), ".png") << Target;
    Out.insert(P.stem().string());
  }
  return Out;
}

// Runs a command and returns its standard output; Status gets its exit status.
std::string RunCommand(const std::string& Command, int& Status) {
  std::string Out;
  FILE* P = ::popen(Command.c_str(), "r");
  if (!P) {
    Status = -1;
    return Out;
  }
  char Buffer[4096];
  for (size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, P)) > 0;) Out.append(Buffer, N);
  Status = ::pclose(P);
  return Out;
}

std::string Quote(const fs::path& P) {
  return "'" + P.string() + "'";
}

TEST(Guide, EveryPictureIsACommittedSampleThatTheScriptNames) {
  std::set<std::string> Linked = LinkedPictures();
  ASSERT_GE(Linked.size(), 13u) << "a picture for each series type";
  for (const std::string& Name : Linked) {
    EXPECT_NE(FindSample(Name), nullptr) << Name << " is not a sample of vexplot samples";
    EXPECT_NE(PngSize(Images / (Name + ".png")).first, 0) << "docs/images/" << Name << ".png is missing";
  }
  std::set<std::string> Committed;
  for (const fs::directory_entry& E : fs::directory_iterator(Images))
    Committed.insert(E.path().stem().string());
  EXPECT_EQ(Committed, Linked) << "docs/images holds exactly the pictures the guide shows";

  int Status = 0;
  std::vector<std::string> Listed = Lines(RunCommand("bash " + Quote(Script) + " --list", Status));
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(std::set<std::string>(Listed.begin(), Listed.end()), Linked)
      << "scripts/guide-pictures regenerates exactly the pictures the guide shows";
}

TEST(Guide, TheScriptWritesEveryPictureFromTheSamples) {
  const fs::path Out = fs::path(VEX_TEST_OUTPUT_DIR) / "guide-pictures";
  fs::remove_all(Out);
  int Status = 0;
  std::string Printed = RunCommand(
      "bash " + Quote(Script) + " --vexplot " + Quote(VEXPLOT_PATH) + " --out " + Quote(Out) + " 2>&1",
      Status);
  ASSERT_EQ(Status, 0) << Printed;
  for (const std::string& Name : LinkedPictures()) {
    std::pair<int, int> Written = PngSize(Out / (Name + ".png"));
    EXPECT_GT(Written.first, 0) << "the script wrote no " << Name << ".png";
    // A sample drawn at another size than its committed picture: run scripts/guide-pictures.
    EXPECT_EQ(Written, PngSize(Images / (Name + ".png"))) << Name << ".png is stale";
  }

  RunCommand("bash " + Quote(Script) + " --vexplot /nonexistent/vexplot --out " + Quote(Out) + " 2>&1",
             Status);
  EXPECT_NE(Status, 0) << "a tool that cannot run is an error";
}

}  // namespace
}  // namespace vex::tool
