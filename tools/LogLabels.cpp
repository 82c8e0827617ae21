#include "tools/LogLabels.h"

#include <cmath>

namespace vex::tool {

double NextLogLabel(double Value, bool First) {
  if (!(Value > 0) || !std::isfinite(Value)) return 1;
  double Decade = std::pow(10.0, std::floor(std::log10(Value)));
  // The relative tolerance absorbs the rounding of pow and log10, so 1000 is not taken for 999.99.
  constexpr double Eps = 1e-9;
  for (int Step = 0; Step < 4; ++Step, Decade *= 10)
    for (double M : {1.0, 2.0, 5.0}) {
      double V = M * Decade;
      if (First ? V >= Value * (1 - Eps) : V > Value * (1 + Eps)) return V;
    }
  return Value * 10;
}

void UseLogarithmicLabels(TCustomAxisPanel& Chart, TChartAxis* Axis) {
  Chart.OnGetNextAxisLabel = [Axis](TChartAxis* Sender, int LabelIndex, double& LabelValue, bool& Stop) {
    if (Sender != Axis || !Axis->Logarithmic()) return;  // Stop stays set: the axis' own labels
    LabelValue = NextLogLabel(LabelIndex == 0 ? Axis->MinValue : LabelValue, LabelIndex == 0);
    Stop = false;
  };
}

}  // namespace vex::tool
