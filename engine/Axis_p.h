// Private to the axes: the texts of an axis' labels and the pixels they take, kept from one drawing
// to the next, so that repainting an axis whose labels did not change neither formats nor measures
// them again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/FormatSettings.h"

namespace vex {

class TCustomAxisPanel;
class TCustomChartAxis;

// Each stored text and size is kept together with everything it was made from, and is used only
// while all of that is unchanged; any difference forgets it. A text depends on the value, the
// number pattern or the date-time pattern in effect, the multi-line setting and the locale's
// notation. A size depends on the text, the canvas font (name, height, style, orientation,
// resolution) and the canvas that measures it.
//
// Texts are not kept while the host's OnGetAxisLabel handler is set: it may answer differently
// every time. Sizes are kept only for drawings on the panel's own off-screen buffer, whose
// measurements are the same from one frame to the next; printers, metafiles, vector documents and
// canvases drawn on directly are measured every time.
class TAxisLabelCache {
 public:
  // Axis.LabelText(Value).
  std::string Text(const TCustomChartAxis& Axis, double Value);
  // The width of Text and the font height on the panel's canvas, with the font it has now.
  int TextWidth(const TCustomChartAxis& Axis, const std::string& Text);
  int FontHeight(const TCustomChartAxis& Axis);

 private:
  // Beyond this many stored texts or widths (a long scroll or a stream of new data ranges), the
  // store starts again rather than grow without bound.
  static constexpr size_t kMaxEntries = 4096;
  // The labels font and the title font of an axis each have their sizes; a few more survive a
  // font being changed back and forth.
  static constexpr size_t kMaxFonts = 4;

  struct TMeasures {
    TFontData Font;
    const TCanvas* Canvas = nullptr;  // only compared: identifies the buffer's canvas
    TMapping Mapping;
    std::optional<int> FontHeight;                // pixels
    std::unordered_map<std::string, int> Widths;  // pixels
  };

  // Forgets the texts unless they were made the way Axis makes them now.
  void CheckTextInputs(const TCustomChartAxis& Axis);
  // The sizes measured with the canvas' current font on the off-screen buffer, or null when the
  // canvas is not the buffer.
  TMeasures* MeasuresFor(const TCustomAxisPanel& Panel);

  // What the stored texts were made from.
  bool FDateTime = false;
  bool FMultiLine = false;
  bool FLongDateRange = false;  // a range above one day picks the date rather than the time format
  std::string FPattern;
  TFormatSettings FSettings;
  std::unordered_map<uint64_t, std::string> FTexts;  // by the bits of the value

  std::vector<TMeasures> FMeasures;  // the most recently added last
};

}  // namespace vex
