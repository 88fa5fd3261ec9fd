#include "bench/Bench.h"

#include "tests/support/Rig.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace qm::bench {

namespace {

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values.at(values.size() / 2);
}

} // namespace

void report(const Figure& figure)
{
    const auto [ours, peer] = figure.values;
    const double ratio = ours / peer;
    std::printf("%-32s ours %9.2f %-6s %-10s %9.2f %-6s ratio %5.2f", qUtf8Printable(figure.name), ours,
                qUtf8Printable(figure.unit), qUtf8Printable(figure.peerName), peer, qUtf8Printable(figure.unit), ratio);
    if (const auto& goal = figure.goal) {
        const bool isUpperBound = goal->bound == Goal::Bound::atMost;
        const bool met = isUpperBound ? ratio <= goal->ratio : ratio >= goal->ratio;
        std::printf("  (goal %s %.2f: %s)", isUpperBound ? "<=" : ">=", goal->ratio, met ? "met" : "MISSED");
    }
    std::printf("\n");
    std::fflush(stdout);
}

Values medians(int rounds, const std::function<double()>& ours, const std::function<double()>& peer)
{
    std::vector<double> ourValues;
    std::vector<double> peerValues;
    for (int round = 0; round < rounds; ++round) {
        ourValues.push_back(ours());
        peerValues.push_back(peer());
    }
    return {median(ourValues), median(peerValues)};
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QStringList openSSHOptions()
{
    return {"-Fnone",
            "-i" + test::Rig::keyFile(),
            "-oBatchMode=yes",
            "-oLogLevel=ERROR",
            "-oStrictHostKeyChecking=accept-new",
            "-oUserKnownHostsFile=" + test::Rig::path("known_hosts")};
}

Benchmark::Benchmark(const QString& name, std::function<void()> run)
{
    all().emplace(name, std::move(run));
}

Benchmark::Registry& Benchmark::all()
{
    static Registry registry;
    return registry;
}

} // namespace qm::bench
