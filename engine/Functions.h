// Series functions: a function attached to a series computes that series' points from its data
// sources (sums, averages, highs and lows...). This is the base every function derives from.
#pragma once

#include <vector>

#include "platform/classes/Component.h"

namespace vex {

class TChartSeries;

class TVexFunction : public TComponent {
  VEX_CLASS(TVexFunction)
 public:
  explicit TVexFunction(TComponent* AOwner);
  ~TVexFunction() override;

  // The series whose points the function computes; it owns the function.
  TChartSeries* ParentSeries() const { return FParentSeries; }
  void SetParentSeries(TChartSeries* Value);

  // Computes the parent series anew from its sources.
  virtual void AddPoints(const std::vector<TComponent*>& Sources) = 0;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

 private:
  TChartSeries* FParentSeries = nullptr;
};

}  // namespace vex
