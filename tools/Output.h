// Writing pictures: the output formats the tool offers and the checks that make a failed write a
// clear message instead of a half-written file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Canvas.h"
#include "platform/rtl/SysUtils.h"

namespace vex {
class TCustomChart;
}

namespace vex::tool {

// A failure the tool reports to the user: the message says what went wrong and with which file.
class EToolError : public Exception {
 public:
  using Exception::Exception;
};

enum TOutputFormat { ofPNG, ofSVG, ofPDF, ofEMF, ofWMF, ofBMP };

// "png", "svg", "pdf", "emf", "wmf", "bmp" (any case), or nothing.
std::optional<TOutputFormat> FormatFromName(std::string_view Name);
// The format a file name's extension names, or nothing.
std::optional<TOutputFormat> FormatFromPath(const std::string& Path);
const char* FormatName(TOutputFormat Format);
// With the dot: ".png".
std::string FormatExtension(TOutputFormat Format);
// The names of all formats, for messages: "png, svg, pdf, emf, wmf, bmp".
std::string FormatList();
// Pixel formats take a scale; vector documents and metafiles scale by themselves.
bool IsRasterFormat(TOutputFormat Format);

// Raises EToolError unless a file can be created at Path: its folder must exist and be a folder,
// and Path itself must not be a folder.
void CheckOutputFile(const std::string& Path);
// Makes sure Dir is a folder, creating it (and its parents) when missing. Raises EToolError when it
// is a file or cannot be created.
void PrepareOutputFolder(const std::string& Dir);

// Writes the chart as its panel exports it, at its own size; Scale (1 or more) multiplies the pixels
// of PNG and BMP output. SVG and PDF documents are titled with the chart's title and name the
// library as their creator. Raises EToolError, naming the file and the reason, when the file
// cannot be written; an existing regular file then keeps its old contents. A device, FIFO or
// socket is written in place, and a symbolic link is written through.
void WriteChart(TCustomChart& Chart, const std::string& Path, TOutputFormat Format, int Scale);

// Writes a picture painted by Paint onto a canvas of Size logical pixels, as WriteChart does.
using TPaintProc = std::function<void(TCanvas&)>;
void WritePicture(const TPaintProc& Paint, TSize Size, const std::string& Path, TOutputFormat Format,
                  int Scale, const std::string& Title = "");

}  // namespace vex::tool
