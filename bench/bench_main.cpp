// Runs the benchmarks as usual and then prints, from the same run, the figures that the goals
// are set in: ratios against the baselines and the conversion's time. They are printed, not
// enforced.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class GoalReporter : public benchmark::ConsoleReporter {
 public:
  GoalReporter() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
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
    std::printf("\nGoals, from this run (real time; the median where there were repetitions):\n");
    ratio("BM_Redraw/8/1000", "BM_FillBaseline/8", 2);
    ratio("BM_LoadCheck/1000000", "BM_ReadBaseline/1000000", 4);
    under("BM_Convert/17280", 5e-3);
    under("BM_Convert/2147483647", 5e-3);
    ConsoleReporter::Finalize();
  }

 private:
  struct Time {
    double seconds = 0;
    bool median = false;
  };

  const Time* find(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? nullptr : &it->second;
  }

  void ratio(const std::string& name, const std::string& baseline, double at_most) const {
    const Time* time = find(name);
    const Time* base = find(baseline);
    if (time == nullptr || base == nullptr) return;
    const double times = time->seconds / base->seconds;
    std::printf("  %-22s = %6.2f x %-24s goal at most %.0f x: %s\n", name.c_str(), times,
                baseline.c_str(), at_most, times <= at_most ? "met" : "missed");
  }

  void under(const std::string& name, double seconds) const {
    const Time* time = find(name);
    if (time == nullptr) return;
    std::printf("  %-22s = %8.3f ms%22s goal under %.0f ms: %s\n", name.c_str(),
                time->seconds * 1e3, "", seconds * 1e3, time->seconds < seconds ? "met" : "missed");
  }

  std::map<std::string, Time> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
