// Pictures of the drawing layers below the chart: the platform canvas (pens, brushes, shapes, text,
// clipping, raster operations, the series palette) and the 3D chart canvas (walls, cubes and 3D pie
// slices in the oblique and the rotated view). Each paints a whole picture of CanvasPictureSize
// logical pixels onto any canvas: a bitmap, a metafile or a vector document.
#pragma once

#include "platform/graphics/Canvas.h"

namespace vex::tool {

constexpr TSize CanvasPictureSize{960, 640};

void PaintCanvasPicture(TCanvas& C);
void PaintCanvas3DPicture(TCanvas& C);

}  // namespace vex::tool
