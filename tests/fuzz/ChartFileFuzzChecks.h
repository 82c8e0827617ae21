// What the chart-file fuzz target checks for one input; shared with the regression test that
// replays the inputs it found (tests/storage/ChartFileFuzzRegressionTest.cpp).
//
// The first input byte selects the mode, the rest is the file:
//   bit 0  an error hook that skips every entry it is told of (otherwise the reader's own choice)
// Promises checked (a broken one is returned as a description; an exception that is not the
// library's escapes and is a finding by itself):
//   - loading raises nothing but the library's exceptions, and a chart a load failed on can still
//     be saved;
//   - a chart that loaded saves in both forms; the binary file loads to a chart that saves the same
//     bytes, and the text file to one that saves the same text. (Text, not bytes: the component
//     text writes every NaN of a float property as +NaN or -NaN, whatever its payload. The points'
//     text keeps every bit, so equal texts are equal points.)
#pragma once

#include <cstdint>
#include <string>

#include "chart/Chart.h"
#include "platform/classes/Stream.h"
#include "storage/ChartFile.h"

namespace vex::fuzz {

inline void SkipEveryEntry(TReader&, const std::string&, bool& Handled) {
  Handled = true;
}

// A chart on a form, as an application has it.
struct TFuzzChart {
  TComponent Form{nullptr};
  TChart* Chart = new TChart(&Form);
  TFuzzChart() {
    Form.SetName("Form1");
    Chart->SetName("Chart1");
  }
};

inline std::string SaveAs(TChart& Chart, TChartFileForm Form) {
  TMemoryStream S;
  SaveChartStream(&Chart, S, Form);
  return S.ToString();
}

// Loads Bytes into a new chart and saves that in Form; empty with Broken set when it fails.
inline std::string Reloaded(const std::string& Bytes, TChartFileForm Form, const TReaderError& OnError,
                            const char* What, std::string& Broken) {
  TFuzzChart C;
  try {
    TMemoryStream S(Bytes);
    LoadChartStream(C.Chart, S, OnError);
    return SaveAs(*C.Chart, Form);
  } catch (const Exception& E) {
    Broken = std::string(What) + " does not load again: " + E.what();
    return {};
  }
}

inline std::string CheckChartFileInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return {};
  const std::string Bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);
  const TReaderError OnError = (Data[0] & 1) ? TReaderError(SkipEveryEntry) : TReaderError();
  TFuzzChart C;
  try {
    TMemoryStream S(Bytes);
    LoadChartStream(C.Chart, S, OnError);
  } catch (const Exception&) {
    try {
      SaveAs(*C.Chart, cfBinary);
    } catch (const Exception& E) {
      return std::string("a chart a load failed on cannot be saved: ") + E.what();
    }
    return {};
  }
  std::string Binary, Text;
  try {
    Binary = SaveAs(*C.Chart, cfBinary);
    Text = SaveAs(*C.Chart, cfText);
  } catch (const Exception& E) {
    return std::string("a chart that loaded cannot be saved: ") + E.what();
  }
  std::string Broken;
  const std::string FromBinary =
      Reloaded(Binary, cfBinary, OnError, "the binary file of a loaded chart", Broken);
  if (!Broken.empty()) return Broken;
  if (FromBinary != Binary) return "the binary file of a loaded chart saves other bytes after loading";
  const std::string FromText = Reloaded(Text, cfText, OnError, "the text file of a loaded chart", Broken);
  if (!Broken.empty()) return Broken;
  if (FromText != Text) return "the text file of a loaded chart saves another text after loading";
  return {};
}

}  // namespace vex::fuzz
