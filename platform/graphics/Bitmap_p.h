// Private to the platform layer: the Qt image behind a TBitmap.
#pragma once

#include <QImage>
#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/QtCanvas.h"

namespace vex {

struct TBitmap::TImpl {
  QImage Image;  // always Format_RGB32
  std::unique_ptr<TQtCanvas> Canvas;
  // The picture with every line the canvas still holds back drawn into it.
  const QImage& Current() {
    if (Canvas) Canvas->Flush();
    return Image;
  }
  // The picture as it is seen: reduced to black and white for a monochrome bitmap. Otherwise it
  // is the image itself, not a copy: copying an image that a painter is working on copies every
  // pixel, which for the chart's buffer was a whole picture per frame. The reference holds until
  // the bitmap changes or is drawn on again.
  const QImage& Visible(bool Monochrome);
  QImage Reduced;  // the last black-and-white picture Visible made
};

}  // namespace vex
