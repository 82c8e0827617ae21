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

#include <vexplot/Vex4CExport.h>

#include "Canvas.h"

namespace vex {

class TStream;

enum TVectorFormat { vfSVG, vfPDF };

// What a document says about itself: the SVG title and description, the PDF title and creator.
// Empty texts are left out.
struct VEX4C_EXPORT TVectorDocumentInfo {
  std::string Title;
  std::string Creator;  // the program or library that drew the document
};

// A document of Width x Height pixels at 96 pixels per inch. Drawing goes to Canvas(); Close()
// completes the file. The bytes are written through a TReplaceFileStream: a regular file is
// replaced only by a complete document, and a device, FIFO or socket is written in place. The
// file is opened when the picture is made, so an unwritable place fails at once.
class VEX4C_EXPORT TVectorPicture {
 public:
  // Raises EStreamError (EFCreateError) with the file and the reason when it cannot be opened.
  TVectorPicture(TVectorFormat Format, const std::string& FileName, int Width, int Height,
                 const TVectorDocumentInfo& Info = {});
  // The same document written into Target (the clipboard's copy is made in memory). Target must
  // outlive the picture; Close raises the first write that failed.
  TVectorPicture(TVectorFormat Format, TStream& Target, int Width, int Height,
                 const TVectorDocumentInfo& Info = {});
  // Without Close (drawing raised an exception), the document is abandoned: the target keeps its
  // old contents and the temporary file is removed.
  ~TVectorPicture();
  TVectorPicture(const TVectorPicture&) = delete;
  TVectorPicture& operator=(const TVectorPicture&) = delete;

  TCanvas* Canvas();
  // Completes the document. Raises EWriteError, naming the file and the system's reason, when any
  // write, the flush, the close or the final rename fails; the target is then untouched.
  void Close();

 private:
  void Open(TVectorFormat Format, TStream& Target, int Width, int Height, const TVectorDocumentInfo& Info);

  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

class TBitmap;

// Draws an SVG document scaled to the bitmap's size (the bitmap keeps its size and is cleared to
// white first). Raises EInvalidGraphic when the file cannot be read as SVG; the bitmap is then
// unchanged.
VEX4C_EXPORT void RenderSvgFile(const std::string& FileName, TBitmap& Bitmap);

}  // namespace vex
