// Tests of the user's XDG base folders: the variable's absolute path, else the folder in the home.
#include "System/Desktop/XdgBaseFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace quarl;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvironmentValue() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(XdgBaseFolder, TheVariablesAbsolutePathElseTheFolderInTheHome) {
    const struct {
        const char* variable;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/xdg/cache", "/home/u", "/xdg/cache"},
        {nullptr, "/home/u", "/home/u/.cache"},
        {"", "/home/u", "/home/u/.cache"},
        {"relative/cache", "/home/u", "/home/u/.cache"},
        {nullptr, nullptr, "/tmp/.cache"},
        {nullptr, "", "/tmp/.cache"},
    };
    for (const auto& c : cases) {
        const EnvironmentValue variable("XDG_CACHE_HOME", c.variable);
        const EnvironmentValue home("HOME", c.home);
        EXPECT_EQ(xdgBaseFolder("XDG_CACHE_HOME", ".cache"), fs::path(c.expected))
            << (c.variable ? c.variable : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}
