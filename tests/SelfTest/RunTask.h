#pragma once
// Drives a self-test step to its end on the event loop of the test.

#include "SelfTest/Task.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QString>

#include <filesystem>
#include <string>

#include "System/TestHooks/TestHooks.h"

namespace quarl::testing {

// Awaits `task` in a wrapper and turns the event loop until it has ended (or a generous safety
// limit of event-loop turns is reached, which fails the calling test by its own check).
template <typename T>
bool runToEnd(selftest::Task<T>& task) {
    bool done = false;
    auto wrapper = [](selftest::Task<T>& inner, bool& flag) -> selftest::Task<> {
        co_await inner;
        flag = true;
    }(task, done);
    wrapper.start();
    for (int turn = 0; turn < 20000 && !done; ++turn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return done;
}

// The self-test log of this test process.
inline std::string selfTestLog() {
    QFile file(QString::fromStdString((TestHooks::outDir() / "selftest.log").string()));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

} // namespace quarl::testing
