// The common dialogs (colour, font, file open and save), message boxes and the input box, over
// Qt's own. Each runs modally over the window of its owner (or the active window) and returns
// whether the user confirmed; a cancelled dialog changes nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../classes/Component.h"
#include "../classes/Set.h"
#include "../controls/ModalResults.h"
#include "../graphics/Graphics.h"

namespace vex {

class VEX4C_EXPORT TCommonDialog : public TComponent {
  VEX_CLASS(TCommonDialog)
 public:
  explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
  // Shows the dialog and waits; true when the user confirmed.
  virtual bool Execute() = 0;
  // The window's caption; empty for the dialog's own.
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }

 private:
  std::string FTitle;
};

class VEX4C_EXPORT TColorDialog : public TCommonDialog {
  VEX_CLASS(TColorDialog)
 public:
  using TCommonDialog::TCommonDialog;
  // The colour shown first, and the one chosen (an RGB value) after a confirmed Execute.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  bool Execute() override;

 private:
  TColor FColor = clBlack;
};

// Asks for a face, size, style and colour.
class VEX4C_EXPORT TFontDialog : public TCommonDialog {
  VEX_CLASS(TFontDialog)
 public:
  explicit TFontDialog(TComponent* AOwner);
  ~TFontDialog() override;
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont& Value) { FFont->Assign(&Value); }
  bool Execute() override;

 private:
  std::unique_ptr<TFont> FFont;
};

enum TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofAllowMultiSelect,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt
};
using TOpenOptions = TSet<TOpenOption>;

// Asks for a file to open. Filter is the platform's text of pairs, "Bitmap Files|*.BMP|All|*.*";
// FilterIndex counts its pairs from 1. A file name typed without an extension gets DefaultExt
// (given without the dot).
class VEX4C_EXPORT TOpenDialog : public TCommonDialog {
  VEX_CLASS(TOpenDialog)
 public:
  using TCommonDialog::TCommonDialog;
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  // With ofAllowMultiSelect: every chosen file.
  const std::vector<std::string>& Files() const { return FFiles; }
  const std::string& Filter() const { return FFilter; }
  void SetFilter(const std::string& Value) { FFilter = Value; }
  int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int Value) { FFilterIndex = Value; }
  const std::string& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const std::string& Value) { FDefaultExt = Value; }
  const std::string& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const std::string& Value) { FInitialDir = Value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }
  bool Execute() override;

  // The Qt name filters of a platform filter text: "Bitmap Files (*.BMP)", one for each pair.
  static std::vector<std::string> NameFilters(const std::string& Filter);

 protected:
  virtual bool Saving() const { return false; }

 private:
  std::string FFileName, FFilter, FDefaultExt, FInitialDir;
  std::vector<std::string> FFiles;
  int FFilterIndex = 1;
  TOpenOptions FOptions{ofHideReadOnly};
};

// Asks for a file to save; with ofOverwritePrompt it asks before an existing file is replaced.
class VEX4C_EXPORT TSaveDialog : public TOpenDialog {
  VEX_CLASS(TSaveDialog)
 public:
  using TOpenDialog::TOpenDialog;

 protected:
  bool Saving() const override { return true; }
};

// Asks for a picture to open; its filter offers the picture formats the platform reads.
class VEX4C_EXPORT TOpenPictureDialog : public TOpenDialog {
  VEX_CLASS(TOpenPictureDialog)
 public:
  explicit TOpenPictureDialog(TComponent* AOwner);
};

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// Shows Msg with the buttons and returns the modal result of the one pressed (mrCancel, or mrNo
// when there is no Cancel button, for a box closed otherwise).
VEX4C_EXPORT TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                     int HelpContext = 0);
VEX4C_EXPORT void ShowMessage(const std::string& Msg);
// Asks for a line of text, starting with Value; true (and Value changed) when confirmed.
VEX4C_EXPORT bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value);
// As InputQuery; returns Default when the user cancels.
VEX4C_EXPORT std::string InputBox(const std::string& Caption, const std::string& Prompt,
                                  const std::string& Default);

}  // namespace vex
