#pragma once
// SpeechStandIns: stand-ins for the speech recognizer "whisper-cli" in a runtime folder of the
// test's own, and checks of the processes they leave.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/types.h>

namespace quarl::test {

// What the stand-in does. Every kind records its arguments one per line in "args.txt" beside it.
enum class StandIn {
    writes,       // prints progress like the real tool (37 %, then 100 %), writes "output.txt" (or a
                  // default) to the output base + ".srt" / ".lrc", exits 0
    failsHalfway, // prints 50 %, writes a partial file, exits 2
    hangs,        // prints 10 %, writes a partial file, starts a helper in its group, ignores
                  // SIGTERM and waits for ever; the pids go to "pids.txt"
    waitsForGo,   // prints 10 %, waits until "go" exists beside it, then behaves as `writes`
};

inline std::string standInScript(StandIn kind) {
    std::string script = R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$@" > "$here/args.txt"
of=""; ext=""; prev=""
for a in "$@"; do
  [ "$prev" = "-of" ] && of="$a"
  [ "$a" = "-osrt" ] && ext=srt
  [ "$a" = "-olrc" ] && ext=lrc
  prev="$a"
done
out="$of.$ext"
write_output() {
  if [ -e "$here/output.txt" ]; then cat "$here/output.txt" > "$out"
  elif [ "$ext" = srt ]; then printf '1\n00:00:00,000 --> 00:00:01,000\n Hello there\n\n' > "$out"
  else printf '[by:whisper.cpp]\n[00:00.00] Hello there\n' > "$out"; fi
}
)";
    switch (kind) {
    case StandIn::writes:
        script += R"(echo "whisper_print_progress_callback: progress =  37%" >&2
echo "whisper_print_progress_callback: progress = 100%" >&2
write_output
echo "output_$ext: saving output to '$out'" >&2
exit 0
)";
        break;
    case StandIn::failsHalfway:
        script += R"(echo "whisper_print_progress_callback: progress =  50%" >&2
printf '1\n00:00:00,000 --> 00:00:01,' > "$out"
exit 2
)";
        break;
    case StandIn::hangs:
        script += R"(trap '' TERM
echo "whisper_print_progress_callback: progress =  10%" >&2
printf '1\n00:00:00,000 --> 00:00:01,' > "$out"
sleep 600 &
echo "$$ $!" > "$here/pids.txt"
wait
)";
        break;
    case StandIn::waitsForGo:
        script += R"(echo "whisper_print_progress_callback: progress =  10%" >&2
while [ ! -e "$here/go" ]; do sleep 0.05; done
write_output
exit 0
)";
        break;
    }
    return script;
}

// A runtime folder with a stand-in recognizer and, unless told otherwise, a model file.
struct RecognizerFolder {
    std::filesystem::path root;

    std::filesystem::path bin() const { return root / "whisper" / "bin"; }
    std::filesystem::path program() const { return bin() / "whisper-cli"; }

    void install(StandIn kind, bool model = true, bool vad = false) const {
        std::filesystem::create_directories(bin());
        std::filesystem::create_directories(root / "models");
        std::filesystem::remove(bin() / "args.txt");
        std::filesystem::remove(bin() / "go");
        std::filesystem::remove(bin() / "pids.txt");
        std::filesystem::remove(bin() / "output.txt");
        std::ofstream(program(), std::ios::trunc) << standInScript(kind);
        std::filesystem::permissions(program(), std::filesystem::perms::owner_all |
                                                        std::filesystem::perms::group_read |
                                                        std::filesystem::perms::group_exec |
                                                        std::filesystem::perms::others_read |
                                                        std::filesystem::perms::others_exec);
        if (model) {
            std::ofstream(root / "models" / "ggml-base.bin") << "model";
        }
        if (vad) {
            std::ofstream(root / "models" / "ggml-silero-v5.1.2.bin") << "vad";
        }
    }
    void setOutput(const std::string& text) const { std::ofstream(bin() / "output.txt", std::ios::binary) << text; }
    void go() const { std::ofstream(bin() / "go") << "go"; }

    // The arguments of the last run; empty when the stand-in never ran.
    std::vector<std::string> recordedArguments() const {
        std::vector<std::string> args;
        std::ifstream in(bin() / "args.txt");
        for (std::string line; std::getline(in, line);) {
            args.push_back(line);
        }
        return args;
    }
    // The value after `flag` in the last run's arguments.
    std::optional<std::string> argument(const std::string& flag) const {
        const std::vector<std::string> args = recordedArguments();
        for (size_t i = 0; i + 1 < args.size(); ++i) {
            if (args[i] == flag) {
                return args[i + 1];
            }
        }
        return std::nullopt;
    }
    // The hanging stand-in's own pid and its helper's, once it wrote them.
    std::vector<pid_t> pids() const {
        std::vector<pid_t> out;
        std::ifstream in(bin() / "pids.txt");
        for (long pid = 0; in >> pid;) {
            out.push_back(static_cast<pid_t>(pid));
        }
        return out;
    }
};

// The process has ended: gone, or a zombie waiting for whoever adopted it.
inline bool processEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) {
        return true;
    }
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && (text[close + 2] == 'Z' || text[close + 2] == 'X');
}

// Waits until the process has ended (a killed process takes a moment to go); false when it is
// still there a minute later.
inline bool waitUntilEnded(pid_t pid) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!processEnded(pid)) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace quarl::test
