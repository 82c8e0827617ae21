// Gradient, walls, titles and the background picture: storage, change handling and assignment.
#include "chart/ChartObjects.h"

#include "chart/Chart.h"
#include "panel/ChartFont.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"
#include "platform/graphics/Bitmap.h"

namespace vex {

// ---- TPicture -----------------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS_NOPROPS(TPicture, TPersistent)

void TPicture::SetGraphic(const TGraphic* Value) {
  // The clone is made before the old graphic is let go, so passing this picture's own Graphic()
  // works. Nothing is compared: OnChange runs on each call, even when an empty picture is emptied
  // again.
  FGraphic = Value ? Value->Clone() : nullptr;
  if (OnChange) OnChange(this);
}

void TPicture::LoadFromFile(const std::string& FileName) {
  // The file is read into a new bitmap first. If reading throws, the old graphic stays and
  // OnChange is not called.
  auto B = std::make_shared<TBitmap>();
  B->LoadFromFile(FileName);
  FGraphic = std::move(B);
  if (OnChange) OnChange(this);
}

void TPicture::Assign(const TPersistent* Source) {
  if (auto* P = dynamic_cast<const TPicture*>(Source)) {
    SetGraphic(P->Graphic());
    return;
  }
  if (auto* G = dynamic_cast<const TGraphic*>(Source)) {
    SetGraphic(G);
    return;
  }
  // A null Source fails both casts above and arrives here, where it empties the picture. Only a
  // source that is neither a picture nor a graphic goes on to the base class.
  if (!Source) {
    SetGraphic(nullptr);
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TChartGradient -----------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TChartGradient, TPersistent)

void TChartGradient::PublishProperties(TPropertyBuilder<TChartGradient>& P) {
  using G = TChartGradient;
  // The last argument of each line repeats the initial value in TData; change the two together.
  P.Enum("Direction", &G::Direction, &G::SetDirection, gdTopBottom);
  P.Integer("EndColor", &G::EndColor, &G::SetEndColor, clYellow, &ColorIdents());
  P.Integer("StartColor", &G::StartColor, &G::SetStartColor, clWhite, &ColorIdents());
  P.Boolean("Visible", &G::Visible, &G::SetVisible, false);
}

void TChartGradient::Repaint() {
  if (FChart) FChart->Invalidate();
}

void TChartGradient::SetDirection(TGradientDirection Value) {
  if (SetField(FData.Direction, Value)) Repaint();
}
void TChartGradient::SetEndColor(TColor Value) {
  if (SetField(FData.EndColor, Value)) Repaint();
}
void TChartGradient::SetStartColor(TColor Value) {
  if (SetField(FData.StartColor, Value)) Repaint();
}
void TChartGradient::SetVisible(bool Value) {
  if (SetField(FData.Visible, Value)) Repaint();
}

void TChartGradient::Assign(const TPersistent* Source) {
  if (auto* G = dynamic_cast<const TChartGradient*>(Source)) {
    // The four settings go over as one record, so a copy asks for at most one repaint. FChart is
    // left out: the gradient keeps repainting its own chart.
    if (SetField(FData, G->FData)) Repaint();
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TChartWall ---------------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TChartWall, TPersistent)

void TChartWall::PublishProperties(TPropertyBuilder<TChartWall>& P) {
  using W = TChartWall;
  P.Object("Brush", &W::Brush);
  // The 0 here cannot serve as the default, because each wall gets its own in the constructor. The
  // predicate compares with that one instead.
  P.Integer("Color", &W::Color, &W::SetColor, 0, &ColorIdents()).Stored([](const W& O) {
    return O.Color() != O.DefaultColor();
  });
  P.Object("Pen", &W::Pen);
  P.Integer("Size", &W::Size, &W::SetSize, 0);
}

TChartWall::TChartWall(TCustomChart* AChart, TColor ADefaultColor)
    : FChart(AChart),
      FDefaultColor(ADefaultColor),
      FBrush(std::make_unique<TBrush>()),
      FPen(std::make_unique<TChartPen>()) {
  FData.Color = ADefaultColor;
  // Changes made directly to the brush or pen reach the chart only through this handler. Capturing
  // this is sound because the wall owns both objects, and replacing either OnChange would cut off
  // the repaints.
  auto Changed = [this](TObject*) { Repaint(); };
  FBrush->OnChange = Changed;
  FPen->OnChange = Changed;
}

TChartWall::~TChartWall() = default;

void TChartWall::Repaint() {
  if (FChart) FChart->Invalidate();
}

void TChartWall::SetColor(TColor Value) {
  if (SetField(FData.Color, Value)) Repaint();
}

void TChartWall::SetSize(int Value) {
  if (SetField(FData.Size, Value)) Repaint();
}

void TChartWall::Assign(const TPersistent* Source) {
  if (auto* W = dynamic_cast<const TChartWall*>(Source)) {
    // FDefaultColor is not copied, so a colour that was the source's default can count as changed,
    // and be stored, in this wall.
    if (SetField(FData, W->FData)) Repaint();
    FBrush->Assign(W->FBrush.get());
    FPen->Assign(W->FPen.get());
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TChartTitle --------------------------------------------------------------------------------

VEX_IMPLEMENT_CLASS(TChartTitle, TChartFontObject)

void TChartTitle::PublishProperties(TPropertyBuilder<TChartTitle>& P) {
  using T = TChartTitle;
  P.Boolean("AdjustFrame", &T::AdjustFrame, &T::SetAdjustFrame, true);
  P.Enum("Alignment", &T::Alignment, &T::SetAlignment, taCenter);
  P.Object("Brush", &T::Brush);
  // Redeclared: the title's own default colour and style decide whether the font is stored.
  P.Object("Font", &T::Font).Stored([](const T& O) { return O.TitleFontIsCustom(); });
  P.Object("Frame", &T::Frame);
  P.String("Text", &T::TextString, &T::SetTextString);
  P.Boolean("Visible", &T::Visible, &T::SetVisible, true);
}

TChartTitle::TChartTitle(TCustomChart* AChart)
    : TChartFontObject(AChart),
      FChart(AChart),
      FBrush(std::make_unique<TChartBrush>()),
      FFrame(std::make_unique<TChartHiddenPen>()) {
  // Must equal DefaultFontColor, or an untouched title would count as having a custom font.
  Font()->SetColor(clBlue);
  auto Changed = [this](TObject*) { Repaint(); };
  FBrush->OnChange = Changed;
  FFrame->OnChange = Changed;
}

TChartTitle::~TChartTitle() = default;

void TChartTitle::Repaint() {
  if (FChart) FChart->Invalidate();
}

bool TChartTitle::TitleFontIsCustom() const {
  const TFont& F = *Font();
  // Name and size are compared with the library-wide chart font, colour and style with this
  // title's own public defaults. One difference is enough to store the font.
  return F.Name() != ChartFontName() || F.Size() != ChartFontSize() || F.Color() != DefaultFontColor ||
         F.Style() != DefaultFontStyle;
}

void TChartTitle::SetAdjustFrame(bool Value) {
  if (SetField(FData.AdjustFrame, Value)) Repaint();
}
void TChartTitle::SetAlignment(TAlignment Value) {
  if (SetField(FData.Alignment, Value)) Repaint();
}
void TChartTitle::SetVisible(bool Value) {
  if (SetField(FData.Visible, Value)) Repaint();
}
void TChartTitle::SetText(const std::vector<std::string>& Value) {
  if (SetField(FData.Text, Value)) Repaint();
}

std::string TChartTitle::TextString() const {
  std::string S;
  for (size_t I = 0; I < FData.Text.size(); ++I) S += (I ? "\n" : "") + FData.Text[I];
  return S;
}

void TChartTitle::SetTextString(const std::string& Value) {
  std::vector<std::string> Lines;
  // Empty text gives no lines at all, not one empty line.
  if (!Value.empty()) {
    size_t Start = 0;
    for (;;) {
      size_t End = Value.find('\n', Start);
      std::string Line = Value.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
      // Accepts Windows line ends too: "a\r\nb\n" becomes "a", "b" and "". The last break leaves
      // Start at 5, the string's length, where substr still validly returns an empty line.
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      Lines.push_back(Line);
      if (End == std::string::npos) break;
      Start = End + 1;
    }
  }
  SetText(Lines);
}

void TChartTitle::Assign(const TPersistent* Source) {
  // Unlike in the wall's Assign there is no return here: a title source must also reach the base
  // class for its font. DefaultFontColor, DefaultFontStyle and TitleRect keep this title's values.
  if (auto* T = dynamic_cast<const TChartTitle*>(Source)) {
    if (SetField(FData, T->FData)) Repaint();
    FFrame->Assign(T->FFrame.get());
    FBrush->Assign(T->FBrush.get());
  }
  TChartFontObject::Assign(Source);
}

}  // namespace vex
