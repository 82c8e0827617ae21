#include "engine/Functions.h"

#include "engine/Series.h"
#include "platform/classes/Properties.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TVexFunction, TComponent)

TVexFunction::TVexFunction(TComponent* AOwner) : TComponent(AOwner) {}

TVexFunction::~TVexFunction() = default;

void TVexFunction::SetParentSeries(TChartSeries* Value) {
  FParentSeries = Value;
}

TComponent* TVexFunction::GetParentComponent() const {
  return FParentSeries;
}

void TVexFunction::SetParentComponent(TComponent* Value) {
  if (auto* S = dynamic_cast<TChartSeries*>(Value)) FParentSeries = S;
}

}  // namespace vex
