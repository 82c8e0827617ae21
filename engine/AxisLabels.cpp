// Axis labels: their texts, the step between value labels, and the values they stand at.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/Axis.h"
#include "engine/AxisPanel.h"
#include "engine/Axis_p.h"
#include "panel/VexProcs.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/FormatFloat.h"

namespace vex {

namespace {

constexpr double OneSecond = 1.0 / 86400;  // days
constexpr double MinNumericStep = 1e-12;
// Value labels are not produced when a range would need this many.
constexpr double MaxValueLabels = 10000;
// Quotients at or beyond this are not counted in integers.
constexpr double MaxLabelQuotient = 2147483647.0;
// Every pass of the step searches at least doubles the step, so this many passes cover the whole
// range of double; the bound only guards against a loop that a rounding quirk keeps alive.
constexpr int MaxStepPasses = 4096;

// A step of the 1-2-5 sequence as mantissa and decimal exponent: climbing it is constant work
// whatever the magnitude, and each step is one correctly rounded power of ten times 1, 2 or 5
// rather than the drift of repeated multiplications.
struct TNiceStep {
  int Mantissa = 1;  // 1, 2 or 5
  int Exponent = 0;

  static double Pow10(int E) {
    static constexpr double Exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (E >= 0 && E <= 22) return Exact[E];
    if (E < 0 && E >= -22) return 1 / Exact[-E];
    return std::pow(10.0, E);
  }
  double Value() const { return Mantissa * Pow10(Exponent); }
  void Next() {
    if (Mantissa == 1)
      Mantissa = 2;
    else if (Mantissa == 2)
      Mantissa = 5;
    else {
      Mantissa = 1;
      ++Exponent;
    }
  }
  // The first step of the sequence above X (X > 0 and finite): 3 gives 5, 10 gives 20.
  static TNiceStep Above(double X) {
    int E = static_cast<int>(std::floor(std::log10(X)));
    // log10 may land one off near a power of ten.
    if (X / Pow10(E) >= 10) ++E;
    if (X / Pow10(E) < 1) --E;
    double M = X / Pow10(E);
    if (M < 2) return {2, E};
    if (M < 5) return {5, E};
    return {1, E + 1};
  }
};

// Whether a value is a date DecodeDate accepts; the last millisecond of the calendar is left out
// because decoding rounds it into the day after.
bool IsDecodable(double DT) {
  return DT >= MinDateTimeDay && DT < MaxDateTimeDay + 1 - 1.0 / 86400000;
}

// The first date label: only the date remains, moved back to the start of the step's calendar
// unit. Dates up to 1 January 1900 are left as they are.
double TruncateToCalendarUnit(double Value, int Step) {
  if (Value <= EncodeDate(1900, 1, 1) || !IsDecodable(Value)) return Value;
  int Y, M, D;
  DecodeDate(Value, Y, M, D);
  if (Step == dtHalfMonth)
    D = D < 15 ? 1 : 15;
  else if (Step >= dtOneMonth && Step <= dtSixMonths)
    D = 1;
  else if (Step == dtOneYear)
    D = M = 1;
  return EncodeDate(Y, M, D);
}

// The previous calendar label of a date; false when it would leave the calendar.
bool CalendarStepBack(double& Value, int Step) {
  if (!IsDecodable(Value)) return false;
  int Y, M, D;
  DecodeDate(Value, Y, M, D);
  if (Step == dtHalfMonth) {
    if (D >= 16) {
      D = 15;
    } else if (D >= 2) {
      D = 1;
    } else {
      D = 15;
      if (--M < 1) {
        M = 12;
        --Y;
      }
    }
  } else if (Step == dtOneYear) {
    --Y;
  } else {
    static constexpr int Months[] = {1, 2, 3, 4, 6};  // dtOneMonth .. dtSixMonths
    M -= Months[Step - dtOneMonth];
    D = 1;
    while (M < 1) {
      M += 12;
      --Y;
    }
  }
  TDateTime Result;
  if (!TryEncodeDate(Y, M, D, Result)) return false;
  Value = Result;
  return true;
}

}  // namespace

std::string TCustomChartAxis::LabelText(double Value) const {
  std::string Text;
  if (!IsDateTimeAxis) {
    Text = FormatFloat(FData.AxisValuesFormat, Value);
  } else if (Value >= 0 && IsDecodable(Value)) {
    // Values before the origin and beyond the calendar are not dates a label can show.
    const std::string& Format =
        FData.DateTimeFormat.empty() ? DefaultDateTimeFormat(ValueRange) : FData.DateTimeFormat;
    Text = FormatDateTime(Format, Value);
  }
  if (FParentChart && FParentChart->OnGetAxisLabel && !FSuspendLabelEvent)
    FParentChart->OnGetAxisLabel(dynamic_cast<TChartAxis*>(const_cast<TCustomChartAxis*>(this)), nullptr, -1,
                                 Text);
  if (FLabelsMultiLine) ReplaceWithLineSeparator(Text, " ");
  return Text;
}

double TCustomChartAxis::LabelsIncrement() {
  int Size = 0;
  if (FParentChart) {
    FParentChart->AssignCanvasFont(*FLabelsFont);
    // Along a horizontal axis upright labels take their width and turned ones their height; along
    // a vertical axis the other way round.
    bool Flat = FData.LabelsAngle == 0 || FData.LabelsAngle == 180;
    auto Measure = [&](double V) {
      return Flat == FHorizontal ? FLabelCache->TextWidth(*this, FLabelCache->Text(*this, V))
                                 : FLabelCache->FontHeight(*this);
    };
    Size = std::max(Measure(MaxValue), Measure(MinValue));
  }
  return IncrementForLabelSize(Size);
}

double TCustomChartAxis::IncrementForLabelSize(int LabelSize) const {
  double Size = LabelSize;
  if (FData.LabelsSeparation > 0) Size += Round(FData.LabelsSeparation * 0.01 * Size);
  int64_t MaxLabels = Size <= 0 ? 1 : Round(AxisLength / Size);
  if (MaxLabels <= 0) return IsDateTimeAxis ? DateStepTable[dtOneSecond] : MinNumericStep;
  int N = static_cast<int>(std::min<int64_t>(MaxLabels, 1000000000));
  return IsDateTimeAxis ? DateTimeIncrement(N) : NumericIncrement(N);
}

double TCustomChartAxis::NumericIncrement(int MaxLabels) const {
  double Step = FData.Increment > 0 ? FData.Increment : std::fabs(ValueRange) >= 1 ? 1 : MinNumericStep;
  if (FData.LabelsSeparation > 0 && std::isfinite(Step)) {
    double Start = Step;
    TNiceStep Nice;
    bool OnLadder = false;
    auto Advance = [&] {
      if (OnLadder)
        Nice.Next();
      else
        Nice = TNiceStep::Above(Step);
      OnLadder = true;
      Step = Nice.Value();
    };
    int64_t Count = int64_t{MaxLabels} + 1;
    for (int Pass = 0; Count > MaxLabels; ++Pass) {
      double Q = ValueRange / Step;
      // A NaN or infinite range never settles: keep the starting step (no labels are produced).
      if (!std::isfinite(Q) || Pass == MaxStepPasses) {
        Step = Start;
        break;
      }
      if (std::fabs(Q) < MaxLabelQuotient) {
        Count = Round(Q);
        if (Count > MaxLabels) Advance();
      } else {
        Advance();
      }
    }
  }
  return std::max(Step, MinNumericStep);
}

double TCustomChartAxis::DateTimeIncrement(int MaxLabels) const {
  double Step = std::max(FData.Increment, OneSecond);
  double Start = Step;
  if (std::isfinite(ValueRange) && std::isfinite(Step)) {
    if (ValueRange / Step > 1000000) Step = ValueRange * 1e-6;
    for (int Pass = 0;; ++Pass) {
      double Q = ValueRange / Step;
      if (!std::isfinite(Q) || Pass == MaxStepPasses) {
        Step = Start;
        break;
      }
      if (Round(Q) <= MaxLabels) break;
      Step = Step >= 365 ? Step * 2 : NextDateStep(Step);
    }
  }
  return std::max(Step, OneSecond);
}

int TCustomChartAxis::DateTimeStepIndex(double AIncrement) const {
  if (!IsDateTimeAxis || !FData.ExactDateTime) return NoDateStep;
  int K = DateStepIndex(FData.Increment);
  if (K == NoDateStep) return K;
  while (K < dtOneYear && AIncrement > DateStepTable[static_cast<size_t>(K)]) ++K;
  return K;
}

std::vector<double> TCustomChartAxis::ValueLabels(double AIncrement) const {
  std::vector<double> Values;
  int K = DateTimeStepIndex(AIncrement);
  bool Calendar = K > dtOneWeek && K <= dtOneYear;  // half month .. year
  if (!(AIncrement > 0 || Calendar) || !(MaxValue >= MinValue)) return Values;
  if (!std::isfinite(MinValue) || !std::isfinite(MaxValue) || !std::isfinite(AIncrement)) return Values;
  double Q = MaxValue / AIncrement;
  if (!(std::fabs(Q) < MaxLabelQuotient) || !(std::fabs(ValueRange / AIncrement) < MaxValueLabels))
    return Values;

  bool DateUnits = IsDateTimeAxis && FData.ExactDateTime && K > dtTwelveHours && K != NoDateStep;
  double V;
  if (DateUnits)
    V = TruncateToCalendarUnit(MaxValue, K);
  else if (MinValue != MaxValue && FData.RoundFirstLabel)
    V = std::trunc(Q) * AIncrement;
  else
    V = MaxValue;

  // A label count stays below MaxValueLabels; the step bound also ends calendar stepping that
  // runs off the calendar.
  int Steps = 0;
  auto StepDown = [&]() {
    if (++Steps > MaxValueLabels + 2) return false;
    if (Calendar) return CalendarStepBack(V, K);
    V -= AIncrement;
    return true;
  };
  bool On = FData.LabelsOnAxis;
  while (On ? V > MaxValue : V >= MaxValue)
    if (!StepDown()) return Values;
  while (On ? V >= MinValue : V > MinValue) {
    Values.push_back(V);
    if (!StepDown()) break;
  }
  return Values;
}

int TCustomChartAxis::WidestLabelSize() {
  if (!FParentChart) return 0;
  switch (EffectiveLabelStyle()) {
    case talValue: {
      double Inc = LabelsIncrement();
      double First = MinValue, Last = MaxValue;
      if (FData.RoundFirstLabel || (IsDateTimeAxis && FData.ExactDateTime)) {
        First = std::trunc(MinValue / Inc) * Inc;
        Last = std::trunc(MaxValue / Inc) * Inc;
      }
      struct TSuspend {
        bool& Flag;
        ~TSuspend() { Flag = false; }
      } Suspend{FSuspendLabelEvent = true};
      TAxisLabelCache& Cache = *FLabelCache;
      int Widest = std::max(Cache.TextWidth(*this, Cache.Text(*this, First)),
                            Cache.TextWidth(*this, Cache.Text(*this, Last)));
      return Widest + Cache.TextWidth(*this, " ");
    }
    case talText:
      return FParentChart->WidestLabelWidth();
    case talMark:
      return FParentChart->WidestMarkWidth();
    default:
      return 0;
  }
}

// ---- TAxisLabelCache ------------------------------------------------------------------------------

void TAxisLabelCache::CheckTextInputs(const TCustomChartAxis& Axis) {
  const bool DateTime = Axis.IsDateTimeAxis;
  const std::string& Pattern = DateTime ? Axis.DateTimeFormat() : Axis.AxisValuesFormat();
  const bool LongDateRange = DateTime && Axis.DateTimeFormat().empty() && Axis.ValueRange > 1;
  const TFormatSettings& S = FormatSettings();
  // Numbers use the two separators of the notation; dates and times may use any of the rest.
  const bool SameNotation = DateTime ? FSettings == S
                                     : FSettings.DecimalSeparator == S.DecimalSeparator &&
                                           FSettings.ThousandSeparator == S.ThousandSeparator;
  if (FDateTime == DateTime && FMultiLine == Axis.LabelsMultiLine() && FLongDateRange == LongDateRange &&
      SameNotation && FPattern == Pattern)
    return;
  FTexts.clear();
  FDateTime = DateTime;
  FMultiLine = Axis.LabelsMultiLine();
  FLongDateRange = LongDateRange;
  FPattern = Pattern;
  FSettings = S;
}

std::string TAxisLabelCache::Text(const TCustomChartAxis& Axis, double Value) {
  const TCustomAxisPanel* Panel = Axis.ParentChart();
  if (Panel && Panel->OnGetAxisLabel) return Axis.LabelText(Value);
  CheckTextInputs(Axis);
  // By the bits, so that 0 and -0 (which may be formatted differently) stay apart.
  const uint64_t Key = std::bit_cast<uint64_t>(Value);
  if (auto It = FTexts.find(Key); It != FTexts.end()) return It->second;
  if (FTexts.size() >= kMaxEntries) FTexts.clear();
  return FTexts.emplace(Key, Axis.LabelText(Value)).first->second;
}

TAxisLabelCache::TMeasures* TAxisLabelCache::MeasuresFor(const TCustomAxisPanel& Panel) {
  const TVexCanvas3D* C = Panel.Canvas();
  if (!C || C->DrawingToMetafile || Panel.Printing) return nullptr;
  const TCanvas* Device = C->ReferenceCanvas();
  if (!C->Bitmap() || !C->Bitmap()->IsOwnCanvas(Device)) return nullptr;
  const TFontData& Font = Device->Font()->Data();
  const TMapping& Mapping = Device->Mapping();
  for (TMeasures& M : FMeasures)
    if (M.Canvas == Device && M.Mapping == Mapping && M.Font == Font) return &M;
  if (FMeasures.size() >= kMaxFonts) FMeasures.erase(FMeasures.begin());
  TMeasures& M = FMeasures.emplace_back();
  M.Font = Font;
  M.Canvas = Device;
  M.Mapping = Mapping;
  return &M;
}

int TAxisLabelCache::TextWidth(const TCustomChartAxis& Axis, const std::string& Text) {
  const TCustomAxisPanel* Panel = Axis.ParentChart();
  if (!Panel) return 0;
  TMeasures* M = MeasuresFor(*Panel);
  if (!M) return Panel->Canvas()->TextWidth(Text);
  if (auto It = M->Widths.find(Text); It != M->Widths.end()) return It->second;
  if (M->Widths.size() >= kMaxEntries) M->Widths.clear();
  return M->Widths.emplace(Text, Panel->Canvas()->TextWidth(Text)).first->second;
}

int TAxisLabelCache::FontHeight(const TCustomChartAxis& Axis) {
  const TCustomAxisPanel* Panel = Axis.ParentChart();
  if (!Panel) return 0;
  TMeasures* M = MeasuresFor(*Panel);
  if (!M) return Panel->Canvas()->FontHeight();
  if (!M->FontHeight) M->FontHeight = Panel->Canvas()->FontHeight();
  return *M->FontHeight;
}

}  // namespace vex
