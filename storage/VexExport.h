// The export dialog: the chart as a bitmap, a Windows or enhanced metafile, a PNG image, an SVG
// drawing or a PDF document, copied for pasting elsewhere or written to a file the user picks,
// always at the size the chart has on screen. The chart panel makes the pictures; the dialog
// only chooses which, and where they go.
#pragma once

#include <string>

#include <vexplot/Vex4CExport.h>

#include "../platform/controls/ExtCtrls.h"
#include "../platform/controls/Forms.h"
#include "../platform/controls/StdCtrls.h"
#include "../platform/dialogs/Dialogs.h"

namespace vex {

class TCustomVexPanel;

// The formats, in the order of the dialog's list and of its save filter.
enum TExportFormat { efBitmap, efMetafile, efEnhancedMetafile, efPNG, efSVG, efPDF };
constexpr int ExportFormatCount = 6;

// The file extension of a format, upper case and without the dot; empty outside the list.
VEX4C_EXPORT std::string ExportFormatExtension(int Format);

class VEX4C_EXPORT TVexExportForm : public TForm {
  VEX_CLASS(TVexExportForm)
 public:
  explicit TVexExportForm(TComponent* AOwner);
  ~TVexExportForm() override;

  // The chart to export; without one the two export buttons are off. The form lets go of a
  // panel that is destroyed while it is open.
  TCustomVexPanel* Panel() const { return FPanel; }
  void SetPanel(TCustomVexPanel* Value);

  TRadioGroup* RGFormat;
  TButton* Button1;  // copy to the clipboard
  TButton* Button2;  // save to a file
  TButton* Button3;  // close
  TSaveDialog* SaveDialog1;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void Button1Click();
  void Button2Click();
  // Runs one export; a failure is shown in a message box, naming FileName when it is a save, and
  // the dialog stays open, so the user can try again elsewhere.
  template <class F>
  void Export(F&& Action, const std::string& FileName = {});

  TCustomVexPanel* FPanel = nullptr;
};

// Runs the export dialog for Panel, owned by Owner, and frees it when it closes.
VEX4C_EXPORT void ShowExportDialog(TComponent* Owner, TCustomVexPanel* Panel);

}  // namespace vex
