// Vector documents (SVG, PDF) drawn through a device canvas, for exporting pictures that scale.
//
// Neither format can combine a colour with what is already drawn: lines and shapes drawn with an
// xor, not-xor or any other pen mode that depends on the pixels below come out in the plain pen
// colour (metafiles keep the pen mode). The library's only such drawing is a screen effect, the
// zoom rectangle that is drawn while the user drags and erased by drawing it again; an export made
// while no drag is in progress holds none.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Canvas.h"

namespace vex {

enum TVectorFormat { vfSVG, vfPDF };

// A document of Width x Height pixels at 96 pixels per inch. Drawing goes to Canvas(); Close()
// completes the file, written through a temporary file in the same folder and renamed over
// FileName, so a failure never leaves a half-written document or loses an old one.
class TVectorPicture {
 public:
  TVectorPicture(TVectorFormat Format, const std::string& FileName, int Width, int Height);
  ~TVectorPicture();
  TVectorPicture(const TVectorPicture&) = delete;
  TVectorPicture& operator=(const TVectorPicture&) = delete;

  TCanvas* Canvas();
  // Raises EInvalidGraphic when the document cannot be completed; the target is then untouched.
  void Close();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

class TBitmap;

// Draws an SVG document scaled to the bitmap's size (the bitmap keeps its size and is cleared to
// white first). Raises EInvalidGraphic when the file cannot be read as SVG; the bitmap is then
// unchanged.
void RenderSvgFile(const std::string& FileName, TBitmap& Bitmap);

}  // namespace vex
