// Timing for the benchmark programs: a millisecond clock, a timed game frame
// and a set of samples with its median and worst.
#pragma once

#include <windows.h>

#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "sim/sim.h"

namespace bench {

inline double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// One game frame with the module in it, in milliseconds.
inline double TimedFrame(uint32_t elapsedMs = sim::kFrameMs) {
  double start = Now();
  sim::RunFrame(elapsedMs);
  return Now() - start;
}

struct Figures {
  std::vector<double> samples;
  void Add(double ms) { samples.push_back(ms); }
  double Median() const {
    std::vector<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[sorted.size() / 2];
  }
  double Worst() const { return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end()); }
};

inline void Print(const char* what, const Figures& figures) {
  printf("  %-44s median %9.3f ms   worst %9.3f ms   (%zu runs)\n", what, figures.Median(), figures.Worst(),
         figures.samples.size());
}

}  // namespace bench
