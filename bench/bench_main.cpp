// Every benchmark program registers the program's types before it runs, as
// the game does at start.
#include <benchmark/benchmark.h>

#include "app/register_types.hpp"

int main(int argc, char** argv) {
  ph::app::register_program_types();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
