#pragma once
// SKIP_WITHOUT_PROGRAMS: a test that runs outside programs skips, naming the ones not installed.

#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace quarl::testing {

// The programs of `names` that are not on PATH, as "xdotool and ffmpeg"; empty when all are there.
inline std::string missingPrograms(std::initializer_list<const char*> names) {
    std::string missing;
    for (const char* name : names) {
        if (QStandardPaths::findExecutable(QString::fromUtf8(name)).isEmpty()) {
            missing += (missing.empty() ? "" : " and ") + std::string(name);
        }
    }
    return missing;
}

} // namespace quarl::testing

// In a test's body or its fixture's SetUp: skips the test when one of the named programs is missing.
#define SKIP_WITHOUT_PROGRAMS(...)                                                                           \
    if (const std::string missingPrograms_ = ::quarl::testing::missingPrograms({__VA_ARGS__});               \
        missingPrograms_.empty()) {                                                                          \
    } else                                                                                                   \
        GTEST_SKIP() << "needs " << missingPrograms_ << " (tools/deps.sh installs it)"
