/*
 * Runs measurements in turns, reduces them to medians and prints each figure with its ratio to the
 * peer and, where there is one, its goal. Benchmarks enter themselves in a shared registry when
 * they are constructed.
 */
#include "bench/Bench.h"

#include "tests/support/Rig.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace qm::bench {

void report(const Figure& figure)
{
    const auto [ours, peer] = figure.values;
    const double ratio = ours / peer;
    std::printf("%-46s ours %9.2f %-6s %-10s %9.2f %-6s ratio %5.2f", qUtf8Printable(figure.name), ours,
                qUtf8Printable(figure.unit), qUtf8Printable(figure.peerName), peer, qUtf8Printable(figure.unit), ratio);
    if (const auto& goal = figure.goal) {
        const bool isUpperBound = goal->bound == Goal::Bound::atMost;
        // Compares the unrounded ratio: 1.204 against a goal of at most 1.20 prints as 1.20 and is
        // still missed.
        const bool met = isUpperBound ? ratio <= goal->ratio : ratio >= goal->ratio;
        std::printf("  (goal %s %.2f: %s)", isUpperBound ? "<=" : ">=", goal->ratio, met ? "met" : "MISSED");
    }
    std::printf("\n");
    // Shows each figure at once, even through a pipe, and keeps it if a later benchmark crashes.
    std::fflush(stdout);
}

Values medians(int rounds, const std::function<double()>& ours, const std::function<double()>& peer)
{
    const std::vector<double> values = medians(rounds, {ours, peer});
    return {values[0], values[1]};
}

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    // An even count gives the upper of the middle two: 3 for 1, 2, 3, 4. With no values, at()
    // throws.
    return values.at(values.size() / 2);
}

std::vector<double> medians(int rounds, const std::vector<std::function<double()>>& measures)
{
    std::vector<std::vector<double>> values(measures.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t index = 0; index < measures.size(); ++index)
            values[index].push_back(measures[index]());
    }
    std::vector<double> result;
    for (std::vector<double>& series : values)
        result.push_back(median(std::move(series)));
    return result;
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QStringList openSSHOptions()
{
    // Leaves the user's own configuration and known hosts out of it; batch mode makes ssh fail
    // rather than ask.
    return {"-Fnone",
            "-i" + test::Rig::keyFile(),
            "-oBatchMode=yes",
            "-oLogLevel=ERROR",
            "-oStrictHostKeyChecking=accept-new",
            "-oUserKnownHostsFile=" + test::Rig::path("known_hosts")};
}

Benchmark::Benchmark(const QString& name, std::function<void()> run)
{
    // emplace() keeps the first entry, so a second benchmark of the same name would be dropped
    // silently.
    all().emplace(name, std::move(run));
}

Benchmark::Registry& Benchmark::all()
{
    // Created on first use, because constants in different source files are constructed in no
    // fixed order.
    static Registry registry;
    return registry;
}

} // namespace qm::bench
