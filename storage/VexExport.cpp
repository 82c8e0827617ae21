#include "storage/VexExport.h"

#include <exception>
#include <memory>
#include <vector>

#include "panel/VexPanel.h"
#include "panel/VexProcs.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Stream.h"
#include "platform/clipbrd/Clipbrd.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/VectorPicture.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TVexExportForm, TForm)

namespace {

std::vector<uint8_t> PngBytes(TCustomVexPanel& P) {
  return P.CreateChartBitmap()->SaveToBytes(bfPNG);
}

// The chart as a vector document in memory, drawn as the panel draws it into a document file.
std::vector<uint8_t> VectorBytes(TCustomVexPanel& P, TVectorFormat Format) {
  TRect R = P.GetChartRectangle();
  TMemoryStream Bytes;
  TVectorPicture Doc(Format, Bytes, R.Width(), R.Height());
  P.DrawToMetafileCanvas(Doc.Canvas(), R);
  Doc.Close();
  return Bytes.Bytes();
}

// One entry of the format list: its caption, its pair of the save filter, and what copying and
// saving in it do. The first three are the platform's own picture formats, whose extensions the
// library's shared table gives.
struct TFormatEntry {
  const char* Item;
  const char* Filter;
  const char* Extension;  // nullptr: PictureFormatExtension's
  void (*Copy)(TCustomVexPanel&);
  void (*Save)(TCustomVexPanel&, const std::string&);
};

// The panel's bitmap file becomes a PNG file when its name ends in ".png" (so a bitmap saved
// under such a name is still what its name says); the PNG entry writes PNG whatever the name.
const TFormatEntry Formats[ExportFormatCount] = {
    {"As &Bitmap (BMP)", "Bitmap Files|*.BMP", nullptr,
     [](TCustomVexPanel& P) { P.CopyChartToClipboardBitmap(); },
     [](TCustomVexPanel& P, const std::string& F) { P.SaveChartToBitmapFile(F); }},
    {"As &Metafile (WMF)", "Metafile Files|*.WMF", nullptr,
     [](TCustomVexPanel& P) { P.CopyChartToClipboardMetafile(false); },
     [](TCustomVexPanel& P, const std::string& F) { P.SaveChartToMetafile(F); }},
    {"As &Enhanced Metafile (EMF)", "Enhanced Metafile Files|*.EMF", nullptr,
     [](TCustomVexPanel& P) { P.CopyChartToClipboardMetafile(true); },
     [](TCustomVexPanel& P, const std::string& F) { P.SaveChartToEnhancedMetafile(F); }},
    {"As &PNG Image (PNG)", "PNG Image Files|*.PNG", "PNG",
     [](TCustomVexPanel& P) { Clipboard().SetFormatData(CF_PNG, PngBytes(P)); },
     [](TCustomVexPanel& P, const std::string& F) { ReplaceFileContents(F, PngBytes(P)); }},
    {"As S&VG Drawing (SVG)", "SVG Drawing Files|*.SVG", "SVG",
     [](TCustomVexPanel& P) { Clipboard().SetFormatData(CF_SVG, VectorBytes(P, vfSVG)); },
     [](TCustomVexPanel& P, const std::string& F) { P.SaveChartToSVG(F); }},
    {"As P&DF Document (PDF)", "PDF Document Files|*.PDF", "PDF",
     [](TCustomVexPanel& P) { Clipboard().SetFormatData(CF_PDF, VectorBytes(P, vfPDF)); },
     [](TCustomVexPanel& P, const std::string& F) { P.SaveChartToPDF(F); }},
};

std::string SaveFilter() {
  std::string Filter;
  for (const TFormatEntry& E : Formats) {
    if (!Filter.empty()) Filter += '|';
    Filter += E.Filter;
  }
  return Filter;
}

}  // namespace

std::string ExportFormatExtension(int Format) {
  if (Format < 0 || Format >= ExportFormatCount) return {};
  const char* Own = Formats[Format].Extension;
  return Own ? std::string(Own) : PictureFormatExtension(Format);
}

