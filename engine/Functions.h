// Series functions: a function attached to a series computes that series' points from its data
// sources, point by point across several sources (sum, difference, product, quotient, highest,
// lowest, average) or over consecutive groups of one source's points. TVexFunction is the base;
// the seven standard types follow it.
//
// Values that are not finite (NaN, infinities) count as absent: sums, products, differences,
// quotients, highs, lows and averages pass over them, and an average divides by the number of
// finite values only. A group or an index whose values are all non-finite gives NaN, which the
// function's series keeps as a null point (stored, never drawn), instead of a made-up 0.
#pragma once

#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../platform/classes/Component.h"

namespace vex {

class TChartSeries;

class VEX4C_EXPORT TVexFunction : public TComponent {
  VEX_CLASS(TVexFunction)
 public:
  explicit TVexFunction(TComponent* AOwner);
  // The parent series forgets a function that somebody else frees (its owner, a failed read).
  ~TVexFunction() override;

  // Points per group; 0 takes the whole source at once. Raises Exception for a negative value
  // (and keeps the old one); a change recomputes the parent series.
  int Period() const { return FPeriod; }
  void SetPeriod(int Value);

  // The series whose points the function computes; that series destroys the function.
  TChartSeries* ParentSeries() const { return FParentSeries; }
  // Moves the function to Series (the old parent forgets it without destroying it); Series
  // destroys the function it had and recomputes.
  void SetParentSeries(TChartSeries* Value);

  // The result over Source's mandatory values First..Last; First -1 means the whole list.
  virtual double ValueOfRange(TChartSeries* Source, int First, int Last) const;
  // The result across several sources at one point index.
  virtual double ValueAcross(const std::vector<TComponent*>& Sources, int ValueIndex) const;
  // Adds the computed points to the parent series, which has just been cleared; Source is its
  // first data source.
  virtual void FillParentSeries(TChartSeries* Source);

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  // A function read from a stream inside a series is attached to it.
  void SetParentComponent(TComponent* Value) override;

 protected:
  // Each window of Period + 1 points ending at every index from Period on, instead of groups.
  // None of the standard types sets it.
  bool FMovingFunction = false;

 private:
  friend class TChartSeries;
  int FPeriod = 0;
  TChartSeries* FParentSeries = nullptr;
};

class VEX4C_EXPORT TAddVexFunction : public TVexFunction {
  VEX_CLASS(TAddVexFunction)
 public:
  using TVexFunction::TVexFunction;
  double ValueOfRange(TChartSeries* Source, int First, int Last) const override;
  double ValueAcross(const std::vector<TComponent*>& Sources, int ValueIndex) const override;
};

// The first value minus each later one.
class VEX4C_EXPORT TSubtractVexFunction : public TVexFunction {
  VEX_CLASS(TSubtractVexFunction)
 public:
  using TVexFunction::TVexFunction;
  double ValueAcross(const std::vector<TComponent*>& Sources, int ValueIndex) const override;
};

class VEX4C_EXPORT TMultiplyVexFunction : public TVexFunction {
  VEX_CLASS(TMultiplyVexFunction)
 public:
  using TVexFunction::TVexFunction;
  double ValueAcross(const std::vector<TComponent*>& Sources, int ValueIndex) const override;
};

// The first value divided by each later one that is not 0.
class VEX4C_EXPORT TDivideVexFunction : public TVexFunction {
  VEX_CLASS(TDivideVexFunction)
 public:
  using TVexFunction::TVexFunction;
  double ValueAcross(const std::vector<TComponent*>& Sources, int ValueIndex) const override;
};

class VEX4C_EXPORT THighVexFunction : public TVexFunction {
  VEX_CLASS(THighVexFunction)
 public:
  using TVexFunction::TVexFunction;
  double ValueOfRange(TChartSeries* Source, int First, int Last) const override;
  double ValueAcross(const std::vector<TComponent*>& Sources, int ValueIndex) const override;
};

class VEX4C_EXPORT TLowVexFunction : public TVexFunction {
  VEX_CLASS(TLowVexFunction)
 public:
  using TVexFunction::TVexFunction;
  double ValueOfRange(TChartSeries* Source, int First, int Last) const override;
  double ValueAcross(const std::vector<TComponent*>& Sources, int ValueIndex) const override;
};

class VEX4C_EXPORT TAverageVexFunction : public TVexFunction {
  VEX_CLASS(TAverageVexFunction)
 public:
  using TVexFunction::TVexFunction;
  double ValueOfRange(TChartSeries* Source, int First, int Last) const override;
  double ValueAcross(const std::vector<TComponent*>& Sources, int ValueIndex) const override;
};

}  // namespace vex
