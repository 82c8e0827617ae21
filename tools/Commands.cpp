/*
 * Runs one vexplot command: RunVexplot picks the handler by the first argument, and the handler's
 * result becomes the exit code. A handler answers a help request first, splits its arguments with
 * ParseArgs, checks the options, and then leaves drawing, printing or conversion to the other
 * modules. Paths of written files go to stdout, errors and warnings to stderr. An EUsageError
 * thrown in a handler ends in RunVexplot as ExitUsage with a hint, other exceptions as
 * ExitFailure. InstallSignalHandlers is a separate entry point that sets up signal handling for
 * the whole process.
 */
#include "tools/Commands.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editors/ChartPreview.h"
#include "panel/VexVersion.h"
#include "platform/classes/Stream.h"
#include "platform/printers/Printers.h"
#include "tools/ChartDescription.h"
#include "tools/ChartFiles.h"
#include "tools/DemoWindow.h"
#include "tools/Output.h"
#include "tools/Samples.h"
#include "tools/Screenshots.h"

namespace vex::tool {

namespace {

// A command line the tool cannot take.
class EUsageError : public EToolError {
 public:
  using EToolError::EToolError;
};

// Applies to chart descriptions: in render when --size is absent, in print always. RenderHelp and
// PrintHelp spell out 800x500, so a change here has to be made there too.
constexpr TSize DefaultRenderSize{800, 500};
constexpr int MinSide = 16, MaxSide = 8192;  // pixels of a rendered chart
// Pixels of a rendered picture, scale included: a bitmap of that many takes 256 MiB.
constexpr long long MaxPixels = 64LL * 1024 * 1024;

const char* const MainHelp =
    "usage: vexplot COMMAND [OPTIONS]\n"
    "\n"
    "commands:\n"
    "  samples --out DIR [--format F] [--scale 1|2]   write the sample gallery into DIR\n"
    "  samples --list                                  list the samples\n"
    "  render FILE --out OUT [--size WxH] [--format F] [--scale 1|2] [--theme T]\n"
    "                                                  draw a chart description or chart file into OUT\n"
    "                                                  (FILE - reads it from standard input)\n"
    "  print FILE --pdf OUT [--margins L,T,R,B] [--portrait|--landscape]\n"
    "                                                  print a chart onto a page of the PDF OUT\n"
    "  convert IN OUT [--to binary|text]               convert a chart file between its two forms\n"
    "  demo [FILE]                                     open the demo window (needs a display)\n"
    "  screenshots --out DIR                           write a picture of every dialog into DIR\n"
    "\n"
    "  vexplot COMMAND --help    more about a command (render --help: the description format)\n"
    "  vexplot --version         the library's name and version\n"
    "\n"
    "formats F: png (default), svg, pdf, emf, wmf, bmp; --scale 2 doubles the pixels of png and bmp.\n";

const char* const SamplesHelp =
    "usage: vexplot samples --out DIR [--format F] [--scale 1|2]\n"
    "       vexplot samples --list\n"
    "\n"
    "Writes every sample of the gallery into DIR (created when missing), one file per sample named\n"
    "after it, and prints the path of each file written. F is png (default), svg, pdf, emf, wmf or\n"
    "bmp; --scale 2 draws png and bmp pictures at twice the pixels, for high-resolution screens.\n"
    "--list prints the samples' names and what each shows.\n";

// The default size, side limits and pixel limit repeat DefaultRenderSize, MinSide, MaxSide and
// MaxPixels as plain text and have to be kept in step with them.
const char* const RenderHelp =
    "usage: vexplot render FILE --out OUT [--size WxH] [--format F] [--scale 1|2] [--theme T]\n"
    "\n"
    "Draws the chart described in FILE (- for standard input) into OUT, WxH pixels (default 800x500,\n"
    "each side 16 to 8192, at most 64 million pixels with the scale).\n"
    "--theme T draws it in the theme T, classic or modern, in place of the one FILE names (the\n"
    "description's own keys still win over what the theme sets; a chart file takes the whole theme).\n"
    "The format is F, or else the one OUT's extension names (png, svg, pdf, emf, wmf, bmp).\n"
    "An existing OUT is replaced only by a complete picture; a device or FIFO is written into.\n"
    "FILE is a chart file (.vex in either form, as saved by the library, vexplot samples or vexplot\n"
    "convert; drawn at its saved size unless --size is given) or a chart description, a text of\n"
    "'key: value' lines:\n"
    "\n"
    "  vexplot-chart: 1            the first line that is not blank or a comment (#)\n"
    "  theme: modern               classic (the default) or modern: white, flat, a light grid,\n"
    "                              a colour-blind-safe palette, smooth lines\n"
    "  title: Quarterly sales      a line of the title, each time it is given (foot: the same below)\n"
    "  view3d: no                  yes or no (default no)\n"
    "  legend: right               left, right, top, bottom or none\n"
    "  gradient: white #C8D8F0     background gradient from top to bottom, or none\n"
    "  background: #FCFCF8         colour inside the axes\n"
    "  x-title: Quarter            captions of the bottom and left axes (y-title: the same)\n"
    "  y-log: no                   a logarithmic left axis; every value must be above 0\n"
    "  y-range: 0 80               a fixed range of the left axis\n"
    "  series: bar \"North\"         a series: bar, horiz-bar, line, stairs, point, area, pie,\n"
    "                              fast-line, gantt, arrow, bubble, shape, wind-rose (point: angle\n"
    "                              radius), clock (horiz-bar: x is the bar's length, y its row)\n"
    "  color: #4670BE              the series' colour (#RRGGBB or a name: red, navy, silver, ...)\n"
    "  circled: no                 pie, wind-rose, clock: round (default for pie and wind-rose) or\n"
    "                              stretched to the chart's proportions\n"
    "  point: 1 42 \"Q1\"            x, y and an optional label; x may be a date 2026-03-01[T12:30]\n"
    "  sample-values: 20           that many generated points, the same on every run\n"
    "  function: average 5 \"A\"     the series is computed from the series titled A (and any\n"
    "                              more titles): add, subtract, multiply, divide, high, low or\n"
    "                              average, with an optional period (points per group, 0 = all)\n"
    "  task: START END ROW \"A\"     gantt: a task (dates or numbers); link: 1 2 joins task 1 to 2\n"
    "  arrow: X0 Y0 X1 Y1 \"a\"      arrow: from (X0, Y0) to (X1, Y1)\n"
    "  bubble: X Y RADIUS \"b\"      bubble: its radius in y units\n"
    "  shape: circle X0 Y0 X1 Y1   shape: a style and two corners; text: one line of its text\n"
    "  time: 10:09:35              clock: the time shown (HH:MM[:SS]), or now\n"
    "\n"
    "Quoted values take \\\" and \\\\; unquoted ones run to the end of the line. Numbers are finite\n"
    "decimals. Mistakes are reported with their line number.\n";

const char* const ConvertHelp =
    "usage: vexplot convert IN OUT [--to binary|text]\n"
    "\n"
    "Reads the chart file IN (.vex, either form) and writes the same chart to OUT in the form --to\n"
    "names; without --to, OUT takes the form IN does not have. The binary form is compact; the text\n"
    "form is the chart's settings as readable text and one line per point, for review and diffs.\n"
    "Both hold every value exactly. A file with anything that would not survive the conversion (a\n"
    "property or series the library cannot read) is refused. An existing OUT is replaced only by a\n"
    "complete file. Prints OUT and the form written.\n";

const char* const DemoHelp =
    "usage: vexplot demo [FILE]\n"
    "\n"
    "Opens a window with the chart samples (and the chart described in FILE, shown first). The\n"
    "chart follows the window's size; the tool bar switches the 3D view and the legend; the status\n"
    "bar tells what lies under the mouse. It needs a display: without one, run it under a virtual\n"
    "one, for example: xvfb-run -a vexplot demo\n";

const char* const PrintHelp =
    "usage: vexplot print FILE --pdf OUT [--margins L,T,R,B] [--portrait|--landscape]\n"
    "\n"
    "Prints the chart of FILE onto one page of the PDF printer, writing the PDF OUT, just as the\n"
    "Print button of the print preview prints it. FILE is a sample's name (vexplot samples --list),\n"
    "a chart file (.vex) or a chart description (see vexplot render --help; drawn at 800x500 on\n"
    "screen, which sets the proportions of text and lines on the page).\n"
    "--margins gives the empty border of the page in percent of its width (L, R) and height (T, B),\n"
    "each a whole number from 0, with L + R and T + B at most 99; without it the chart's own page\n"
    "margins apply (15 on every side unless a chart file saved others). The page is landscape, as\n"
    "the preview opens it, unless --portrait is given. An existing OUT is replaced only by a\n"
    "complete PDF.\n";

// Options of a command: "--name value", "--name=value" or a flag; everything else is positional.
struct TArgs {
  // Keys keep their dashes, as in "--out". A stored value is never empty, since ParseArgs refuses
  // empty ones.
  std::map<std::string, std::string> Values;
  std::set<std::string> Flags;
  std::vector<std::string> Positional;
  bool Has(const std::string& Name) const { return Values.count(Name) > 0; }
};

// Sorts the arguments in one pass from left to right; options and positional arguments may be
// mixed. The two sets name the options the command takes, dashes included, and an option in
// neither is refused. Command appears only in messages. Throws EUsageError at the first fault.
TArgs ParseArgs(const std::vector<std::string>& Args, const std::string& Command,
                const std::set<std::string>& ValueOptions, const std::set<std::string>& FlagOptions) {
  TArgs Out;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    // A lone "-" is shorter than two characters and so counts as positional: it is the name for
    // standard input.
    if (A.size() < 2 || A[0] != '-') {
      Out.Positional.push_back(A);
      continue;
    }
    std::string Name = A, Value;
    bool Inline = false;
    // Splits at the first '=' only, so --out=a=b.png gives the name --out and the value a=b.png.
    if (size_t Eq = A.find('='); Eq != std::string::npos) {
      Name = A.substr(0, Eq);
      Value = A.substr(Eq + 1);
      Inline = true;
    }
    if (FlagOptions.count(Name)) {
      if (Inline) throw EUsageError(Name + " takes no value");
      Out.Flags.insert(Name);
      continue;
    }
    if (!ValueOptions.count(Name)) throw EUsageError("unknown option " + Name + " for " + Command);
    if (!Inline) {
      if (I + 1 >= Args.size()) throw EUsageError(Name + " needs a value");
      Value = Args[++I];
    }
    if (Value.empty()) throw EUsageError(Name + " needs a value");
    if (Out.Has(Name)) throw EUsageError(Name + " is given twice");
    Out.Values[Name] = Value;
  }
  return Out;
}

// Compares text instead of parsing a number, so 02 or 2.0 is refused. Without the option the scale
// is 1.
int ParseScale(const TArgs& A) {
  if (!A.Has("--scale")) return 1;
  const std::string& S = A.Values.at("--scale");
  if (S == "1") return 1;
  if (S == "2") return 2;
  throw EUsageError("--scale is 1 or 2, not '" + S + "'");
}

// An empty result means --format was not given, which lets samples fall back to PNG and render to
// the output's extension. An unknown name throws and does not fall back.
std::optional<TOutputFormat> ParseFormat(const TArgs& A) {
  if (!A.Has("--format")) return std::nullopt;
  const std::string& F = A.Values.at("--format");
  auto Format = FormatFromName(F);
  if (!Format) throw EUsageError("unknown format '" + F + "' (the formats are " + FormatList() + ")");
  return Format;
}

// Splits at the first 'x'; each part has to be a whole number within the limits. "800x500" gives
// 800 and 500, "800x" fails on the empty part, and "800x500x2" fails because its second part is
// "500x2".
TSize ParseSize(const std::string& Text) {
  auto Bad = [&] {
    return EUsageError("--size is WIDTHxHEIGHT in pixels, each from " + std::to_string(MinSide) + " to " +
                       std::to_string(MaxSide) + ", not '" + Text + "'");
  };
  size_t X = Text.find('x');
  if (X == std::string::npos) throw Bad();
  auto Side = [&](std::string_view S) {
    long long V = 0;
    // from_chars stops at the first character it cannot use, so Ptr short of the end means
    // trailing text. It takes no leading blanks and no '+', and reports a number too large for V
    // through Ec.
    auto [Ptr, Ec] = std::from_chars(S.data(), S.data() + S.size(), V);
    if (S.empty() || Ec != std::errc() || Ptr != S.data() + S.size() || V < MinSide || V > MaxSide)
      throw Bad();
    return static_cast<int>(V);
  };
  std::string_view T = Text;
  return {Side(T.substr(0, X)), Side(T.substr(X + 1))};
}

// Runs before ParseArgs in each command, so help is shown even beside options that would be
// refused, and also when --help stands where an option's value belongs.
bool WantsHelp(const std::vector<std::string>& Args) {
  for (const std::string& A : Args)
    if (A == "--help" || A == "-h") return true;
  return false;
}

// ---- samples ----

int Samples(const std::vector<std::string>& Args) {
  if (WantsHelp(Args)) {
    std::fputs(SamplesHelp, stdout);
    return 0;
  }
  TArgs A = ParseArgs(Args, "samples", {"--out", "--format", "--scale"}, {"--list"});
  if (!A.Positional.empty())
    throw EUsageError("samples takes no file names, found '" + A.Positional[0] + "'");
  if (A.Flags.count("--list")) {
    // The tool:: is needed: inside this unnamed namespace plain Samples names the command
    // function, which hides the gallery's list.
    for (const TSample& S : tool::Samples())
      std::printf("%-22s %s\n", std::string(S.Name).c_str(), std::string(S.Description).c_str());
    return 0;
  }
  if (!A.Has("--out")) throw EUsageError("samples needs --out DIR, the folder to write into");
  TOutputFormat Format = ParseFormat(A).value_or(ofPNG);
  int Scale = ParseScale(A);
  if (Scale != 1 && !IsRasterFormat(Format))
    throw EUsageError(std::string("--scale 2 applies to png and bmp; ") + FormatName(Format) +
                      " pictures scale by themselves");
  const std::string& Dir = A.Values.at("--out");
  PrepareOutputFolder(Dir);
  for (const TSample& S : tool::Samples()) {
    std::string Path = WriteSample(S, Dir, Format, Scale);
    std::printf("%s\n", Path.c_str());
    // Chart samples also get a .vex file beside the picture, whatever --format is. Picture samples
    // return an empty path and print no second line.
    if (std::string File = WriteSampleChartFile(S, Dir); !File.empty()) std::printf("%s\n", File.c_str());
    std::fflush(stdout);
  }
  return 0;
}

// ---- render ----

// A chart file keeps the size it was saved with, unless --size gives another; a saved size beyond
// what --size may ask for is refused, since the file, not the user, chose it.
void RenderChartFile(const std::string& In, TChart& Chart, const TSize* Size, int Scale) {
  LoadToolChartFile(In, Chart);
  if (Size) {
    Chart.SetBounds(0, 0, Size->cx, Size->cy);
    return;
  }
  const long long W = Chart.Width(), H = Chart.Height();
  // 8192x8192 is 67,108,864 pixels, exactly MaxPixels, and passes at scale 1; at scale 2 it is
  // four times that and is refused. Unlike the pixel check in Render, this one does not depend on
  // the output format.
  if (W > MaxSide || H > MaxSide || W * H * Scale * Scale > MaxPixels)
    throw EToolError(In + " is saved at " + std::to_string(W) + "x" + std::to_string(H) +
                     " pixels, more than a picture may have; give --size");
}

// Settles size, format, scale and theme from the options, then loads the chart in one of two ways
// and writes it. With this order a mistake on the command line is reported before the input is
// read, and a fault in the input before the output file is checked.
int Render(const std::vector<std::string>& Args) {
  if (WantsHelp(Args)) {
    std::fputs(RenderHelp, stdout);
    return 0;
  }
  TArgs A = ParseArgs(Args, "render", {"--out", "--format", "--scale", "--size", "--theme"}, {});
  if (A.Positional.empty())
    throw EUsageError("render needs the chart description to draw: vexplot render FILE --out OUT");
  if (A.Positional.size() > 1)
    throw EUsageError("render draws one description; found '" + A.Positional[1] + "' too");
  if (!A.Has("--out")) throw EUsageError("render needs --out OUT, the picture to write");
  const std::string& In = A.Positional[0];
  const std::string& Out = A.Values.at("--out");
  // For a chart file without --size this default does not reach the chart: RenderChartFile gets a
  // null pointer and keeps the saved size.
  TSize Size = A.Has("--size") ? ParseSize(A.Values.at("--size")) : DefaultRenderSize;
  std::optional<TOutputFormat> Given = ParseFormat(A), Named = FormatFromPath(Out);
  if (Given && Named && *Given != *Named)
    throw EUsageError("--out " + Out + " names a " + FormatName(*Named) + " file, but --format is " +
                      FormatName(*Given));
  if (!Given && !Named)
    throw EUsageError("cannot tell the format of " + Out + ": give --format or an extension (" +
                      FormatList() + ")");
  TOutputFormat Format = Given ? *Given : *Named;
  int Scale = ParseScale(A);
  if (Scale != 1 && !IsRasterFormat(Format))
    throw EUsageError(std::string("--scale 2 applies to png and bmp; ") + FormatName(Format) +
                      " pictures scale by themselves");

  // The scale counts once per side: 4096x4096 at scale 2 is 67,108,864 pixels and just fits, while
  // 5000x5000 at scale 2 is 100 million and is refused. Vector formats are not held to this limit.
  long long Pixels = 1LL * Size.cx * Size.cy * Scale * Scale;
  if (IsRasterFormat(Format) && Pixels > MaxPixels)
    throw EUsageError("a " + std::to_string(Size.cx * Scale) + "x" + std::to_string(Size.cy * Scale) +
                      " picture is more than " + std::to_string(MaxPixels / (1024 * 1024)) +
                      " million pixels; choose a smaller --size or --scale");

  std::optional<TChartTheme> Theme;
  if (A.Has("--theme")) {
    Theme = FindChartTheme(A.Values.at("--theme"));
    if (!Theme) throw EUsageError("--theme is classic or modern, not '" + A.Values.at("--theme") + "'");
  }

  TChart Chart{nullptr};
  // Standard input is not probed, because IsChartFile opens its argument as a path; it is read as
  // a description. A file that cannot be opened also takes the description branch, where
  // LoadChartDescription reports it.
  if (In != StandardInputName && IsChartFile(In)) {
    RenderChartFile(In, Chart, A.Has("--size") ? &Size : nullptr, Scale);
    CheckOutputFile(Out);
    if (Theme) ApplyChartTheme(Chart, *Theme);
  } else {
    TChartDescription D = LoadChartDescription(In);
    // Replaced inside the description, not applied afterwards: BuildChart sets the theme first and
    // the other keys over it, so a background: line still wins.
    if (Theme) D.Theme = Theme;
    CheckOutputFile(Out);
    Chart.SetBounds(0, 0, Size.cx, Size.cy);
    BuildChart(D, Chart, In == StandardInputName ? "<stdin>" : In);
  }
  WriteChart(Chart, Out, Format, Scale);
  std::printf("%s\n", Out.c_str());
  return 0;
}

// ---- print ----

// "L,T,R,B": four whole percentages, each pair across the page leaving some of it to print on.
TPageMargins ParseMargins(const std::string& Text) {
  auto Bad = [&](const std::string& Why) {
    return EUsageError("--margins is L,T,R,B in percent of the page, " + Why + ", not '" + Text + "'");
  };
  int V[4] = {};
  std::string_view T = Text;
  for (int I = 0; I < 4; ++I) {
    // The first three numbers end at a comma, the fourth takes everything left. "10,5,10,5" gives
    // 10, 5, 10 and 5; with "10,5,10,5,1" the fourth part is "5,1", which is refused because
    // parsing stops at its comma.
    size_t Comma = I < 3 ? T.find(',') : T.size();
    if (Comma == std::string_view::npos) throw Bad("four numbers separated by commas");
    std::string_view Part = T.substr(0, Comma);
    auto [Ptr, Ec] = std::from_chars(Part.data(), Part.data() + Part.size(), V[I]);
    if (Part.empty() || Ec != std::errc() || Ptr != Part.data() + Part.size() || V[I] < 0)
      throw Bad("each a whole number from 0");
    T = Comma < T.size() ? T.substr(Comma + 1) : std::string_view();
  }
  if (V[0] + V[2] > 99 || V[1] + V[3] > 99) throw Bad("with L + R and T + B at most 99");
  return {V[0], V[1], V[2], V[3]};
}

// Gets the chart from a sample's name, a chart file, a description file or standard input, then
// prints it through a preview page with the printer set to write the PDF.
int Print(const std::vector<std::string>& Args) {
  if (WantsHelp(Args)) {
    std::fputs(PrintHelp, stdout);
    return 0;
  }
  TArgs A = ParseArgs(Args, "print", {"--pdf", "--margins"}, {"--portrait", "--landscape"});
  if (A.Positional.empty()) throw EUsageError("print needs the chart to print: vexplot print FILE --pdf OUT");
  if (A.Positional.size() > 1)
    throw EUsageError("print prints one chart; found '" + A.Positional[1] + "' too");
  if (!A.Has("--pdf")) throw EUsageError("print needs --pdf OUT, the PDF file to write");
  if (A.Flags.count("--portrait") && A.Flags.count("--landscape"))
    throw EUsageError("--portrait and --landscape exclude each other");
  std::optional<TPageMargins> Margins;
  if (A.Has("--margins")) Margins = ParseMargins(A.Values.at("--margins"));
  const std::string& In = A.Positional[0];
  const std::string& Out = A.Values.at("--pdf");

  TChart Chart{nullptr};
  std::error_code Ec;
  const TSample* Sample = nullptr;
  // An existing file wins over a sample of the same name; only a name with no file behind it is
  // looked up in the gallery. With Ec given, exists returns false on an error instead of throwing.
  if (In != StandardInputName && !std::filesystem::exists(In, Ec)) {
    Sample = FindSample(In);
    if (!Sample)
      throw EToolError("cannot read " + In +
                       ": no such file, and no sample has that name (vexplot samples --list)");
  }
  if (Sample && Sample->BuildChart) {
    BuildSampleChart(*Sample, Chart);
  } else if (Sample) {
    throw EToolError("the sample " + In + " is a canvas picture, not a chart: it cannot be printed");
  } else if (In != StandardInputName && IsChartFile(In)) {
    LoadToolChartFile(In, Chart);
  } else {
    TChartDescription D = LoadChartDescription(In);
    Chart.SetBounds(0, 0, DefaultRenderSize.cx, DefaultRenderSize.cy);
    BuildChart(D, Chart, In == StandardInputName ? "<stdin>" : In);
  }
  CheckOutputFile(Out);
  // Set after loading, so that --margins replaces margins that came with the chart.
  if (Margins) Chart.PageMargins = *Margins;

  // The PDF printer, set up as the preview leaves it, and the preview page's own Print.
  TPrinter& P = Printer();
  // Selects the last printer of the list, so this relies on the PDF printer standing last there.
  P.SetPrinterIndex(static_cast<int>(P.Printers().size()) - 1);
  // Only --portrait is looked at; --landscape states the default and matters just for the conflict
  // check above.
  P.SetOrientation(A.Flags.count("--portrait") ? poPortrait : poLandscape);
  PrinterSettings().PdfFileName = Out;
  // Declared after Chart, so the page is destroyed first and its pointer to the chart does not
  // outlive the chart.
  TVexPreviewPage Page(nullptr);
  Page.SetChart(&Chart);
  Page.Print();
  std::printf("%s\n", Out.c_str());
  return 0;
}

// ---- convert ----

int Convert(const std::vector<std::string>& Args) {
  if (WantsHelp(Args)) {
    std::fputs(ConvertHelp, stdout);
    return 0;
  }
  TArgs A = ParseArgs(Args, "convert", {"--to"}, {});
  if (A.Positional.size() != 2)
    throw EUsageError("convert needs the chart file to read and the file to write: vexplot convert IN OUT");
  // Left empty without --to; ConvertChartFile then chooses the form and returns the one it wrote,
  // which is printed at the end.
  std::optional<TChartFileForm> Form;
  if (A.Has("--to")) {
    const std::string& To = A.Values.at("--to");
    if (To == "binary")
      Form = cfBinary;
    else if (To == "text")
      Form = cfText;
    else
      throw EUsageError("--to is binary or text, not '" + To + "'");
  }
  const TChartFileForm Written = ConvertChartFile(A.Positional[0], A.Positional[1], Form);
  std::printf("%s (%s)\n", A.Positional[1].c_str(), Written == cfText ? "text" : "binary");
  return 0;
}

// ---- demo ----

int Demo(const std::vector<std::string>& Args) {
  if (WantsHelp(Args)) {
    std::fputs(DemoHelp, stdout);
    return 0;
  }
  TArgs A = ParseArgs(Args, "demo", {}, {});
  if (A.Positional.size() > 1)
    throw EUsageError("demo shows one description; found '" + A.Positional[1] + "' too");
  std::vector<TDemoChart> Charts;
  if (!A.Positional.empty()) {
    const std::string& In = A.Positional[0];
    std::error_code Ec;
    if (std::filesystem::is_directory(In, Ec))
      throw EUsageError(In + " is a folder; the sample pictures are written with: vexplot samples --out " +
                        In);
    // Shared because the builder below is kept in Charts after this block has ended, and copies of
    // it hold the same parsed description. FILE is read once, so standard input works too although
    // the chart is built repeatedly.
    auto D = std::make_shared<TChartDescription>(LoadChartDescription(In));
    std::string Name = In == StandardInputName ? "<stdin>" : In;
    // The window builds the chart again whenever it is chosen, inside the event loop: anything the
    // library refuses is reported here, before a window opens.
    {
      TChart Trial{nullptr};
      BuildChart(*D, Trial, Name);
    }
    // Added before the samples, so it comes first. The entry is named by the file name alone,
    // while Name keeps the whole path for messages.
    Charts.push_back(
        {std::filesystem::path(Name).filename().string(), [D, Name](TChart& C) { BuildChart(*D, C, Name); }});
  }
  for (const TSample& S : tool::Samples())
    if (S.BuildChart) Charts.push_back({std::string(S.Name), S.BuildChart});

  std::string Reason;
  // Tested only after FILE has been read and built, so mistakes in it are reported on a machine
  // without a display too.
  if (!DisplayAvailable(Reason)) {
    std::fprintf(
        stderr,
        "vexplot: the demo window needs a display, and %s.\n"
        "Run it on a desktop session, or under a virtual display:\n"
        "  xvfb-run -a vexplot demo\n"
        "(Debian: apt-get install xvfb). The sample pictures need no display: vexplot samples --out out\n",
        Reason.c_str());
    // Returned directly, not thrown, so the message above stands without the hint to try --help.
    return ExitUsage;
  }
  return RunDemoWindow(std::move(Charts));
}

// ---- screenshots ----

const char* const ScreenshotsHelp =
    "usage: vexplot screenshots --out DIR\n"
    "       vexplot screenshots --list\n"
    "\n"
    "Writes a PNG picture of every dialog into DIR (created when missing), drawn by the dialog's own\n"
    "widgets without a display, over the chart it edits; prints the path of each file written, and\n"
    "warns of any caption that does not fit its control. --list prints the pictures' names.\n";

// Takes the same steps as Samples: --list answers at once and needs no --out; otherwise each
// picture is written and its path printed in turn. Warnings do not change the result, which stays
// 0.
int ScreenshotsCommand(const std::vector<std::string>& Args) {
  if (WantsHelp(Args)) {
    std::fputs(ScreenshotsHelp, stdout);
    return 0;
  }
  TArgs A = ParseArgs(Args, "screenshots", {"--out"}, {"--list"});
  if (!A.Positional.empty())
    throw EUsageError("screenshots takes no file names, found '" + A.Positional[0] + "'");
  if (A.Flags.count("--list")) {
    for (const TScreenshot& S : Screenshots())
      std::printf("%-22s %s\n", std::string(S.Name).c_str(), std::string(S.Description).c_str());
    return 0;
  }
  if (!A.Has("--out")) throw EUsageError("screenshots needs --out DIR, the folder to write into");
  const std::string& Dir = A.Values.at("--out");
  PrepareOutputFolder(Dir);
  for (const TScreenshot& S : Screenshots()) {
    std::string Warnings;
    std::string Path = WriteScreenshot(S, Dir, Warnings);
    std::printf("%s\n", Path.c_str());
    // Goes to stderr to keep stdout a plain list of paths. No line end is added here, so Warnings
    // has to bring its own.
    if (!Warnings.empty()) std::fprintf(stderr, "vexplot: %s", Warnings.c_str());
    std::fflush(stdout);
  }
  return 0;
}

// Ends the process as the signal would have, without the temporary files of unfinished saves.
void RemoveTemporariesAndEnd(int Signal) {
  RemoveTemporaryFiles();
  // The signal stays blocked while its own handler runs, so the raised one waits until this
  // function returns and then ends the process by the default action. The parent process sees a
  // death by signal, not an ordinary exit code.
  std::raise(Signal);  // the handler was reset on entry
}

}  // namespace

