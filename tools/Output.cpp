/*
 * Turns charts and painted pictures into files in one of six formats. WriteChart and WritePicture
 * follow the same path: check the scale, check the target, then render and save inside Writing,
 * which turns failures into an EToolError that names the file. PNG, BMP, EMF and WMF are built as
 * bytes in memory and handed to WriteBytes, while SVG and PDF go through a TVectorPicture that is
 * given the path itself. The lookups between formats, names and extensions read one constant
 * table, and nothing is kept between calls.
 */
#include "tools/Output.h"

#include <array>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "chart/Chart.h"
#include "panel/VexVersion.h"
#include "platform/classes/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/VectorPicture.h"

namespace vex::tool {

namespace fs = std::filesystem;

namespace {

struct TFormatInfo {
  TOutputFormat Format;
  const char* Name;
};

// Both directions of lookup and FormatList read this table, so a new format needs a row here as
// well as a case in the two write switches. The row order is the order FormatList prints.
constexpr std::array<TFormatInfo, 6> Formats{{
    {ofPNG, "png"},
    {ofSVG, "svg"},
    {ofPDF, "pdf"},
    {ofEMF, "emf"},
    {ofWMF, "wmf"},
    {ofBMP, "bmp"},
}};

std::string Reason(const std::error_code& Ec) {
  return Ec.message();
}

// Pictures are written beside the target and renamed over it, so that a failure never leaves a
// truncated picture nor loses an older one (devices and FIFOs are written in place).
void WriteBytes(const std::vector<uint8_t>& Bytes, const std::string& Path) {
  ReplaceFileContents(Path, Bytes);
}

// Any format other than PNG is saved as BMP, so callers must pass only those two.
void WriteBitmap(const TBitmap& B, const std::string& Path, TOutputFormat Format) {
  WriteBytes(B.SaveToBytes(Format == ofPNG ? bfPNG : bfBMP), Path);
}

TVectorDocumentInfo DocumentInfo(const std::string& Title) {
  return {Title, VexPlotTitle()};
}

// The title's lines as one line.
std::string ChartTitle(const TCustomChart& Chart) {
  std::string Out;
  // Empty lines are dropped, so the lines "Sales", "" and "2025" become "Sales 2025" with a single
  // space.
  for (const std::string& Line : Chart.Title()->Text())
    if (!Line.empty()) Out += (Out.empty() ? "" : " ") + Line;
  return Out;
}

// A scale of 1 passes for each format; 2 passes for png and bmp but is refused for svg, and 0 or
// less is refused outright.
void CheckScale(TOutputFormat Format, int Scale) {
  if (Scale < 1) throw EToolError("the scale must be 1 or more");
  if (Scale != 1 && !IsRasterFormat(Format))
    throw EToolError(std::string("a scale of ") + std::to_string(Scale) +
                     " needs a pixel format (png or bmp); " + FormatName(Format) +
                     " pictures scale by themselves");
}

// Every message starts "cannot write PATH: ". A failure of the system on the target itself adds
// only the reason ("No space left on device"); one elsewhere (the final target of a link, the
// folder of the temporary file) is told whole.
template <class F>
void Writing(const std::string& Path, F&& Write) {
  // EToolError is caught first and passed on unchanged, so a message that is already complete does
  // not get the path put in front of it a second time.
  try {
    Write();
  } catch (const EToolError&) {
    throw;
  } catch (const EStreamError& E) {
    bool OnTarget = !E.Reason().empty() && E.FileName() == Path;
    throw EToolError("cannot write " + Path + ": " + (OnTarget ? E.Reason() : E.Message()));
  } catch (const std::exception& E) {
    throw EToolError("cannot write " + Path + ": " + E.what());
  }
}

void WriteVector(const TPaintProc& Paint, TSize Size, const std::string& Path, TOutputFormat Format,
                 const std::string& Title) {
  // Close is called here rather than left to the destructor, so that an exception it raises can
  // reach Writing and be reported with the path.
  TVectorPicture Doc(Format == ofSVG ? vfSVG : vfPDF, Path, Size.cx, Size.cy, DocumentInfo(Title));
  Paint(*Doc.Canvas());
  Doc.Close();
}

}  // namespace

std::optional<TOutputFormat> FormatFromName(std::string_view Name) {
  for (const TFormatInfo& F : Formats)
    if (SameText(Name, F.Name)) return F.Format;
  return std::nullopt;
}

std::optional<TOutputFormat> FormatFromPath(const std::string& Path) {
  // plot.PNG gives .PNG and then the format png; plot and "plot." give an extension shorter than
  // two characters, hence no format.
  std::string Ext = fs::path(Path).extension().string();
  if (Ext.size() < 2) return std::nullopt;
  return FormatFromName(std::string_view(Ext).substr(1));
}

const char* FormatName(TOutputFormat Format) {
  for (const TFormatInfo& F : Formats)
    if (F.Format == Format) return F.Name;
  return "?";
}

std::string FormatExtension(TOutputFormat Format) {
  return std::string(".") + FormatName(Format);
}

std::string FormatList() {
  std::string Out;
  for (const TFormatInfo& F : Formats) Out += (Out.empty() ? "" : ", ") + std::string(F.Name);
  return Out;
}

bool IsRasterFormat(TOutputFormat Format) {
  return Format == ofPNG || Format == ofBMP;
}

void CheckOutputFile(const std::string& Path) {
  if (Path.empty()) throw EToolError("the output file name is empty");
  std::error_code Ec;
  if (fs::is_directory(Path, Ec)) throw EToolError("cannot write " + Path + ": it is a folder");
  fs::path Folder = fs::path(Path).parent_path();
  // A bare name such as plot.png has no parent path and goes to the current folder, so there is no
  // folder to look up.
  if (Folder.empty()) return;
  fs::file_status S = fs::status(Folder, Ec);
  if (!fs::exists(S))
    throw EToolError("cannot write " + Path + ": the folder " + Folder.string() + " does not exist");
  if (!fs::is_directory(S))
    throw EToolError("cannot write " + Path + ": " + Folder.string() + " is not a folder");
}

void PrepareOutputFolder(const std::string& Dir) {
  if (Dir.empty()) throw EToolError("the output folder name is empty");
  std::error_code Ec;
  fs::file_status S = fs::status(Dir, Ec);
  if (fs::exists(S)) {
    if (!fs::is_directory(S)) throw EToolError("cannot write into " + Dir + ": it is a file, not a folder");
    return;
  }
  fs::create_directories(Dir, Ec);
  if (Ec) throw EToolError("cannot create the folder " + Dir + ": " + Reason(Ec));
}

void WriteChart(TCustomChart& Chart, const std::string& Path, TOutputFormat Format, int Scale) {
  CheckScale(Format, Scale);
  CheckOutputFile(Path);
  Writing(Path, [&] {
    TRect R = Chart.GetChartRectangle();
    switch (Format) {
      case ofPNG:
      case ofBMP:
        WriteBitmap(Scale == 1 ? *Chart.CreateChartBitmap() : *Chart.CreateChartBitmap(Scale), Path, Format);
        break;
      case ofSVG:
      case ofPDF:
        // As the panel's own SVG and PDF export, with the document's title and creator.
        WriteVector([&](TCanvas& C) { Chart.DrawToMetafileCanvas(&C, R); }, {R.Width(), R.Height()}, Path,
                    Format, ChartTitle(Chart));
        break;
      case ofEMF:
      case ofWMF:
        WriteBytes(Chart.CreateChartMetafile(Format == ofEMF, R)->SaveToBytes(), Path);
        break;
    }
  });
}

void WritePicture(const TPaintProc& Paint, TSize Size, const std::string& Path, TOutputFormat Format,
                  int Scale, const std::string& Title) {
  CheckScale(Format, Scale);
  CheckOutputFile(Path);
  Writing(Path, [&] {
    switch (Format) {
      case ofPNG:
      case ofBMP: {
        // For a Size of 720 by 440 and a Scale of 2 the bitmap has 1440 by 880 pixels, and the
        // mapping puts the logical point (100, 50) on pixel (200, 100).
        TBitmap B(Size.cx * Scale, Size.cy * Scale);
        TCanvas& C = *B.Canvas();
        // Drawn in its own pixels and mapped onto the larger bitmap, so lines and text are drawn at
        // the bitmap's resolution rather than enlarged afterwards.
        if (Scale != 1)
          C.SetMapping({mmAnisotropic, {0, 0}, Size, {0, 0}, {Size.cx * Scale, Size.cy * Scale}});
        Paint(C);
        C.SetMapping({});
        WriteBitmap(B, Path, Format);
        break;
      }
      case ofSVG:
      case ofPDF:
        WriteVector(Paint, Size, Path, Format, Title);
        break;
      case ofEMF:
      case ofWMF: {
        TMetafile M;
        M.SetEnhanced(Format == ofEMF);
        M.SetWidth(Size.cx);
        M.SetHeight(Size.cy);
        {
          // The canvas is closed and then destroyed by this inner block before SaveToBytes reads
          // M, so the recording is finished by then.
          TMetafileCanvas MC(M, nullptr);
          Paint(MC);
          MC.Close();
        }
        WriteBytes(M.SaveToBytes(), Path);
        break;
      }
    }
  });
}

}  // namespace vex::tool
