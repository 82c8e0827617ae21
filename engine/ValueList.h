// One column of numbers of a series (X, Y or an extra list such as bar ends or radii). The column may
// be kept sorted up or down or left as added, and it tracks its smallest and largest value and sums.
#pragma once

#include <cmath>
#include <span>
#include <string>

#include <vexplot/Vex4CExport.h>

#include "ValueArray.h"

#include "../platform/classes/Persistent.h"
#include "../platform/classes/TypeInfo.h"

namespace vex {

class TChartSeries;

enum TChartListOrder { loNone, loAscending, loDescending };
VEX_DECLARE_ENUM(TChartListOrder)

// Values are stored raw; everything read from outside is multiplied by Multiplier. Non-finite
// values (NaN, infinities) are stored as given but take no part in the statistics, so one bad
// value never turns MinValue, MaxValue or the totals into NaN; in an ordered list they go to the
// end, where they do not disturb the order of the others.
//
// Values appended at the end join the statistics when these are next read (or before anything
// else changes the list), in the order they came, so the figures are bit for bit those of adding
// one value at a time while an append costs only its store. Reading the statistics may therefore
// complete them: like the rest of a series, a list is used from one thread at a time.
class VEX4C_EXPORT TChartValueList : public TPersistent {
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
  // StoreValue for the values from First on, with one rescan of the minimum and maximum for the
  // whole block instead of one per value (a rescan reads the whole list).
  void StoreValues(int First, std::span<const double> RawValues);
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
    size_t N = FValues.size();
    if (AppendsAtEnd(V)) {
      FValues.push_back(V);
      return static_cast<int>(N);
    }
    return InsertOrdered(V);
  }
  // Whether AddOrdered would put V at the end: any value of an unordered list or of an empty one,
  // else a finite value that keeps the order after a finite last value.
  bool AppendsAtEnd(double V) const {
    if (FOrder == loNone || FValues.empty()) return true;
    double L = FValues.back();
    return std::isfinite(V) && std::isfinite(L) && (FOrder == loAscending ? V >= L : V <= L);
  }
  // Appends a block of raw values in one pass when AddOrdered would append each of them in turn;
  // otherwise, and for a block of an ordered list with a value that is not finite, returns false
  // with the list as it was. Finite tells whether every value is finite.
  bool AppendInOrder(std::span<const double> Values, bool& Finite);
  // Appends a raw value at the end whatever the order, as InsertAt(Count(), V).
  void Append(double V) { FValues.push_back(V); }
  // Appends a block of raw values at the end whatever the order, as InsertAt(Count(), V) for
  // each; Finite tells whether every value is finite.
  void Append(std::span<const double> Values, bool& Finite);
  // Takes back the values from Count on that the last appends added (a block that could not be
  // completed).
  void DropAppended(int Count);
  // Stores V at Index (0 .. Count), without regard to the order.
  void InsertAt(int Index, double V) {
    if (static_cast<size_t>(Index) == FValues.size()) {
      FValues.push_back(V);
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

  // 0 while no finite value is stored.
  double MaxValue() const {
    Settle();
    return HasFiniteValues() ? FHighest : 0;
  }
  double MinValue() const {
    Settle();
    return HasFiniteValues() ? FLowest : 0;
  }
  double Total() const {
    Settle();
    return FTotal;
  }
  double AbsTotal() const {
    Settle();
    return FAbsTotal;
  }
  // For a series whose share of the whole is not the plain sum of the list (a pie's grouped slice
  // repeats values that are already counted).
  void SetAbsTotal(double Value) {
    Settle();
    FAbsTotal = Value;
  }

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
  // Brings the values appended since the statistics were last complete into them.
  void Settle() const {
    if (FSettled != FValues.size()) SettleAppended();
  }
  void SettleAppended() const;
  void AddToStatistics(double Raw);
  bool HasFiniteValues() const { return FLowest <= FHighest; }
  void ResetStatistics();

  TChartSeries* FOwner;
  TValueArray FValues;
  // The statistics of the values before FSettled, multiplied. FLowest and FHighest are the
  // extremes of the finite ones, +inf and -inf while there is none.
  mutable size_t FSettled = 0;
  mutable double FLowest = HUGE_VAL;
  mutable double FHighest = -HUGE_VAL;
  mutable double FTotal = 0;
  mutable double FAbsTotal = 0;
  double FMultiplier = 1.0;
  bool FDateTime = false;
  std::string FName;
  TChartListOrder FOrder = loNone;
  std::string FValueSource;
};

}  // namespace vex
