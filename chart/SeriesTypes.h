// The series type registry: series and function types make themselves known with a caption, the
// gallery page that shows them and how many sample series the gallery draws for them. The gallery
// and the editor build their choices from it. Beside it, the operations that create a series of
// a registered type with a unique name, clone a series, and turn a series into another type.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../engine/Functions.h"
#include "../engine/Series.h"

namespace vex {

class TCustomAxisPanel;

// A class descending from TChartSeries, or from TVexFunction; nullptr is "none".
using TChartSeriesClass = const TClassInfo*;
using TVexFunctionClass = const TClassInfo*;

// Captions and page names keep at most this many characters (UTF-8 characters, not bytes).
constexpr int MaxSeriesTypeText = 20;

// One registry entry. A function entry has no series class; a plain series entry no function.
struct VEX4C_EXPORT TVexSeriesType {
  TChartSeriesClass SeriesKind = nullptr;
  TVexFunctionClass FunctionKind = nullptr;
  std::string Caption;
  std::string PageName;
  int SampleSeriesCount = 0;
};

// The entries in registration order. The library keeps one list, made by the first registration
// (which begins with the standard functions) and freed when the library unloads.
class VEX4C_EXPORT TVexSeriesTypes {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError outside 0 .. Count - 1.
  const TVexSeriesType& Items(int Index) const;
  // The entry for exactly this pair, or nullptr.
  const TVexSeriesType* Find(TChartSeriesClass SeriesClass, TVexFunctionClass FunctionClass) const;

 private:
  friend void RegisterVexSeriesAndFunction(TChartSeriesClass, TVexFunctionClass, std::string_view,
                                           std::string_view, int);
  friend void UnRegisterVexSeries(std::span<const TChartSeriesClass>);
  std::vector<std::unique_ptr<TVexSeriesType>> FItems;
};

VEX4C_EXPORT TVexSeriesTypes& VexSeriesTypes();

// Registers each given class with the component stream's class registry, then appends an entry
// unless one for the same pair exists. Raises ChartException for a class that is not a concrete
// series (or function) type, or when neither is given.
VEX4C_EXPORT void RegisterVexSeriesAndFunction(TChartSeriesClass SeriesClass, TVexFunctionClass FunctionClass,
                                               std::string_view Caption, std::string_view PageName,
                                               int SampleSeriesCount);
VEX4C_EXPORT void RegisterVexSeries(TChartSeriesClass SeriesClass, std::string_view Caption,
                                    std::string_view PageName, int SampleSeriesCount);
VEX4C_EXPORT void RegisterVexFunctionClass(TVexFunctionClass FunctionClass, std::string_view Caption,
                                           std::string_view PageName, int SampleSeriesCount);
// On the "Functions" page with two sample series.
VEX4C_EXPORT void RegisterVexStandardFunction(TVexFunctionClass FunctionClass, std::string_view Caption);
// Removes every entry of these series classes and their registration for streaming (a package
// unregisters its types before they go away). LastIndex is the index of the array's last class.
VEX4C_EXPORT void UnRegisterVexSeries(const TChartSeriesClass SeriesClasses[], int LastIndex);
VEX4C_EXPORT void UnRegisterVexSeries(std::span<const TChartSeriesClass> SeriesClasses);

// A design environment's naming of new components: given an owner and a base name, a unique
// name, or empty to leave the choice to the library. Installed by the design package.
using TDesignerUniqueName = std::function<std::string(TComponent* Owner, std::string_view BaseName)>;
VEX4C_EXPORT TDesignerUniqueName& DesignerUniqueName();

// "Series" followed by the smallest number from 1 on that no component of Owner is named (or the
// designer's choice for the base "Series" when a designer names Owner's components).
VEX4C_EXPORT std::string UniqueSeriesName(TComponent* Owner);
// "VexFunction" followed by the smallest number from 1 on that no component of Owner is named.
VEX4C_EXPORT std::string UniqueFunctionName(TComponent* Owner);

// A new series of SeriesClass owned by Owner (the chart when Owner is nullptr), shown by
// ParentChart, with a unique name and, when FunctionClass is given, a new function of that class.
// nullptr when SeriesClass is not a concrete series class.
VEX4C_EXPORT TChartSeries* NewSeriesOfClass(TComponent* Owner, TCustomAxisPanel* ParentChart,
                                            TChartSeriesClass SeriesClass,
                                            TVexFunctionClass FunctionClass = nullptr);
// A new function of FunctionClass, owned by the series' owner, attached to Series and named;
// nullptr when FunctionClass is not a concrete function class.
VEX4C_EXPORT TVexFunction* NewFunctionForSeries(TChartSeries* Series, TVexFunctionClass FunctionClass);

// A copy with a new name: settings, data sources or points, and a function of the same class
// (default settings; the original keeps its own). Event handlers are not copied.
VEX4C_EXPORT TChartSeries* CloneSeries(TChartSeries* Series);

// Replaces Series by a series of NewClass that takes over its settings, points or sources,
// function, events, name, dependants and place in the chart; the old series is destroyed and
// Series then refers to the new one. Nothing happens when Series is already of NewClass.
VEX4C_EXPORT void ChangeSeriesClass(TChartSeries*& Series, TChartSeriesClass NewClass);

}  // namespace vex