// Treats two groups of signals: those that a failing write would raise are ignored, and the three
// that ask the tool to end get a handler that removes temporary files first.
void InstallSignalHandlers() {
  // A write over the file-size limit, or into a FIFO whose reader has gone, then fails with an
  // error the tool reports (and its temporary file removed) instead of ending the tool silently.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  struct sigaction Action {};
  Action.sa_handler = RemoveTemporariesAndEnd;
  // SA_RESETHAND restores the default action as the handler is entered; without it the raise in
  // the handler would call the handler again instead of ending the process.
  Action.sa_flags = static_cast<int>(SA_RESETHAND);
  sigemptyset(&Action.sa_mask);
  for (int Signal : {SIGINT, SIGTERM, SIGHUP}) {
    // Passing a null new action reads the current setting without changing it.
    struct sigaction Old {};
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (sigaction(Signal, nullptr, &Old) == 0 && Old.sa_handler == SIG_IGN) continue;
    sigaction(Signal, &Action, nullptr);
  }
}

// Argc has to be at least 1, since the arguments are copied from just past the program name.
// Exceptions from the handlers are turned into a message on stderr and an exit code here.
int RunVexplot(int Argc, char** Argv) {
  std::vector<std::string> Args(Argv + 1, Argv + Argc);
  if (Args.empty()) {
    // Running without a command is a usage error, so the help goes to stderr; when asked for, it
    // goes to stdout with the result 0.
    std::fputs(MainHelp, stderr);
    return ExitUsage;
  }
  const std::string Command = Args[0];
  std::vector<std::string> Rest(Args.begin() + 1, Args.end());
  try {
    if (Command == "--help" || Command == "-h" || Command == "help") {
      std::fputs(MainHelp, stdout);
      return 0;
    }
    if (Command == "--version") {
      std::printf("%s\n", VexPlotTitle());
      return 0;
    }
    // The argument selects the command function here; the gallery's Samples() takes none.
    if (Command == "samples") return Samples(Rest);
    if (Command == "render") return Render(Rest);
    if (Command == "print") return Print(Rest);
    if (Command == "convert") return Convert(Rest);
    if (Command == "demo") return Demo(Rest);
    if (Command == "screenshots") return ScreenshotsCommand(Rest);
    if (!Command.empty() && Command[0] == '-') throw EUsageError("unknown option " + Command);
    throw EUsageError("unknown command '" + Command +
                      "' (the commands are samples, render, print, convert, demo and screenshots)");
  } catch (const EUsageError& E) {
    std::fprintf(stderr, "vexplot: %s\nTry 'vexplot --help'.\n", E.what());
    return ExitUsage;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "vexplot: %s\n", E.what());
    return ExitFailure;
  }
}

}  // namespace vex::tool
