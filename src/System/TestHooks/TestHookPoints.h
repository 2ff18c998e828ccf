#pragma once
// The hook points that let production code run unattended in self-test mode.

#include "PlayerCore/Foundation/Url.h"
#include "System/Prefs/UserDefaults.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// The hook points production code consults so that it can run unattended in self-test mode: the
// mode itself, the test output and media folders, the self-test log and canned answers for open
// panels and text prompts. Outside self-test mode every hook is inert.
class TestHookPoints {
public:
    struct PanelOverride {
        std::vector<Url> files;
        std::vector<Url> folders;
    };

    // The file that answers file panels and the folder that answers folder panels.
    static constexpr std::string_view panelSong = "Neon Coast - Midnight Drive.mp3";
    static constexpr std::string_view panelFolder = "专辑-海边";
    // The audio file whose URL answers the address prompt when "testURL" is not given.
    static constexpr std::string_view urlPromptSong = "Neon Coast - Midnight Drive.m4a";
    static constexpr std::string_view subtitleName = "测试视频.chs.srt";
    static constexpr std::string_view logName = "selftest.log";

    // Self-test mode is decided here, once, from the flag "selfTest".
    explicit TestHookPoints(const UserDefaults& defaults);
    ~TestHookPoints();

    TestHookPoints(const TestHookPoints&) = delete;
    TestHookPoints& operator=(const TestHookPoints&) = delete;

    bool active() const { return active_; }

    // The folder named by "testOut" (read on every use, relative paths taken from the working
    // folder); without it a private folder (0700) made
    // once per process in the temporary folder. Empty only when that folder cannot be made.
    std::filesystem::path outDir();
    // The folder named by "testMedia"; nothing when it is not given.
    std::optional<std::filesystem::path> mediaDir() const;
    // In self-test mode with "testMedia" set: the subtitle file in it, whether or not it exists.
    std::optional<Url> subtitleFile() const;

    // In self-test mode: appends "[HH:mm:ss.SSS] " + message + a line feed to "selftest.log" in the
    // output folder. The first call starts a fresh log; the file is opened without following links.
    void log(std::string_view message);

    // Nothing: show the real panel. Otherwise the panel's answer; an empty list means cancelled.
    std::optional<std::vector<Url>> openPanel(bool folders);
    // The canned answer to a text prompt ("url", "jump", "preset"); does not look at `active`.
    std::optional<std::string> answer(std::string_view key) const;

    bool cancelNextPanel() const;
    void setCancelNextPanel(bool cancel);
    std::optional<PanelOverride> panelOverride() const;
    void setPanelOverride(std::optional<PanelOverride> panelOverride);

    // The log line for a message at the given local time of day.
    static std::string logLine(std::string_view message, int hour, int minute, int second, int millisecond);

private:
    const UserDefaults& defaults_;
    const bool active_;
    mutable std::mutex mutex_;
    bool cancelNextPanel_ = false;
    std::optional<PanelOverride> panelOverride_;
    std::filesystem::path privateOutDir_;
    bool logTried_ = false;
    int logFd_ = -1;
};

} // namespace quarl
