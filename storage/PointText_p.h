// The points of a chart file in its text form: one section a series, one line a point.
//
//   points Series1: TBubbleSeries count 2 positions colors labels extras 1
//     0.5 12 $000000FF "first" 3
//     1.25 -0 $00FF0000 "tab\tand \"quote\"" nan
//   end
//
// The header names the series as the component text does (name: class, or the class alone) and
// says which columns the lines have: the position when "positions", the value, the colour when
// "colors" ($ and eight hex digits of the stored TColor), the label when "labels", then one value
// for each of the "extras" lists. Values are the shortest decimals that read back to the same
// double; inf, -inf, nan and -nan stand for themselves, and a NaN with another bit pattern is
// written nan(0x and its 16 hex digits). Labels are in double quotes, as UTF-8, with \" \\ \n \r \t
// and \xHH for other control characters and for bytes that are not UTF-8; they hold at most the
// 255 bytes the binary form can, so that both forms hold the same charts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <vexplot/VexUI4CExport.h>

#include "engine/Series.h"
#include "platform/classes/Stream.h"

namespace vex::storage {

// The first line of the text form is this, a space and the version.
inline constexpr std::string_view kChartTextMagic = "vexplot chart text";
inline constexpr int kChartTextVersion = 1;

// Writes the section of one series.
void WritePointText(const TChartSeries& Series, TStream& Out);

// Reads the sections of a text chart file one after another.
class TPointTextReader {
 public:
  // Text is the whole file; the sections begin at Start, which is on line Line.
  TPointTextReader(std::string_view Text, size_t Start, int Line);
  // Whether only blank lines remain.
  bool AtEnd();
  // Reads the next section. Name and ClassName are the series' in the component part (the section
  // must name the same), ExtraLists the series' extra lists (-1 when that is unknown: the section
  // then says). With Series nullptr the section is checked and dropped; otherwise the series is
  // cleared and takes the points. Raises EParserError naming the series and the line.
  void ReadSection(TChartSeries* Series, int ExtraLists, const std::string& Name,
                   const std::string& ClassName);
  // Raises EParserError for what follows the last section of the chart's series.
  [[noreturn]] void FailTrailing();

 private:
  [[noreturn]] void Fail(const std::string& What) const;
  std::string_view NextLine();
  void SkipBlankLines();

  std::string_view FText;
  size_t FPos;            // offset of the next line in FText
  size_t FLineStart = 0;  // offset of the current line
  int FLine;              // number of the next line
  std::string FSeries;    // the series being read, for messages
};

// The value as the text form writes it, and back; false when Text is not such a value.
// Exported for the tests of the notation; not part of the public API.
VEXUI4C_EXPORT std::string DoubleText(double Value);
VEXUI4C_EXPORT bool ParseDoubleText(std::string_view Text, double& Value);
// A label in double quotes, and back (Text starts at the opening quote; Used is the count of
// characters taken). On failure ParseLabelText returns false and Error says why.
std::string QuoteLabel(std::string_view Label);
bool ParseLabelText(std::string_view Text, std::string& Label, size_t& Used, std::string& Error);

}  // namespace vex::storage
