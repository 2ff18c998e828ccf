// The self-test hook points: output folders, the log and canned answers.
#include "System/TestHooks/TestHookPoints.h"

#include "System/Prefs/PrefKeys.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarl {

namespace fs = std::filesystem;

namespace {

fs::path temporaryRoot() {
    // A relative TMPDIR is passed over, since the folder would then depend on the working
    // directory.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp && fs::path(tmp).is_absolute()) {
        return tmp;
    }
    return "/tmp";
}

// Opens the log for writing as a fresh, empty regular file; a link in its place is replaced, never
// followed. Returns -1 on failure.
int openFreshLog(const fs::path& path) {
    // O_NOFOLLOW makes a link at the path fail with ELOOP, and O_NONBLOCK keeps the open from
    // hanging on a FIFO that has no reader.
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0 && errno == ELOOP) {
        if (::unlink(path.c_str()) != 0) {
            return -1;
        }
        // O_EXCL makes this second open fail if something has appeared at the path since the
        // unlink.
        fd = ::open(path.c_str(), flags | O_EXCL, 0644);
    }
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    // A device, for example, can be opened without error, so the type is checked on the open
    // descriptor, which cannot be exchanged as a path could.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Self-test mode comes from the launch switch "selfTest" alone: a stored preference of that name
// never turns it on.
bool launchSwitchOn(const UserDefaults& defaults, std::string_view key) {
    const auto& launch = defaults.launchValues();
    const auto found = launch.find(std::string(key));
    return found != launch.end() && prefvalue::isTrueText(found->second);
}

} // namespace

// Self-test mode is read once, here; log, openPanel and subtitleFile do nothing without it.
TestHookPoints::TestHookPoints(const UserDefaults& defaults)
    : defaults_(defaults), active_(launchSwitchOn(defaults, prefkeys::selfTest.name)) {}

TestHookPoints::~TestHookPoints() {
    if (logFd_ >= 0) {
        ::close(logFd_);
    }
}

// A given folder wins and is not created here. Otherwise a private one is made on the first call
// and returned by later ones. When that fails the path stays empty, and the next call tries again.
fs::path TestHookPoints::outDir() {
    if (const auto out = defaults_.string(prefkeys::testOut.name)) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(fs::path(*out), ec);
        // absolute can fail when the working directory cannot be read; the path is then used as
        // given.
        return ec ? fs::path(*out) : absolute;
    }
    std::lock_guard lock(mutex_);
    if (privateOutDir_.empty()) {
        std::string pattern = (temporaryRoot() / "quarlplayer-test-XXXXXX").string();
        // mkdtemp replaces the six X in place, so pattern holds the real folder name afterwards.
        if (::mkdtemp(pattern.data())) {
            privateOutDir_ = pattern;
        }
    }
    return privateOutDir_;
}

std::optional<fs::path> TestHookPoints::mediaDir() const {
    if (const auto media = defaults_.string(prefkeys::testMedia.name)) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(fs::path(*media), ec);
        return ec ? fs::path(*media) : absolute;
    }
    return std::nullopt;
}

std::optional<Url> TestHookPoints::subtitleFile() const {
    if (!active_) {
        return std::nullopt;
    }
    const auto media = mediaDir();
    if (!media) {
        return std::nullopt;
    }
    return Url::fromFilePath((*media / subtitleName).string());
}

// The time is passed in, so the result depends on the arguments alone: 9, 5, 7 and 42 give
// "[09:05:07.042] " before the message. That is 15 characters, well within the buffer.
std::string TestHookPoints::logLine(std::string_view message, int hour, int minute, int second,
                                    int millisecond) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d.%03d] ", hour, minute, second, millisecond);
    std::string line(stamp);
    line.append(message);
    line.push_back('\n');
    return line;
}

void TestHookPoints::log(std::string_view message) {
    if (!active_) {
        return;
    }
    // outDir may take mutex_ itself, so it must be called before the lock below, not under it.
    const fs::path folder = outDir();
    std::lock_guard lock(mutex_);
    if (!logTried_) {
        // Set before the attempt, so a failed open is not repeated for each message; later
        // messages are dropped quietly.
        logTried_ = true;
        if (!folder.empty()) {
            std::error_code ec;
            fs::create_directories(folder, ec);
            logFd_ = openFreshLog(folder / logName);
        }
    }
    if (logFd_ < 0) {
        return;
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // The remainder is negative for a clock set before 1970 and is written as 0 to keep the
    // stamp's form.
    const std::string line = logLine(message, local.tm_hour, local.tm_min, local.tm_sec,
                                     static_cast<int>(millis < 0 ? 0 : millis));
    size_t written = 0;
    // write may take only part of the line, so the loop goes on from where it stopped. An
    // interrupted call is repeated; any other failure drops the rest. The lock is still held,
    // which keeps lines from different threads apart.
    while (written < line.size()) {
        const ssize_t n = ::write(logFd_, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        written += static_cast<size_t>(n);
    }
}

// Nothing means there is no canned answer: the mode is off or no media folder is given. An empty
// list stands for a cancelled panel. The media folder is needed even when an override supplies the
// answer.
std::optional<std::vector<Url>> TestHookPoints::openPanel(bool folders) {
    if (!active_) {
        return std::nullopt;
    }
    const auto media = mediaDir();
    if (!media) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    // Cancelling comes before the override and is used up by one call, so the next panel is
    // answered normally.
    if (cancelNextPanel_) {
        cancelNextPanel_ = false;
        return std::vector<Url>{};
    }
    // Unlike the cancel flag, the override stays in force until it is replaced or cleared.
    if (panelOverride_) {
        return folders ? panelOverride_->folders : panelOverride_->files;
    }
    const fs::path answer = *media / (folders ? panelFolder : panelSong);
    return std::vector<Url>{Url::fromFilePath(answer.string())};
}

std::optional<std::string> TestHookPoints::answer(std::string_view key) const {
    if (key == "url") {
        // A given test URL wins over the song in the media folder; with neither, the prompt has no
        // answer.
        if (const auto url = defaults_.string(prefkeys::testURL.name)) {
            return url;
        }
        if (const auto media = mediaDir()) {
            return Url::fromFilePath((*media / urlPromptSong).string()).absoluteString();
        }
        return std::nullopt;
    }
    if (key == "jump") {
        return std::string("0:20");
    }
    if (key == "preset") {
        return std::string("自测预设");
    }
    return std::nullopt;
}

// Only looks at the flag; openPanel is what clears it.
bool TestHookPoints::cancelNextPanel() const {
    std::lock_guard lock(mutex_);
    return cancelNextPanel_;
}

void TestHookPoints::setCancelNextPanel(bool cancel) {
    std::lock_guard lock(mutex_);
    cancelNextPanel_ = cancel;
}

std::optional<TestHookPoints::PanelOverride> TestHookPoints::panelOverride() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can use it while another thread sets a new
    // one.
    return panelOverride_;
}

// Passing nothing brings back the answers taken from the media folder.
void TestHookPoints::setPanelOverride(std::optional<PanelOverride> panelOverride) {
    std::lock_guard lock(mutex_);
    panelOverride_ = std::move(panelOverride);
}

} // namespace quarl
