// `vexplot screenshots`: a picture of every dialog, drawn by its real widgets offscreen, with a
// chart behind where the dialog edits one. A new dialog is one more entry in the table of
// Screenshots.cpp.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vex {
class TBitmap;
}

namespace vex::tool {

struct TScreenshot {
  std::string_view Name;         // the file name without extension
  std::string_view Description;  // one line for listings
  // Opens the dialog, takes its picture (the chart behind included) and closes it again.
  void (*Take)(TBitmap& Picture);
};

std::span<const TScreenshot> Screenshots();

// Writes the screenshot into Dir as Name.png and returns the file's path. Raises EToolError when
// the file cannot be written; any caption that does not fit its control is listed in Warnings.
std::string WriteScreenshot(const TScreenshot& Shot, const std::string& Dir, std::string& Warnings);

}  // namespace vex::tool
