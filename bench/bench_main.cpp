// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the benchmarks as usual, in the format that --benchmark_format asks for, and then prints to
// stderr, from the same run, whether the goal set in its figures was met. The goal is printed,
// not enforced.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storage/listfile.h"

namespace {

// Hands everything to the reporter that the flags choose, and keeps each benchmark's time.
class GoalReporter : public benchmark::BenchmarkReporter {
 public:
  GoalReporter() : shown_(benchmark::CreateDefaultDisplayReporter()) {}

  bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }

  void ReportRuns(const std::vector<Run>& runs) override {
    shown_->ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions the median stands for the benchmark, else its one run.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      Time& time = times_[run.run_name.str()];
      if (median || !time.median) {
        time = {run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit),
                median};
      }
    }
  }

  void Finalize() override {
    shown_->Finalize();
    std::fprintf(stderr,
                 "\nGoal, from this run (real time; the median where there were "
                 "repetitions):\n");
    under("BM_LoadCheck/" + std::to_string(hranovo::kMaxListLines), 100e-3,
          "the largest list file that loads");
  }

 private:
  struct Time {
    double seconds = 0;
    bool median = false;
  };

  void under(const std::string& name, double seconds, const char* what) const {
    const auto it = times_.find(name);
    if (it == times_.end()) return;
    std::fprintf(stderr, "  %s (%s) = %.1f ms; goal under %.0f ms: %s\n", name.c_str(), what,
                 it->second.seconds * 1e3, seconds * 1e3,
                 it->second.seconds < seconds ? "met" : "missed");
  }

  std::unique_ptr<benchmark::BenchmarkReporter> shown_;
  std::map<std::string, Time> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Every large block mapped afresh and given back when freed, so that each iteration writes
  // into new pages, as a real start does, not into pages that an earlier iteration left warm.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
