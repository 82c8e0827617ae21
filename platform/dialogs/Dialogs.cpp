/*
 * Runs the common dialogs and message boxes as modal Qt dialogs, using Qt's own widgets instead of
 * the native file, colour and font dialogs. Each call follows one path: silence the offscreen
 * warnings, find a parent window, load the stored values into a Qt dialog, block in exec, and
 * convert the answer back. Values are written back only after acceptance, so a cancelled dialog
 * leaves the colour, font, file names or text as they were. The Qt dialogs are locals, so results
 * must be read before the function returns.
 */
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "platform/classes/Properties.h"
#include "platform/controls/Forms.h"
#include "platform/controls/WidgetControl_p.h"
#include "platform/graphics/Application.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TCommonDialog, TComponent)
VEX_IMPLEMENT_CLASS_NOPROPS(TColorDialog, TCommonDialog)
VEX_IMPLEMENT_CLASS_NOPROPS(TFontDialog, TCommonDialog)
VEX_IMPLEMENT_CLASS_NOPROPS(TOpenDialog, TCommonDialog)
VEX_IMPLEMENT_CLASS_NOPROPS(TSaveDialog, TOpenDialog)
VEX_IMPLEMENT_CLASS_NOPROPS(TOpenPictureDialog, TOpenDialog)

namespace {

// The window a dialog of Owner sits over: the owner's form when it is shown, else the window in
// front.
QWidget* DialogParent(TComponent* Owner) {
  // Callers pass DialogParent as an argument to the dialog's constructor, so the application
  // object exists before that widget is built, as Qt requires.
  EnsureGuiApplication();
  // Climbs the ownership chain until a control on a showing form turns up; owners that are not
  // controls are stepped over. A null Owner, as the message boxes pass, goes straight to the
  // windows in front.
  for (TComponent* C = Owner; C; C = C->Owner())
    if (auto* Control = dynamic_cast<TControl*>(C))
      if (TCustomForm* F = GetParentForm(Control); F && F->Showing()) return F->ExistingWidget()->window();
  if (QWidget* M = QApplication::activeModalWidget()) return M;
  // May be nullptr, in which case the dialog simply has no parent.
  return QApplication::activeWindow();
}

// A swatch button that shows a colour and asks for another when pressed.
class TColorButton : public QPushButton {
 public:
  // The colour dialog is parented to the button's window, so it is modal over the font picker.
  // Color changes only on acceptance, and update() is needed because assigning the field does not
  // repaint the button.
  TColorButton(QColor C, QWidget* Parent) : QPushButton(Parent), Color(C) {
    setFixedSize(48, 22);
    connect(this, &QPushButton::clicked, this, [this] {
      QColorDialog D(Color, window());
      D.setOption(QColorDialog::DontUseNativeDialog);
      if (D.exec() == QDialog::Accepted) {
        Color = D.currentColor();
        update();
      }
    });
  }
  // Holds the current choice; TFontDialog::Execute reads it directly once the picker closes.
  QColor Color;

 protected:
  void paintEvent(QPaintEvent* E) override {
    QPushButton::paintEvent(E);
    QPainter P(this);
    // On the 48x22 button the fill covers 36x12 pixels. drawRect paints one pixel more than its
    // rectangle's width and height, hence the extra pixel taken off below: the outline then lands
    // on the fill's own edge.
    P.fillRect(rect().adjusted(6, 5, -6, -5), Color);
    P.setPen(Qt::black);
    P.drawRect(rect().adjusted(6, 5, -7, -6));
  }
};

// Qt's font dialog with the platform's colour choice added below it.
class TFontPicker : public QDialog {
 public:
  TFontPicker(const QFont& F, QColor C, QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Font"));
    Fonts = new QFontDialog(F, this);
    // The embedded dialog must be Qt's own and without buttons, since the outer dialog supplies OK
    // and Cancel for the font and the colour together.
    Fonts->setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::NoButtons);
    // A QDialog is a top-level window even when it has a parent; this flag turns it into an
    // ordinary child that the layout can place.
    Fonts->setWindowFlags(Qt::Widget);
    auto* ColorRow = new QHBoxLayout;
    auto* ColorLabel = new QLabel(QStringLiteral("&Color:"), this);
    Swatch = new TColorButton(C, this);
    // The buddy makes Alt+C, from the label's "&C", move the focus to the swatch.
    ColorLabel->setBuddy(Swatch);
    ColorRow->addWidget(ColorLabel);
    ColorRow->addWidget(Swatch);
    ColorRow->addStretch();
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* L = new QVBoxLayout(this);
    L->addWidget(Fonts);
    L->addLayout(ColorRow);
    L->addWidget(Buttons);
  }
  // Both children belong to the picker and are deleted with it; the caller reads them while the
  // picker is still alive.
  QFontDialog* Fonts;
  TColorButton* Swatch;
};

