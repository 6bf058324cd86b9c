// The benchmarks' program: one offscreen application for the whole run, made before the first
// benchmark and ended as the program's main function returns. An application kept in a static
// object would end among the program's static objects, after Qt's own that came into being later
// (the list of input devices, made with the first pointer event), and its devices would then go
// through a list that is no longer there.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::benchmark::Initialize(&argc, argv);
  if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
