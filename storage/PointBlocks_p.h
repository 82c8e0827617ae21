// The point blocks of a chart file: one a series, after the component stream.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Series.h"
#include "platform/classes/Stream.h"

namespace vex::storage {

// Labels are cut to this many bytes (the length is one byte), at a UTF-8 character boundary.
inline constexpr size_t kMaxLabelBytes = 255;

// The flags a series' block is written with.
uint8_t PointBlockFlags(const TChartSeries& Series);
void WritePointBlock(const TChartSeries& Series, TStream& Stream);

// Reads one block into Series, which is cleared first. With Series nullptr the block is read and
// dropped; ExtraLists is then the count of extra value lists of the series that wrote it. Raises
// EReadError naming the series and the position for a block that is inconsistent or truncated.
void ReadPointBlock(TChartSeries* Series, int ExtraLists, const std::string& SeriesName, TStream& Stream);

// Text cut to at most Max bytes without splitting a UTF-8 sequence.
std::string CutLabel(const std::string& Text, size_t Max = kMaxLabelBytes);

}  // namespace vex::storage