// The offscreen platform warns, for every dialog laid out by Qt's layouts, that it keeps no size
// hints for windows; while a common dialog runs, those warnings are dropped and others pass.
class TQuietOffscreen {
 public:
  // FInstalled records whether this object was counted, so the destructor undoes exactly what the
  // constructor did. On other platforms both do nothing.
  TQuietOffscreen() {
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) return;
    FInstalled = true;
    // Dialogs run inside dialogs (a colour chosen inside the font dialog): the outermost installs.
    if (Depth()++ == 0) Outer() = qInstallMessageHandler(&Filter);
  }
  ~TQuietOffscreen() {
    // Only the last object to go puts the earlier handler back. With a colour dialog inside the
    // font dialog Depth runs 1, 2, 1, 0, and the handler is restored at 0.
    if (FInstalled && --Depth() == 0) qInstallMessageHandler(Outer());
  }
  TQuietOffscreen(const TQuietOffscreen&) = delete;
  TQuietOffscreen& operator=(const TQuietOffscreen&) = delete;

 private:
  // The depth and the earlier handler are shared by all instances, because Qt has one message
  // handler for the whole process. Neither is guarded by a lock.
  static int& Depth() {
    static int D = 0;
    return D;
  }
  static QtMessageHandler& Outer() {
    static QtMessageHandler H = nullptr;
    return H;
  }
  static void Filter(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (Type == QtWarningMsg && Message.startsWith(QLatin1String("This plugin does not support"))) return;
    // Forwards to the handler that was there before; when none is stored, the message is formatted
    // by Qt's pattern and goes to stderr.
    if (QtMessageHandler H = Outer())
      H(Type, Context, Message);
    else
      std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(Type, Context, Message)));
  }
  bool FInstalled = false;
};

}  // namespace