TVexExportForm::TVexExportForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("VexPlot Export");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetPosition(poScreenCenter);
  SetClientWidth(394);
  SetClientHeight(154);

  // Two columns of three: the platform's picture formats on the left, the documents on the right.
  RGFormat = new TRadioGroup(this);
  RGFormat->SetName("RGFormat");
  RGFormat->SetParent(this);
  RGFormat->SetBounds(8, 6, 378, 104);
  RGFormat->SetCaption("Format");
  RGFormat->SetColumns(2);
  for (const TFormatEntry& E : Formats) RGFormat->Items().Add(E.Item);
  RGFormat->SetItemIndex(efBitmap);

  Button1 = new TButton(this);
  Button1->SetName("Button1");
  Button1->SetParent(this);
  Button1->SetBounds(8, 121, 125, 25);
  Button1->SetCaption("&Copy To Clipboard");
  Button1->OnClick = [this](TObject*) { Button1Click(); };

  Button2 = new TButton(this);
  Button2->SetName("Button2");
  Button2->SetParent(this);
  Button2->SetBounds(141, 121, 125, 25);
  Button2->SetCaption("&Save To File...");
  Button2->OnClick = [this](TObject*) { Button2Click(); };

  Button3 = new TButton(this);
  Button3->SetName("Button3");
  Button3->SetParent(this);
  Button3->SetBounds(311, 121, 75, 25);
  Button3->SetCaption("Close");
  Button3->SetCancel(true);
  Button3->SetModalResult(mrOk);

  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->SetName("SaveDialog1");
  SaveDialog1->SetFilter(SaveFilter());
  SaveDialog1->SetOptions({ofOverwritePrompt, ofHideReadOnly});

  SetActiveControl(RGFormat);
  SetPanel(nullptr);
  AfterConstruction();
}

TVexExportForm::~TVexExportForm() {
  SetPanel(nullptr);
}

void TVexExportForm::SetPanel(TCustomVexPanel* Value) {
  if (FPanel != Value) {
    if (FPanel) FPanel->RemoveFreeNotification(this);
    FPanel = Value;
    if (FPanel) FPanel->FreeNotification(this);
  }
  Button1->SetEnabled(FPanel != nullptr);
  Button2->SetEnabled(FPanel != nullptr);
}

void TVexExportForm::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPanel) {
    FPanel = nullptr;
    Button1->SetEnabled(false);
    Button2->SetEnabled(false);
  }
}

template <class F>
void TVexExportForm::Export(F&& Action, const std::string& FileName) {
  try {
    Action();
  } catch (const std::exception& E) {
    std::string Message = E.what();
    // File errors name their file already; any other failure of a save is told with it.
    if (!FileName.empty() && Message.find(FileName) == std::string::npos)
      Message = "Cannot save the chart to \"" + FileName + "\". " + Message;
    MessageDlg(Message, mtError, {mbOK});
  }
}

void TVexExportForm::Button1Click() {
  int Format = RGFormat->ItemIndex();
  if (!FPanel || Format < 0 || Format >= ExportFormatCount) return;
  Export([&] { Formats[Format].Copy(*FPanel); });
}

void TVexExportForm::Button2Click() {
  int Format = RGFormat->ItemIndex();
  if (!FPanel || Format < 0 || Format >= ExportFormatCount) return;
  std::string Extension = ExportFormatExtension(Format);
  SaveDialog1->SetDefaultExt(Extension);
  SaveDialog1->SetFilterIndex(Format + 1);
  SaveDialog1->SetFileName("Chart." + Extension);
  if (!SaveDialog1->Execute()) return;
  // The panel may have gone while the file dialog was open.
  if (!FPanel) return;
  std::string FileName = SaveDialog1->FileName();
  Export([&] { Formats[Format].Save(*FPanel, FileName); }, FileName);
}

void ShowExportDialog(TComponent* Owner, TCustomVexPanel* Panel) {
  TVexExportForm Form(Owner);
  Form.SetPanel(Panel);
  Form.ShowModal();
}

}  // namespace vex
