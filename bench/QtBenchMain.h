// The main function of the benchmarks that measure Qt widget libraries side by side with ours:
// those libraries draw through widgets, so an application object must exist (offscreen when
// there is no display) before any benchmark runs.
#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// Registers the benchmarks with Register once the application exists, then runs them, reporting
// through Reporter when one is given.
inline int RunQtBenchmarks(int argc, char** argv, void (*Register)(),
                           benchmark::BenchmarkReporter* Reporter = nullptr) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (Reporter)
    benchmark::RunSpecifiedBenchmarks(Reporter);
  else
    benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
