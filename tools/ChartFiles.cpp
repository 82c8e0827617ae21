/*
 * Recognises chart files by their first bytes, and loads, converts and writes them for the tool's
 * commands. The test and the conversion both hand up to 64 leading bytes to ChartFileFormOf, whose
 * result is a form or nothing. Loads and saves turn a library Exception into an EToolError that
 * names the path, so callers have one kind of error to report.
 */
#include "tools/ChartFiles.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/classes/Stream.h"
#include "storage/ChartFile.h"

namespace vex::tool {

bool IsChartFile(const std::string& Path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> In(std::fopen(Path.c_str(), "rb"), std::fclose);
  // A file that cannot be opened counts as no chart file; the caller's next attempt to read it
  // gives the error.
  if (!In) return false;
  char Head[64];
  const size_t Got = std::fread(Head, 1, sizeof Head, In.get());
  return ChartFileFormOf(std::string_view(Head, Got)).has_value();
}

TChartFileForm ConvertChartFile(const std::string& In, const std::string& Out,
                                std::optional<TChartFileForm> Form) {
  TChart Chart{nullptr};
  std::string Lost;
  try {
    TFileStream F(In, fmOpenRead);
    char Head[64];
    const size_t Got = F.Read(Head, sizeof Head);
    const std::optional<TChartFileForm> From = ChartFileFormOf(std::string_view(Head, Got));
    // With no form asked for, text becomes binary and anything else becomes text.
    if (!Form) Form = From == cfText ? cfBinary : cfText;
    // The form test has consumed the first bytes, so loading starts again from the beginning.
    F.SetPosition(0);
    // A converted file holds all its input did, or it is not written.
    LoadChartStream(&Chart, F, [&](TReader&, const std::string& Message, bool& Handled) {
      // Only the first message is kept; it replaces the exception's own text in the error below.
      if (Lost.empty()) Lost = Message;
      Handled = false;
    });
  } catch (const Exception& E) {
    throw EToolError("cannot convert the chart file " + In + ": " + (Lost.empty() ? E.what() : Lost));
  }
  try {
    SaveChartFile(&Chart, Out, *Form);
  } catch (const Exception& E) {
    throw EToolError("cannot write " + Out + ": " + E.what());
  }
  return *Form;
}

void LoadToolChartFile(const std::string& Path, TChart& Chart) {
  try {
    LoadChartFile(&Chart, Path);
  } catch (const Exception& E) {
    throw EToolError("cannot read the chart file " + Path + ": " + E.what());
  }
}

std::string WriteSampleChartFile(const TSample& Sample, const std::string& Dir) {
  if (!Sample.BuildChart) return {};
  const std::string Path = (std::filesystem::path(Dir) / (std::string(Sample.Name) + ".vex")).string();
  TChart Chart{nullptr};
  BuildSampleChart(Sample, Chart);
  try {
    SaveChartFile(&Chart, Path);
  } catch (const Exception& E) {
    throw EToolError("cannot write " + Path + ": " + E.what());
  }
  return Path;
}

}  // namespace vex::tool
