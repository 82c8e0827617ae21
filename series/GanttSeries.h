// The Gantt series: each point is a task drawn as a horizontal bar from its start date to its end
// date on a row (its Y value), with an optional connecting line to the task that follows it.
#pragma once

#include <memory>
#include <string>

#include <vexplot/Vex4CExport.h>

#include "LineSeries.h"

namespace vex {

// Tasks as horizontal bars from a start to an end date on rows (the Y values), optionally joined
// to the task that follows.
class VEX4C_EXPORT TGanttSeries : public TPointSeries {
  VEX_CLASS(TGanttSeries)
 public:
  explicit TGanttSeries(TComponent* AOwner);
  ~TGanttSeries() override;

  // ---- properties ----
  // The start dates: the series' X values under another name.
  TChartValueList* StartValues() const { return XValues(); }
  TChartValueList* EndValues() const { return FEndValues; }
  // The index of the task each task leads to; -1 (or anything that is not the index of a task)
  // draws no connecting line.
  TChartValueList* NextTask() const { return FNextTask; }
  TChartPen* ConnectingPen() const { return FConnectingPen.get(); }
  void SetConnectingPen(const TChartPen& Value) { FConnectingPen->Assign(&Value); }

  // Adds a task and returns its index: (AStart, AY) with the label and colour, AEnd as its end and
  // no next task.
  int AddGanttTask(double AStart, double AEnd, double AY, const std::string& ALabel = "");
  int AddGanttTaskColor(double AStart, double AEnd, double AY, const std::string& ALabel, TColor AColor);

  // ---- overrides ----
  void DrawValue(int ValueIndex) override;
  void DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition& Position) override;
  // The whole bar: from the task's start to its end, less than VertSize pixels from its row. A task
  // that ends before it starts has no such span and is never hit.
  bool IsPointerClicked(int ValueIndex, int PointX, int PointY, int X, int Y) override;
  // The latest start or end.
  double MaxXValue() const override;
  TChartValueList* MandatoryValueList() const override { return XValues(); }
  // NextTask gets -1; EndValues gets "no end" (NaN): a task added by a plain Add or AddXY is drawn
  // as a bar of no length at its start and leaves the axes alone.
  void ClearTempValue(TChartValueList* ValueList) override;
  void FillSampleValues(int NumValues) override;
  void PrepareForGallery(bool IsEnabled) override;
  bool IsValidSourceOf(const TChartSeries* Value) const override;
  std::string GetEditorClass() const override { return "TGanttSeriesEditor"; }
  void Assign(const TPersistent* Source) override;

  // The screen X of a task's end: its start when the task has no end (a NaN or infinite value).
  int EndPosition(int ValueIndex) const;
  // The task a task leads to, or -1 when its NextTask is not the index of a task.
  int NextTaskIndex(int ValueIndex) const;

 private:
  void ClearExtraTempValues();

  TChartValueList* FEndValues;
  TChartValueList* FNextTask;
  std::unique_ptr<TChartPen> FConnectingPen;
};

}  // namespace vex
