// The cross-host check: generated cases run by talvex on Linux, by
// talvex.exe under Wine and by TALVEX.EXE in DOSBox, and what each host
// saw compared after the hosts' own changes are taken out. A difference
// is a failure unless a host difference the manual names explains it.
//
//   talvex_differential [--seed N] [--cases N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <string_view>

#include "tests/differential/comparison.h"
#include "tests/differential/generated_case.h"
#include "tests/differential/host_runs.h"

namespace talvex::testing {
namespace {

struct Options {
  std::uint64_t seed = 20;
  std::size_t cases = 2000;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    char* end = nullptr;
    const unsigned long long value = std::strtoull(argv[i + 1], &end, 10);
    if (*end != '\0' || end == argv[i + 1]) return false;
    if (name == "--seed")
      options.seed = value;
    else if (name == "--cases")
      options.cases = value;
    else
      return false;
  }
  return argc % 2 == 1;
}

// Runs the cases on a host and says how long it took.
HostRun Timed(HostRun (*run)(const std::vector<Case>&), const std::vector<Case>& cases, double& seconds) {
  const auto start = std::chrono::steady_clock::now();
  HostRun result = run(cases);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

// Wine fails now and then to start a process (CreateProcess error 1359,
// about once in five thousand starts), so a case on which Wine and Linux
// disagree runs once more under Wine, and only a difference that stays
// counts.
void RunWineAgain(const std::vector<Case>& cases, HostRun& wine,
                  const std::function<bool(std::size_t)>& differs) {
  std::vector<std::size_t> again;
  std::vector<Case> repeated;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (!differs(i)) continue;
    again.push_back(i);
    repeated.push_back(cases[i]);
  }
  if (again.empty()) return;
  HostRun second = RunUnderWine(repeated);
  std::size_t agreeing = 0;
  for (std::size_t k = 0; k < again.size(); ++k) {
    wine.observations[again[k]] = std::move(second.observations[k]);
    wine.directories[again[k]] = std::move(second.directories[k]);
    if (!differs(again[k])) ++agreeing;
  }
  std::printf("differential: run again under Wine where it differed from Linux: %zu, agreeing then: %zu\n",
              again.size(), agreeing);
}

int Check(const Options& options) {
  std::printf("differential: seed %llu, %zu cases\n", static_cast<unsigned long long>(options.seed),
              options.cases);
  std::vector<Case> cases;
  for (std::size_t i = 0; i < options.cases; ++i) cases.push_back(GenerateCase(options.seed, i));
  // The hosts run side by side: each waits on its own processes.
  double seconds[kHostCount];
  std::future<HostRun> wine =
      std::async(std::launch::async, Timed, RunUnderWine, std::cref(cases), std::ref(seconds[kWine]));
  std::future<HostRun> dosbox =
      std::async(std::launch::async, Timed, RunInDosbox, std::cref(cases), std::ref(seconds[kDosbox]));
  HostRun runs[kHostCount] = {Timed(RunOnLinux, cases, seconds[kLinux]), wine.get(), dosbox.get()};
  std::printf("differential: Linux %.1f s, Wine %.1f s, DOSBox %.1f s\n", seconds[kLinux], seconds[kWine],
              seconds[kDosbox]);
  const auto normalised = [&](int host, std::size_t i) {
    return Normalised(runs[host].observations[i], runs[host].directories[i]);
  };
  RunWineAgain(cases, runs[kWine],
               [&](std::size_t i) { return normalised(kWine, i) != normalised(kLinux, i); });

  std::map<std::string, std::size_t> explained;
  std::size_t unexplained = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Observations seen;
    for (int host = 0; host < kHostCount; ++host) seen[host] = normalised(host, i);
    if (Agree(cases[i], seen)) continue;
    const std::string difference = HostDifference(cases[i], seen, runs[kDosbox].directories[i]);
    if (!difference.empty()) {
      std::printf("differential: case %zu differs as hosts do: %s\n", i, difference.c_str());
      ++explained[difference];
      continue;
    }
    ++unexplained;
    std::printf("differential: case %zu differs:\n%s%s", i, Describe(cases[i]).c_str(),
                Differences(cases[i], seen).c_str());
  }
  std::size_t divergences = unexplained;
  for (const auto& [difference, count] : explained) divergences += count;
  std::printf("differential: %zu of %zu cases differ, %zu of them as the hosts do", divergences, cases.size(),
              divergences - unexplained);
  for (const auto& [difference, count] : explained) std::printf("; %zu %s", count, difference.c_str());
  std::printf("\n");
  return unexplained == 0 ? 0 : 1;
}

}  // namespace
}  // namespace talvex::testing

int main(int argc, char** argv) {
  talvex::testing::Options options;
  if (!talvex::testing::ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--seed N] [--cases N]\n", argv[0]);
    return 2;
  }
  return talvex::testing::Check(options);
}
