#pragma once
// The process's command line: launch switches, files, and what Qt is given.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// The process's command line, read before Qt sees it.
//
// A switch is a dash and a known key followed by its value as the next argument, taken literally
// (so "-testOut -selfTest" names the folder "-selfTest"). Only keys of the preference table
// (PrefKeys) are switches; any other argument that begins with a dash is set aside. "--" ends the
// switches: every argument after it is a file, even one named like "-sessionPath". Other arguments
// are files.
// The first occurrence of a switch counts.
class LaunchArguments {
public:
    LaunchArguments() = default;

    static LaunchArguments parse(int argc, const char* const* argv);
    // `arguments` includes the program name as its first element.
    static LaunchArguments parse(const std::vector<std::string>& arguments);

    // Every key of the table that is accepted as a switch and lands in the launch layer of the user
    // defaults.
    static const std::vector<std::string_view>& knownKeys();
    static bool isKnownKey(std::string_view key);
    // Keys of the table read from the command line itself, never from the user defaults
    // ("emptyMarkStyle").
    static bool isCommandLineKey(std::string_view key);

    const std::string& program() const { return program_; }
    // Values of the user-defaults keys given on the command line.
    const std::map<std::string, std::string>& values() const { return values_; }
    std::optional<std::string> value(std::string_view key) const;
    // Value of a command-line-only switch.
    std::optional<std::string> commandLineValue(std::string_view key) const;
    // The files and addresses given, in order.
    const std::vector<std::string>& files() const { return files_; }
    // Arguments that were neither a known switch with its value nor a file.
    const std::vector<std::string>& ignored() const { return ignored_; }

    // The arguments Qt is given: the program name only, so no file or switch can steer Qt.
    // The object must outlive the application object built from them.
    int& qtArgc();
    char** qtArgv();

private:
    std::string program_;
    std::map<std::string, std::string> values_;
    std::map<std::string, std::string> commandLine_;
    std::vector<std::string> files_;
    std::vector<std::string> ignored_;
    int qtArgc_ = 0;
    std::vector<char*> qtArgv_;
};

} // namespace quarl
