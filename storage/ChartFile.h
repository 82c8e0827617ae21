// Chart files (".vex"): a chart with its settings, series, functions and points in one file.
//
// Layout (integers little-endian):
//   2 bytes   signature $3060 (bytes 60 30)
//   2 bytes   version $0100; written, not checked when reading
//   ...       the chart as a component stream (see platform/classes/Filer.h): its published
//             properties, then its children, every series with its function
//   ...       then a block of points for each series, as the chart lists them:
//               1 byte flags (bit 0 positions, bit 1 colours, bit 2 labels), int32 count N,
//               N records: [position double] value double [colour uint32]
//                          [label: length byte + UTF-8 bytes] one double per extra value list
//
// The same file has a text form, for review and diffs in version control: a first line
// "vexplot chart text 1", the component part in the platform's object text (ObjectText.h), then a
// section of lines for each series' points (storage/PointText_p.h). Both forms hold the same
// charts, values bit for bit; loading tells them apart by their first bytes.
//
// Point values are the lists' stored values, before each list's Multiplier: the multiplier is
// written with the list's settings and applied again after loading, so values come back equal
// bit for bit, also for a multiplier of 0.
//
// Files are untrusted input: counts are checked against the bytes that remain before anything is
// reserved, classes are created only from the class registry, and a data-source loop in a file
// is refused. Saving to a file writes a temporary file and renames it over the old one, so a
// failed save leaves the old file as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <vexplot/VexUI4CExport.h>

#include "../chart/Chart.h"
#include "../platform/classes/Filer.h"
#include "../platform/classes/Stream.h"

namespace vex {

inline constexpr uint16_t kChartFileSignature = 0x3060;
inline constexpr uint16_t kChartFileVersion = 0x0100;

// The point block flags.
inline constexpr uint8_t kPointsHavePositions = 1;
inline constexpr uint8_t kPointsHaveColors = 2;
inline constexpr uint8_t kPointsHaveLabels = 4;

// The two forms of a chart file.
enum TChartFileForm { cfBinary, cfText };

// The form whose first bytes Head begins with (a few dozen bytes are enough to tell), or nothing
// when it is neither.
VEXUI4C_EXPORT std::optional<TChartFileForm> ChartFileFormOf(std::string_view Head);

// Writes the header, the chart's component stream and the point blocks, in the form given.
VEXUI4C_EXPORT void SaveChartStream(TCustomChart* Chart, TStream& Stream, TChartFileForm Form = cfBinary);
// Through TReplaceFileStream: the target is replaced only once the whole file is written.
VEXUI4C_EXPORT void SaveChartFile(TCustomChart* Chart, const std::string& FileName,
                                  TChartFileForm Form = cfBinary);

// Reads a chart file of either form into an existing chart: the chart is reset to its defaults and loses its
// series, then takes the file's settings, series and points. OnError decides about a property or
// component that cannot be applied (set Handled to skip it); without it such entries are
// skipped. Raises Exception "Wrong *.VEX file format" (nothing changed) for another signature,
// "Invalid Chart in *.VEX file" when Chart is nullptr, and EReadError naming the position for a
// file that is truncated or inconsistent (EParserError naming the line, for the text form; a
// fault in its component part is found before the chart is changed). A load that fails leaves the chart
// usable, with the series read so far.
VEXUI4C_EXPORT void LoadChartStream(TCustomChart* Chart, TStream& Stream, const TReaderError& OnError = {});
VEXUI4C_EXPORT void LoadChartFileWithHandler(TCustomChart* Chart, const std::string& FileName,
                                             const TReaderError& OnError);
VEXUI4C_EXPORT void LoadChartFile(TCustomChart* Chart, const std::string& FileName);

// The component reader of chart files. Its error hook hands an entry that cannot be applied to
// OnChartError when one is given, and otherwise skips it. A component whose Loaded fails (a
// data-source loop) is not skipped without a handler: the load ends with that error.
class VEXUI4C_EXPORT TChartReader : public TReader {
 public:
  TChartReader(TStream& Stream, TCustomChart& Chart, TReaderError OnChartError);

 private:
  TCustomChart& FChart;
  TReaderError FOnChartError;
};

// A chart class with nothing of its own, registered for streaming, so that files naming it load.
class VEXUI4C_EXPORT TODBCChart : public TChart {
  VEX_CLASS(TODBCChart)
 public:
  explicit TODBCChart(TComponent* AOwner) : TChart(AOwner) {}
};

// Sets every published property of Chart (nested objects included, its name excepted) to the
// value a new chart of its class has.
VEXUI4C_EXPORT void ResetChartToDefaults(TCustomChart& Chart);

}  // namespace vex
