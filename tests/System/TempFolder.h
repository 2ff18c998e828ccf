/*
 * Gives each test its own directory: the constructor makes one under TMPDIR, or /tmp when that is
 * unset or empty, and the destructor deletes the tree, ignoring errors.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A private temporary folder for one test, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quarl-systemtest-XXXXXX";
        // mkdtemp fills in the X's in place; on failure path_ stays empty.
        if (::mkdtemp(pattern.data())) {
            path_ = pattern;
        }
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};
