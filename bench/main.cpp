#include "Quillmoor/lock/AppLock.h"
#include "QuillmoorPlatform/Preferences.h"
#include "QuillmoorPlatform/base/Heaps.h"
#include "bench/Bench.h"
#include "tests/support/Rig.h"

#include <QApplication>

#include <iostream>

using qm::bench::Benchmark;

/// Takes the names of the benchmarks to run; without any it runs all.
int main(int argc, char** argv)
{
    if (!qm::test::Rig::isActive()) {
        std::cerr << "The benchmarks need the rig's servers: start them through scripts/bench.\n";
        return 2;
    }
    // As the program does, before any thread: the day of use measures the heaps as the program keeps them, whatever
    // ran before it here.
    qm::limitHeaps();
    const QApplication application(argc, argv);
    // The windows are measured as they work, not behind the lock's cover.
    qm::AppLock::install({.preferences = &qm::Preferences::standard(), .neverLocks = true});
    const QStringList chosen = QApplication::arguments().sliced(1);
    if (!std::ranges::all_of(chosen, [](const QString& name) { return Benchmark::all().contains(name); })) {
        std::cerr << "The benchmarks are:\n";
        for (const auto& [name, run] : Benchmark::all())
            std::cerr << "  " << name.toStdString() << '\n';
        return 2;
    }

    int status = 0;
    for (const auto& [name, run] : Benchmark::all()) {
        try {
            if (chosen.isEmpty() || chosen.contains(name))
                run();
        } catch (const std::exception& error) {
            std::cerr << name.toStdString() << " failed: " << error.what() << '\n';
            status = 1;
        }
    }
    return status;
}
