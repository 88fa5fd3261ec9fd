#include "tests/support/Rig.h"
#include "tests/support/Support.h"

#ifdef QT_WIDGETS_LIB
#include <QApplication>
using Application = QApplication;
#else
#include <QCoreApplication>
using Application = QCoreApplication;
#endif

#ifdef QM_APPLICATION_TESTS
#include "Quillmoor/lock/AppLock.h"
#include "QuillmoorPlatform/Preferences.h"
#include "QuillmoorPlatform/base/Heaps.h"
#endif

#include <gmock/gmock.h>

#include <iostream>

#ifdef __SANITIZE_THREAD__
#include <sched.h>

#include <cstdarg>

extern "C" int __interceptor_clone(int (*run)(void*), void* stack, int flags, void* argument, ...);

/// QProcess starts a child in the parent's memory. ThreadSanitizer takes that for a fork, and from then on the parent
/// for the child: it sees no more locks. So the child gets memory of its own.
extern "C" int clone(int (*run)(void*), void* stack, int flags, void* argument, ...) noexcept
{
    va_list rest;
    va_start(rest, argument);
    int* processFd = va_arg(rest, int*);
    va_end(rest);
    return __interceptor_clone(run, stack, flags & ~(CLONE_VM | CLONE_VFORK), argument, processFd, nullptr, nullptr);
}

/// Qt is not instrumented, so the lock under which it hands a queued call to another thread goes unseen.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:invokeMethod\nrace:Rendezvous::wakeWaiter\nrace:Inbox::scheduleDelivery\n";
}

/// The libraries that are not instrumented (Qt, GLib and GIO, libsecret, libdbus, libssh) order their threads with
/// futexes and atomics that go unseen, while what they do through the C library (allocate, free, copy) would be
/// checked: Qt's painting pool, its D-Bus thread and the D-Bus worker of GIO would show up as races of their own. So
/// such calls are left unchecked when a library makes them. Their locks still count, and so does every access of our
/// own.
extern "C" const char* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
#endif

namespace {

/// A filter for the tests that are written in the given source file.
std::string testsIn(std::string_view file)
{
    std::string filter;
    const auto& all = *testing::UnitTest::GetInstance();
    for (int s = 0; s < all.total_test_suite_count(); ++s) {
        const auto& suite = *all.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const auto& test = *suite.GetTestInfo(t);
            if (std::string_view(test.file()).ends_with(file))
                filter += std::string(suite.name()) + '.' + test.name() + ':';
        }
    }
    return filter;
}

} // namespace

/// Takes GoogleTest's options, or the name of one test file.
int main(int argc, char** argv)
{
    if (!qm::test::Rig::isActive()) {
        std::cerr << "The tests change the keyring and the home folder: start them through tests/rig/run.\n";
        return 2;
    }
    testing::InitGoogleMock(&argc, argv);
    // The child process of a death test comes with a filter for its one test.
    if (argc > 1 && GTEST_FLAG_GET(filter) == "*") {
        const std::string filter = testsIn(argv[1]);
        if (filter.empty()) {
            std::cerr << "No tests in " << argv[1] << '\n';
            return 2;
        }
        GTEST_FLAG_SET(filter, filter);
    }
#ifdef QM_APPLICATION_TESTS
    // As the program does, before any thread: the day of use measures the heaps as the program keeps them.
    qm::limitHeaps();
#endif
    const Application application(argc, argv);
#ifdef QM_APPLICATION_TESTS
    // The windows under test stay unlocked; the tests of the lock make locks of their own.
    qm::AppLock::install({.preferences = &qm::Preferences::standard(), .neverLocks = true});
#endif
    const int status = RUN_ALL_TESTS();
    // A coroutine of the last test may still wait for a turn of the event loop: let it end before the loop does.
    qm::test::spin(std::chrono::milliseconds(500));
    return status;
}
