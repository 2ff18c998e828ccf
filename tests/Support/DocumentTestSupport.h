#pragma once

// Helpers for the document tests: private temporary folders and a python3 child process that
// reads a written document with its own json module.

#include "PlayerCore/Documents/DocumentFile.h"

#include "Support/ChildProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quarl::documenttest {

using test::TempFolder;

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `python3 <script> <document>` with the script text written beside the document; the result's
// output holds what it wrote to standard output and then to standard error.
inline test::ChildResult runPython(const TempFolder& folder, const std::string& script,
                                   const std::filesystem::path& document) {
    const std::filesystem::path scriptPath = folder / "check.py";
    writeFile(scriptPath, script);
    test::ChildResult result = test::runChild({"python3", scriptPath.string(), document.string()});
    result.output += result.errors;
    return result;
}

// The damaged copies ("<name>.damaged-….json") in a folder.
inline std::vector<std::filesystem::path> damagedCopies(const std::filesystem::path& folder,
                                                        const std::string& base) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(base + ".damaged-") && name.ends_with(".json")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

} // namespace quarl::documenttest

namespace quarl::documenttest {

// Makes moving `document` aside fail during the next few seconds: every name the move could
// take is already a folder (renaming a file over a folder fails, for root too).
inline void blockMoveAside(const std::filesystem::path& document) {
    const auto now = std::chrono::system_clock::now();
    for (int s = -1; s <= 6; ++s) {
        const auto when = now + std::chrono::seconds(s);
        const std::filesystem::path first = DocumentFile::damagedName(document, when);
        std::filesystem::create_directory(first);
        for (int n = 2; n < 100; ++n) {
            std::filesystem::path other = first;
            other.replace_filename(first.stem().string() + "-" + std::to_string(n) + ".json");
            std::filesystem::create_directory(other);
        }
    }
}

} // namespace quarl::documenttest
