#pragma once
// Drives a self-test step to its end on the event loop of the test.

#include "SelfTest/Task.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTimer>

#include <filesystem>
#include <string>

#include "System/TestHooks/TestHooks.h"

namespace quarl::testing {

// Awaits `task` in a wrapper and runs the event loop until it has ended, or until a generous
// safety limit (the calling test then fails by its own check).
template <typename T>
bool runToEnd(selftest::Task<T>& task) {
    bool done = false;
    QEventLoop loop;
    auto wrapper = [](selftest::Task<T>& inner, bool& flag, QEventLoop& running) -> selftest::Task<> {
        co_await inner;
        flag = true;
        running.quit();
    }(task, done, loop);
    wrapper.start();
    if (!done) {
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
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
