// The QCustomPlot side of the render comparisons: one graph of the noisy measurement with
// adaptive sampling, a title, and its axes, drawn into an image of the benchmark chart's size.
#pragma once

#include <benchmark/benchmark.h>

#include <qcustomplot.h>
#include <QImage>
#include <QVector>

#include "RenderChart.h"

namespace vex::bench {

inline void RenderQCustomPlotFrame(benchmark::State& State, int N, const char* Title, bool Antialiased) {
  QCustomPlot Plot;
  Plot.resize(kWidth, kHeight);
  Plot.plotLayout()->insertRow(0);
  Plot.plotLayout()->addElement(0, 0, new QCPTextElement(&Plot, Title));
  QCPGraph* Graph = Plot.addGraph();
  Graph->setAdaptiveSampling(true);
  Graph->setAntialiased(Antialiased);
  QVector<double> Keys, Values;
  Keys.reserve(N);
  Values.reserve(N);
  ForEachNoisyPoint(N, [&](double X, double Y) {
    Keys.push_back(X);
    Values.push_back(Y);
  });
  Graph->setData(Keys, Values, true);
  Plot.rescaleAxes();
  QImage Image(kWidth, kHeight, QImage::Format_ARGB32);
  for (auto _ : State) {
    QCPPainter Painter(&Image);
    Plot.toPainter(&Painter, kWidth, kHeight);
    Painter.end();
  }
  CountPerPoint(State, N);
}

}  // namespace vex::bench
