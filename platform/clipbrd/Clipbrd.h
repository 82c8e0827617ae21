// The clipboard: bitmaps, the two metafile formats and PNG, SVG and PDF documents, in the system
// clipboard where other programs see them. Putting anything there replaces what the clipboard held.
#pragma once

#include <cstdint>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../rtl/SysUtils.h"

namespace vex {

class TBitmap;

// Clipboard formats, numbered as the platform numbers them.
constexpr int CF_BITMAP = 2;
constexpr int CF_METAFILEPICT = 3;  // a Windows metafile, stored as "image/x-wmf"
constexpr int CF_ENHMETAFILE = 14;  // an enhanced metafile, stored as "image/x-emf"
// Documents that programs on this desktop exchange by their MIME type. The platform numbers such
// formats from 0xC000 up when a program registers them; these numbers are the library's own there.
constexpr int CF_PNG = 0xC100;  // "image/png"
constexpr int CF_SVG = 0xC101;  // "image/svg+xml"
constexpr int CF_PDF = 0xC102;  // "application/pdf"

// Raised for a format the clipboard does not carry, for asking for data that is not there and for
// empty data; the clipboard and the destination are then unchanged.
class VEX4C_EXPORT EClipboard : public Exception {
 public:
  using Exception::Exception;
};

class VEX4C_EXPORT TClipboard {
 public:
  TClipboard() = default;
  TClipboard(const TClipboard&) = delete;
  TClipboard& operator=(const TClipboard&) = delete;

  // Puts a copy of the bitmap on the clipboard. Raises EClipboard for an empty bitmap.
  void Assign(const TBitmap& Bitmap);
  // Whether data of the format is there; false for formats the clipboard does not carry.
  bool HasFormat(int Format) const;
  // Copies the clipboard's picture into Dest. Raises EClipboard when there is none.
  void GetBitmap(TBitmap& Dest) const;
  void Clear();

  // The bytes of a metafile (CF_METAFILEPICT or CF_ENHMETAFILE) or a document (CF_PNG, CF_SVG,
  // CF_PDF), as its file holds them.
  void SetFormatData(int Format, const std::vector<uint8_t>& Bytes);
  // Raises EClipboard for another format or when the clipboard holds no such data.
  std::vector<uint8_t> GetFormatData(int Format) const;
};

VEX4C_EXPORT TClipboard& Clipboard();

}  // namespace vex
