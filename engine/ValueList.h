// One column of numbers of a series (X, Y or an extra list such as bar ends or radii). The column may
// be kept sorted up or down or left as added, and it tracks its smallest and largest value and sums.
#pragma once

#include <cmath>
#include <span>
#include <string>

#include "engine/ValueArray.h"

#include "platform/classes/Persistent.h"
#include "platform/classes/TypeInfo.h"

namespace vex {

class TChartSeries;

enum TChartListOrder { loNone, loAscending, loDescending };
VEX_DECLARE_ENUM(TChartListOrder)

// Values are stored raw; everything read from outside is multiplied by Multiplier. Non-finite
// values (NaN, infinities) are stored as given but take no part in the statistics, so one bad
// value never turns MinValue, MaxValue or the totals into NaN; in an ordered list they go to the
// end, where they do not disturb the order of the others.
class TChartValueList : public TPersistent {
  VEX_CLASS(TChartValueList)
 public:
  // Owner names the series the list belongs to (for names and notifications); a series makes its
  // own lists with TChartSeries::AddValueList, which owns them.
  TChartValueList(TChartSeries* AOwner, const std::string& AName);
  ~TChartValueList() override;

  int Count() const { return static_cast<int>(FValues.size()); }
  // Raw value times Multiplier; raises EListError outside 0 .. Count - 1.
  double Value(int Index) const {
    if (static_cast<unsigned>(Index) >= FValues.size()) ListIndexError(Index);
    return FValues[static_cast<size_t>(Index)] * FMultiplier;
  }
  // Replaces one value (raw), updates the statistics and tells the owner's dependents.
  void SetValue(int Index, double RawValue);
  // Replaces one value (raw) and updates the statistics without telling anybody: for a series that
  // rewrites bookkeeping values of its own while it prepares a drawing.
  void StoreValue(int Index, double RawValue);
  double First() const { return Value(0); }
  double Last() const { return Value(Count() - 1); }
  double RawValue(int Index) const {
    if (static_cast<unsigned>(Index) >= FValues.size()) ListIndexError(Index);
    return FValues[static_cast<size_t>(Index)];
  }
  // The raw values, for loops that read every point.
  std::span<const double> RawValues() const { return FValues.span(); }
  // Exchanges two stored values; the statistics do not change.
  void SwapValues(int A, int B);

  // Stores V where the order puts it (after equal values) and returns that index. Values that
  // arrive in order are appended without a search.
  int AddOrdered(double V) {
    // Values that arrive in order (or any value of an unordered list) are appended at once.
    size_t N = FValues.size();
    if (FOrder == loNone || N == 0 ||
        (std::isfinite(V) && std::isfinite(FValues.back()) &&
         (FOrder == loAscending ? V >= FValues.back() : V <= FValues.back()))) {
      FValues.push_back(V);
      AddToStatistics(V);
      return static_cast<int>(N);
    }
    return InsertOrdered(V);
  }
  // Stores V at Index (0 .. Count), without regard to the order.
  void InsertAt(int Index, double V) {
    if (static_cast<size_t>(Index) == FValues.size()) {
      FValues.push_back(V);
      AddToStatistics(V);
      return;
    }
    InsertInside(Index, V);
  }
  void DeleteAt(int Index);
  // The first index whose multiplied value equals V exactly, or -1.
  int IndexOfValue(double V) const;
  // Empties the list; the storage keeps DefaultCapacity() values of room.
  void ClearValues();
  // Releases the storage itself, then ClearValues.
  void DisposeValues();
  // Empties the list and keeps its storage: for a refill that puts as many values back at once.
  void ClearKeepingStorage() {
    FValues.clear();
    ResetStatistics();
  }
  void RescanMinMax();
  // Reserves room for Capacity values, for callers that know how many points will come.
  void Reserve(int Capacity);

  double MaxValue() const { return FMaxValue; }
  double MinValue() const { return FMinValue; }
  double Total() const { return FTotal; }
  double AbsTotal() const { return FAbsTotal; }
  // For a series whose share of the whole is not the plain sum of the list (a pie's grouped slice
  // repeats values that are already counted).
  void SetAbsTotal(double Value) { FAbsTotal = Value; }

  double Multiplier() const { return FMultiplier; }
  // Rescans the minimum and maximum and refreshes the dependents; the totals keep the multipliers
  // in force when each value was added.
  void SetMultiplier(double Value);
  bool DateTime() const { return FDateTime; }
  void SetDateTime(bool Value);
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  TChartListOrder Order() const { return FOrder; }
  // The stored values are not re-sorted.
  void SetOrder(TChartListOrder Value) { FOrder = Value; }
  const std::string& ValueSource() const { return FValueSource; }
  void SetValueSource(const std::string& Value);

  TChartSeries* Owner() const { return FOwner; }
  // The value of this column for the point about to be added.
  double TempValue = 0;

  // From another value list: Order, DateTime, Multiplier and ValueSource; anything else is ignored.
  void Assign(const TPersistent* Source) override;

  // The room a cleared list keeps, process-wide (0 unless changed).
  static int& DefaultCapacity();

 protected:
  TPersistent* GetOwner() const override;

 private:
  int InsertOrdered(double V);
  void InsertInside(int Index, double V);
  void AddToStatistics(double Raw) {
    double M = Raw * FMultiplier;
    if (!std::isfinite(M)) return;
    FTotal += M;
    FAbsTotal += std::fabs(M);
    if (++FFiniteCount == 1) {
      FMinValue = FMaxValue = M;
    } else {
      if (M < FMinValue) FMinValue = M;
      if (M > FMaxValue) FMaxValue = M;
    }
  }
  void ResetStatistics();

  TChartSeries* FOwner;
  TValueArray FValues;
  double FMaxValue = 0;
  double FMinValue = 0;
  double FTotal = 0;
  double FAbsTotal = 0;
  double FMultiplier = 1.0;
  bool FDateTime = false;
  std::string FName;
  TChartListOrder FOrder = loNone;
  std::string FValueSource;
  int FFiniteCount = 0;  // values that take part in the statistics
};

}  // namespace vex