bool TColorDialog::Execute() {
  // Declared before the dialog so that it is destroyed after it, and warnings raised while the
  // dialog is torn down are filtered too. The other functions here keep the same order.
  TQuietOffscreen Quiet;
  QColorDialog D(ToQColor(FColor), DialogParent(Owner()));
  D.setOption(QColorDialog::DontUseNativeDialog);
  if (!Title().empty()) D.setWindowTitle(ToQString(Title()));
  if (D.exec() != QDialog::Accepted) return false;
  FColor = FromQColor(D.currentColor());
  return true;
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute() {
  TQuietOffscreen Quiet;
  // The dialog lists the faces the machine has and sizes in points: start it on the face that
  // stands in for the font's own name, at the font's point size.
  QFont Start = ToQFont(FFont->Data());
  // QFontInfo reports the face actually used for drawing, which may differ from the requested one.
  // Face is kept to tell later whether the user picked another.
  QString Face = QFontInfo(Start).family();
  Start.setFamily(Face);
  // At 96 pixels per inch a point is 96/72 pixels, so a 16 pixel font starts at 12 points.
  Start.setPointSizeF(Start.pixelSize() * 72.0 / 96.0);
  TFontPicker D(Start, ToQColor(FFont->Color()), DialogParent(Owner()));
  if (!Title().empty()) D.setWindowTitle(ToQString(Title()));
  if (D.exec() != QDialog::Accepted) return false;
  QFont Picked = D.Fonts->currentFont();
  TFontData Chosen = FromQFont(Picked, FromQColor(D.Swatch->Color));
  // The face, size, style and colour are chosen here; the rest stays as it was. A face left as it
  // was keeps the font's own name ("Arial", not the face that draws it here).
  TFontData Data = FFont->Data();
  if (Picked.family() != Face) Data.Name = Chosen.Name;
  // The picked height is for 96 pixels per inch and is rescaled to the font's own resolution: a
  // height of 16 becomes 20 when PixelsPerInch is 120.
  Data.Height = Chosen.Height * Data.PixelsPerInch / 96;
  Data.Style = Chosen.Style;
  Data.Color = Chosen.Color;
  FFont->SetData(Data);
  return true;
}

// Turns a "description|patterns|description|patterns" string into Qt name filters:
// "Text|*.txt;*.log" gives "Text (*.txt *.log)".
std::vector<std::string> TOpenDialog::NameFilters(const std::string& Filter) {
  std::vector<std::string> Parts;
  size_t Start = 0;
  // The <= lets a trailing bar yield one last empty part. An empty filter also yields a single
  // part, which makes no pair, so the result is empty.
  while (Start <= Filter.size()) {
    size_t Bar = Filter.find('|', Start);
    if (Bar == std::string::npos) Bar = Filter.size();
    Parts.push_back(Filter.substr(Start, Bar - Start));
    Start = Bar + 1;
  }
  std::vector<std::string> Out;
  // Parts are taken in pairs; a last description without patterns is dropped.
  for (size_t i = 0; i + 1 < Parts.size(); i += 2) {
    std::string Patterns = Parts[i + 1];
    for (char& C : Patterns)
      if (C == ';') C = ' ';
    // Qt takes the patterns from the last parentheses: a description that names its own patterns
    // there ("VexPlot files (*.vex)") needs them no second time.
    const std::string& Name = Parts[i];
    std::string Tail = "(" + Patterns + ")";
    // The whole tail has to match. "JPEG images (*.jpg)" with patterns "*.jpg;*.jpeg" does not, so
    // it becomes "JPEG images (*.jpg) (*.jpg *.jpeg)" and both extensions are accepted.
    bool Named =
        Name.size() >= Tail.size() && Name.compare(Name.size() - Tail.size(), Tail.size(), Tail) == 0;
    Out.push_back(Named ? Name : Name + " " + Tail);
  }
  return Out;
}

// Serves opening and saving alike, with Saving() choosing the mode. Of the options, only
// ofAllowMultiSelect (when opening) and ofOverwritePrompt (when saving) are consulted; that an
// opened file exists comes from the file mode.
bool TOpenDialog::Execute() {
  TQuietOffscreen Quiet;
  QFileDialog D(DialogParent(Owner()));
  D.setOption(QFileDialog::DontUseNativeDialog);
  D.setAcceptMode(Saving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (Saving())
    D.setFileMode(QFileDialog::AnyFile);
  else
    D.setFileMode(FOptions.Contains(ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                        : QFileDialog::ExistingFile);
  // Qt asks before overwriting by default, so the question is switched off when the option is
  // absent.
  if (Saving() && !FOptions.Contains(ofOverwritePrompt)) D.setOption(QFileDialog::DontConfirmOverwrite);
  if (!Title().empty()) D.setWindowTitle(ToQString(Title()));
  QStringList Filters;
  for (const std::string& F : NameFilters(FFilter)) Filters << ToQString(F);
  if (!Filters.empty()) {
    D.setNameFilters(Filters);
    // FFilterIndex counts from 1 and Qt's list from 0. Out-of-range values are pulled in: with six
    // filters, 0 selects the first and 9 the sixth. The clamp needs a non-empty list, which the
    // enclosing test ensures.
    int Index = std::clamp(FFilterIndex, 1, static_cast<int>(Filters.size())) - 1;
    D.selectNameFilter(Filters[Index]);
  }
  if (!FDefaultExt.empty()) D.setDefaultSuffix(ToQString(FDefaultExt));
  if (!FInitialDir.empty()) D.setDirectory(ToQString(FInitialDir));
  // Comes after setDirectory so that a file name with a full path opens in its own folder, while a
  // bare name is looked up in FInitialDir.
  if (!FFileName.empty()) D.selectFile(ToQString(FFileName));
  if (D.exec() != QDialog::Accepted) return false;
  QStringList Chosen = D.selectedFiles();
  if (Chosen.empty()) return false;
  // The old list is dropped only now, with at least one new file in hand, so front() below is
  // valid.
  FFiles.clear();
  for (const QString& F : Chosen) FFiles.push_back(FromQString(F));
  FFileName = FFiles.front();
  int Index = static_cast<int>(Filters.indexOf(D.selectedNameFilter()));
  // Not found, as when no filters were set, leaves the stored index alone.
  if (Index >= 0) FFilterIndex = Index + 1;
  return true;
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  SetFilter(
      "All (*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.emf;*.wmf)|*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.emf;*.wmf|"
      "Bitmaps (*.bmp)|*.bmp|PNG images (*.png)|*.png|JPEG images (*.jpg)|*.jpg;*.jpeg|"
      "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
  SetOptions({ofHideReadOnly, ofFileMustExist});
}

// ---- message boxes ------------------------------------------------------------------------------

TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) {
  // The unnamed last parameter is accepted but has no effect.
  TQuietOffscreen Quiet;
  QMessageBox Box(DialogParent(nullptr));
  Box.setText(ToQString(Msg));
  switch (DlgType) {
    case mtWarning:
      Box.setIcon(QMessageBox::Warning);
      Box.setWindowTitle(QStringLiteral("Warning"));
      break;
    case mtError:
      Box.setIcon(QMessageBox::Critical);
      Box.setWindowTitle(QStringLiteral("Error"));
      break;
    case mtInformation:
      Box.setIcon(QMessageBox::Information);
      Box.setWindowTitle(QStringLiteral("Information"));
      break;
    case mtConfirmation:
      Box.setIcon(QMessageBox::Question);
      Box.setWindowTitle(QStringLiteral("Confirm"));
      break;
    default:
      Box.setWindowTitle(QApplication::applicationName());
      break;
  }
  struct TButtonKind {
    TMsgDlgBtn Btn;
    QMessageBox::StandardButton Qt;
    int Result;
  };
  // Pairs each platform button with its Qt button and result; it is read once to build the box and
  // once to translate the answer.
  const TButtonKind Kinds[] = {
      {mbYes, QMessageBox::Yes, mrYes},
      {mbNo, QMessageBox::No, mrNo},
      {mbOK, QMessageBox::Ok, mrOk},
      {mbCancel, QMessageBox::Cancel, mrCancel},
      {mbAbort, QMessageBox::Abort, mrAbort},
      {mbRetry, QMessageBox::Retry, mrRetry},
      {mbIgnore, QMessageBox::Ignore, mrIgnore},
      {mbAll, QMessageBox::YesToAll, mrAll},
      {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
      {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
      {mbHelp, QMessageBox::Help, mrNone},
  };
  QMessageBox::StandardButtons Set;
  for (const TButtonKind& K : Kinds)
    if (Buttons.Contains(K.Btn)) Set |= K.Qt;
  if (!Set) Set = QMessageBox::Ok;
  Box.setStandardButtons(Set);
  // Escape and the window's close box answer Cancel if it is offered, else No; with neither, Qt
  // picks the escape button by its own rules.
  if (Buttons.Contains(mbCancel))
    Box.setEscapeButton(QMessageBox::Cancel);
  else if (Buttons.Contains(mbNo))
    Box.setEscapeButton(QMessageBox::No);
  int Pressed = Box.exec();
  // Checking Buttons as well matters because mbAll and mbYesToAll share one Qt button: with only
  // mbYesToAll requested, a press must give mrYesToAll and not mrAll.
  for (const TButtonKind& K : Kinds)
    if (Pressed == K.Qt && Buttons.Contains(K.Btn)) return K.Result;
  // Reached when the box closed without a requested button, for example through CloseModalWindow:
  // a Yes/No box then reports mrNo, a Yes/No/Cancel box mrCancel.
  return Buttons.Contains(mbCancel) || !Buttons.Contains(mbNo) ? mrCancel : mrNo;
}

void ShowMessage(const std::string& Msg) {
  TQuietOffscreen Quiet;
  QMessageBox Box(DialogParent(nullptr));
  Box.setWindowTitle(QApplication::applicationName());
  Box.setText(ToQString(Msg));
  Box.setStandardButtons(QMessageBox::Ok);
  Box.exec();
}

// Value is both the initial text and the result. True means OK was pressed, even if the text is
// empty or unchanged.
bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) {
  TQuietOffscreen Quiet;
  QInputDialog D(DialogParent(nullptr));
  D.setOption(QInputDialog::NoButtons, false);
  D.setInputMode(QInputDialog::TextInput);
  D.setWindowTitle(ToQString(Caption));
  D.setLabelText(ToQString(Prompt));
  D.setTextValue(ToQString(Value));
  if (D.exec() != QDialog::Accepted) return false;
  Value = FromQString(D.textValue());
  return true;
}

// Cancelling returns Default, so the caller cannot tell it from accepting the text unchanged;
// InputQuery makes that distinction.
std::string InputBox(const std::string& Caption, const std::string& Prompt, const std::string& Default) {
  std::string Value = Default;
  return InputQuery(Caption, Prompt, Value) ? Value : Default;
}

}  // namespace vex
