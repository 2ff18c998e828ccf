// SelfTest: the run, the sequencer and its selectors, the end of a run, the log and output files.
#include "SelfTest/SelfTest.h"
#include "SelfTest/ItemNamed.h"

#include "Engine/Video/MPVGLLayer.h"
#include "Engine/Video/VideoSurfaceView.h"
#include "Menus/MenuCatalog.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/PlayerController.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "System/Prefs/PrefKeys.h"
#include "System/Prefs/Prefs.h"
#include "System/TestHooks/TestHooks.h"

#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace quarl {

using selftest::Task;

namespace {

// The table is a local static, made on the first call and shared by every SelfTest in the process.
// It can outlive an instance because the registered lambdas capture nothing and are handed the
// SelfTest when their group runs.
std::map<std::string, SelfTest::Group>& groups() {
    static std::map<std::string, SelfTest::Group> table;
    return table;
}

// Picks the text form by the type the variant holds. Byte data shows only its length, so 12 bytes
// read "<12 bytes>". The last branch takes whatever the earlier ones do not name and needs a type
// with a bytes member.
std::string describe(const PrefValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return v ? "1" : "0";
            } else if constexpr (std::is_same_v<T, double>) {
                char buffer[64];
                // %g keeps six significant digits and drops trailing zeros: 0.123456789 becomes
                // "0.123457", and 1.0 becomes "1", the same text as a bool that is true.
                std::snprintf(buffer, sizeof buffer, "%g", v);
                return buffer;
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
                std::string out = "(";
                for (size_t i = 0; i < v.size(); ++i) {
                    // The separator goes before each piece but the first: "a" and "b" give "(a,
                    // b)", and an empty list gives "()".
                    out += (i ? ", " : "") + v[i];
                }
                return out + ")";
            } else {
                return "<" + std::to_string(v.bytes.size()) + " bytes>";
            }
        },
        value);
}

// A name of a file directly inside the output folder: no folder parts, no hidden or parent names.
bool plainFileName(const std::string& name) {
    // The empty test must stay first, since front() on an empty string is undefined.
    // "selftest.done" passes, "a/b" fails on the slash and ".." on its leading dot.
    return !name.empty() && name.find('/') == std::string::npos && name.front() != '.';
}

// One preference switch and the groups it stands for, run from left to right. An empty group list
// is allowed: the run then goes straight to finish().
struct Selector {
    const char* flag;
    std::vector<const char*> groups;
};

// The selector flags in the order they are tested, each with its groups; the first flag that is
// on decides the run.
const std::vector<Selector>& selectors() {
    // "onlyOffline" names no group because the sequencer has already run offlineTests when offline
    // is simulated; the entry then keeps the default run from following. With both onlyCards and
    // onlyNew on, only cardTests runs, as its row comes first.
    static const std::vector<Selector> table{
        {"onlyOffline", {}},
        {"onlyASR", {"asrTests"}},
        {"onlyCards", {"cardTests"}},
        {"onlyDbl", {"entryAudit"}},
        {"onlyRes", {"resolutionAudit"}},
        {"onlyExits", {"closureTests"}},
        {"onlyClosure", {"closureTests", "resolutionAudit", "entryAudit"}},
        {"onlyFlaky", {"loopPanelTests", "cardTests"}},
        {"onlyTheme", {"zhuqingTests"}},
        {"onlyYunwen", {"yunwenShots"}},
        {"onlyAdd", {"addFlowTests"}},
        {"onlyScan", {"scanTests"}},
        {"onlyFSLoop", {"videoFullscreenFitTest", "loopDragOnOriginalTimelineTest"}},
        {"onlyNew", {"menuAuditTests", "addFlowTests", "closureTests", "cardTests", "zhuqingTests", "coverTests"}},
    };
    return table;
}

// The groups defaultRun() goes through before it resets speed, pitch and the loop seam setting.
// The order is the running order.
const std::vector<std::string>& beforeLoopReset() {
    static const std::vector<std::string> table{"menuAuditTests", "addFlowTests", "closureTests",
                                                "resolutionAudit", "entryAudit", "dropTests", "loopTests"};
    return table;
}

// The groups that start after that reset. offlineTests and updateTests are registered but stand in
// neither list, so the default run itself does not run them.
const std::vector<std::string>& afterLoopReset() {
    static const std::vector<std::string> table{
        "loopSeamWaveTest", "loopEditorTest", "loopPanelTests", "videoFullscreenFitTest",
        "loopDragOnOriginalTimelineTest", "cardTests", "zhuqingTests", "scanTests", "lyricsTests", "coverTests",
        "resizeTests", "speedPitchTests", "chorusTests", "coverStyleTests", "autoEqTests", "asrTests"};
    return table;
}

// The group names of an "onlyGroups" value in their order: pieces between commas and blanks.
std::vector<std::string> groupList(const std::string& text) {
    std::vector<std::string> names;
    std::string name;
    // The added comma closes the last name, so no extra push is needed after the loop. "a, b"
    // pushes a at the comma, skips the blank because name is empty, and pushes b at the added
    // comma.
    for (const char c : text + ",") {
        if (c == ',' || c == ' ' || c == '\t') {
            if (!name.empty()) {
                names.push_back(std::move(name));
            }
            // A moved-from string has no specified content, so it is cleared before the next name
            // is gathered.
            name.clear();
        } else {
            name += c;
        }
    }
    return names;
}

// The menus the video-state sweep fires.
std::set<std::string> videoStateMenus() {
    return {"视频", "音频"};
}

} // namespace

// Fills the shared group table, so a name used by runGroup(), the selectors or the default lists
// must be registered here. Building a second SelfTest writes the same entries again and adds no
// duplicates.
SelfTest::SelfTest(PlayerController& player, PlaybackEngine* engine, QObject* parent)
    : QObject(parent), p(player),
      toggleBack{"全屏", "迷你窗（置顶小窗）", "迷你窗", "窗口置顶", "画中画", "键盘快捷键", "退出迷你窗"},
      engine_(engine) {
    registerGroup("closureTests", [](SelfTest& test) { return test.closureTests(); });

    // The entry and context-menu audits.
    registerGroup("entryAudit", [](SelfTest& test) { return test.entryAudit(); });
    registerGroup("menuAuditTests", [](SelfTest& test) { return test.menuAuditTests(); });

    // The resolution audit.
    registerGroup("resolutionAudit", [](SelfTest& test) { return test.resolutionAudit(); });

    // The parameter card, full-screen fit and resize checks.
    registerGroup("cardTests", [](SelfTest& test) { return test.cardTests(); });
    registerGroup("videoFullscreenFitTest", [](SelfTest& test) { return test.videoFullscreenFitTest(); });
    registerGroup("resizeTests", [](SelfTest& test) { return test.resizeTests(); });

    // The A-B loop checks.
    registerGroup("loopTests", [](SelfTest& test) { return test.loopTests(); });
    registerGroup("loopSeamWaveTest", [](SelfTest& test) { return test.loopSeamWaveTest(); });
    registerGroup("loopEditorTest", [](SelfTest& test) { return test.loopEditorTest(); });
    registerGroup("loopPanelTests", [](SelfTest& test) { return test.loopPanelTests(); });
    registerGroup("loopDragOnOriginalTimelineTest",
                  [](SelfTest& test) { return test.loopDragOnOriginalTimelineTest(); });

    // The scan, speed and pitch, and chorus checks.
    registerGroup("scanTests", [](SelfTest& test) { return test.scanTests(); });
    registerGroup("speedPitchTests", [](SelfTest& test) { return test.speedPitchTests(); });
    registerGroup("chorusTests", [](SelfTest& test) { return test.chorusTests(); });

    // The online service checks: covers, offline, lyrics, speech to text, subtitles, AutoEq.
    registerGroup("lyricsTests", [](SelfTest& test) { return test.lyricsTests(); });
    registerGroup("autoEqTests", [](SelfTest& test) { return test.autoEqTests(); });
    registerGroup("coverTests", [](SelfTest& test) { return test.coverTests(); });
    registerGroup("asrTests", [](SelfTest& test) { return test.asrTests(); });
    registerGroup("offlineTests", [](SelfTest& test) { return test.offlineTests(); });

    // The cover style, updater, add-songs, drop and theme checks.
    registerGroup("coverStyleTests", [](SelfTest& test) { return test.coverStyleTests(); });
    registerGroup("addFlowTests", [](SelfTest& test) { return test.addFlowTests(); });
    registerGroup("dropTests", [](SelfTest& test) { return test.dropTests(); });
    registerGroup("zhuqingTests", [](SelfTest& test) { return test.zhuqingTests(); });
    registerGroup("updateTests", [](SelfTest& test) { return test.updateTests(); });

    // A run still suspended when the application quits is cancelled, never resumed.
    if (QCoreApplication::instance()) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &SelfTest::cancel);
    }
}

// The run is dropped here, before any member is destroyed, because the suspended coroutines reach
// those members through this.
SelfTest::~SelfTest() {
    cancel();
}

// Emptying runTask_ makes running() false. A repeated call finds nothing to drop, so the quit
// signal and the destructor may both come here.
void SelfTest::cancel() {
    runTask_.reset();
}

// The task is stored before it is started, so running() and cancel() already see it during its
// first steps. Another call replaces the task that was held.
void SelfTest::run() {
    runTask_.emplace(sequencer());
    runTask_->start();
}

// False before run(), after cancel() and once the sequencer has ended.
bool SelfTest::running() const {
    return runTask_ && !runTask_->done();
}

bool SelfTest::flag(std::string_view key) const {
    return Prefs::standard().switchOn(key);
}

std::optional<std::string> SelfTest::text(std::string_view key) const {
    return Prefs::standard().string(key);
}

void SelfTest::log(const std::string& message) {
    TestHooks::log(message);
}

std::filesystem::path SelfTest::outDir() {
    return TestHooks::outDir();
}

// Checks the name, then the folder, then writes through QSaveFile, which puts the file under its
// final name only at commit(). A program that watches for the name therefore does not meet a
// half-written file. The reason for a failure goes to error when the caller passes one.
bool SelfTest::writeOutput(const std::string& name, const std::string& bytes, std::string* error) {
    // Returns false itself, so each failing exit stores its reason and leaves in a single return
    // statement.
    auto fail = [error](std::string why) {
        if (error) {
            *error = std::move(why);
        }
        return false;
    };
    if (!plainFileName(name)) {
        return fail("文件名不合规");
    }
    const std::filesystem::path folder = outDir();
    if (folder.empty()) {
        return fail("没有输出文件夹");
    }
    // The output folder named at launch may not exist yet: it is made, private to the user.
    std::error_code made;
    // The result is true only when a folder was newly made, so a folder that was already there
    // keeps its permissions. If it could not be made, the open below fails and supplies the
    // reason.
    if (std::filesystem::create_directories(folder, made)) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, made);
    }
    QSaveFile file(QFile::decodeName((folder / name).c_str()));
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(file.errorString().toStdString());
    }
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        // The text is taken before cancelWriting(), while it still describes the failed write.
        const std::string why = file.errorString().toStdString();
        file.cancelWriting();
        return fail(why);
    }
    // Until this succeeds nothing new stands under the final name, so a failure here counts as a
    // failed write.
    if (!file.commit()) {
        return fail(file.errorString().toStdString());
    }
    return true;
}

// doneLine is logged only once the file is in place, so the log does not announce a report that
// was not written.
bool SelfTest::writeReport(const std::string& name, const std::string& text, const std::string& doneLine) {
    std::string why;
    if (writeOutput(name, text, &why)) {
        log(doneLine);
        return true;
    }
    log("✗ 写入失败：" + name + "（" + why + "）");
    return false;
}

// Assigning through the index means a later registration under the same name replaces the earlier
// one.
void SelfTest::registerGroup(const std::string& name, Group group) {
    groups()[name] = std::move(group);
}

// The name is taken by value because a coroutine can outlive the caller's string. An unknown name
// is logged and skipped, and the run goes on with the next group.
Task<> SelfTest::runGroup(std::string name) {
    const auto found = groups().find(name);
    if (found == groups().end()) {
        log("– 检查组 " + name + " 不在这一版里，跳过");
        co_return;
    }
    {
        // The inner block destroys the finished group task before this coroutine goes on.
        auto step1 = found->second(*this);
        co_await step1;
    }
}

namespace {
// One factor for the whole process, which lets the static wait functions read it without an
// instance.
double& waitFactor() {
    static double factor = 1.0;
    return factor;
}
} // namespace

double SelfTest::waitScale() {
    return waitFactor();
}

// Accepts 1 to 20, both ends included; NaN and infinity fail the isfinite test. An unusable value
// does not keep the earlier factor: after 3, a call with 0.5 returns false and leaves 1.
bool SelfTest::setWaitScale(double factor) {
    const bool usable = std::isfinite(factor) && factor >= 1.0 && factor <= 20.0;
    waitFactor() = usable ? factor : 1.0;
    return usable;
}

// Stretches a time limit by the factor: 2 seconds at factor 3 allow 6.
double SelfTest::limit(double seconds) {
    return seconds * waitFactor();
}

// The measured time is left as it is and only the allowance is scaled; a time exactly at the limit
// passes.
bool SelfTest::within(double seconds, double allowed) {
    return seconds <= limit(allowed);
}

std::string SelfTest::waitScaleText() {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "×%g", waitFactor());
    return buffer;
}

// Looks first and sleeps afterwards, so a condition that already holds costs no wait. The factor
// raises the number of looks, not the step: poll(0.1, 300) at factor 2 sleeps up to 600 times,
// about 60 seconds. The condition is kept by value for the life of the coroutine.
Task<bool> SelfTest::poll(double step, int checks, std::function<bool()> condition) {
    // The small subtraction absorbs rounding. 100 checks at factor 1.1 come to slightly more than
    // 110 in floating point, which ceil alone would turn into 111.
    const int looks = static_cast<int>(std::ceil(checks * waitFactor() - 1e-9));
    for (int i = 0; i < looks; ++i) {
        if (condition()) {
            co_return true;
        }
        co_await sleep(step);
    }
    // One more look after the last sleep, so a condition that came true during that sleep still
    // counts.
    co_return condition();
}

// Waits for one newly swapped frame, up to about 5 seconds at factor 1 (500 looks, 0.01 apart).
// Returns false at once for a missing or unexposed window, which would swap nothing to wait for.
Task<bool> SelfTest::frameDrawn() {
    QQuickWindow* window = mainWindow();
    if (!window || !window->isExposed()) {
        co_return false;
    }
    // The render thread may emit frameSwapped, and the direct connection runs the lambda there;
    // hence an atomic flag, held by shared ownership so that it lasts as long as the lambda.
    auto swapped = std::make_shared<std::atomic<bool>>(false);
    const QPointer<QQuickWindow> watched(window);
    const QMetaObject::Connection done = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [swapped] { *swapped = true; }, Qt::DirectConnection);
    // The update is asked for only after the connection is made, so the frame it causes cannot be
    // missed.
    window->update();
    // A destroyed window also ends the wait, so a true result here does not yet mean a frame; the
    // return below tests the flag again.
    auto drawn = poll(0.01, 500, [swapped, watched] { return swapped->load() || !watched; });
    const bool got = co_await drawn;
    QObject::disconnect(done);
    co_return got && swapped->load();
}

// Polls every 0.02 seconds, so 2.5 seconds make 125 checks before the wait factor. A frame is then
// awaited even when the time ran out, so the screen has a chance to catch up. The result speaks of
// the condition alone, not of that frame.
Task<bool> SelfTest::settled(std::function<bool()> condition, double seconds) {
    auto reached = poll(0.02, static_cast<int>(std::ceil(seconds / 0.02)), std::move(condition));
    const bool came = co_await reached;
    {
        auto shown = frameDrawn();
        co_await shown;
    }
    co_return came;
}

// closureItem_ must already hold a valid queue index. Asking for a position past 20.2, not just
// 20.0, shows that playback has moved on from the start point; the carousel must have come to rest
// on the item too.
Task<bool> SelfTest::playClosureItemFrom20(double seconds) {
    p.transport()->play(closureItem_, 20.0);
    auto playing = settled(
        [this] {
            return p.transport()->isPlaying() && p.transport()->position() > 20.2 && carouselAt(closureItem_);
        },
        seconds);
    co_return co_await playing;
}

// The tab value alone does not tell that the list is fully shown, so its layer must also have
// reached full opacity and scale.
Task<bool> SelfTest::showPlaylistTab(double seconds) {
    p.window()->selectTab(MainTab::playlist);
    auto shown = settled(
        [this] {
            return p.window()->tab() == MainTab::playlist &&
                   layerAtRest(mainWindow(), QStringLiteral("playlistList"));
        },
        seconds);
    co_return co_await shown;
}

// The request is a toggle, so it expects the panel to be closed beforehand.
Task<bool> SelfTest::showShortcutsPanel(double seconds) {
    p.window()->toggleShortcutsHelp();
    auto shown = settled(
        [this] {
            return p.window()->showShortcuts() && layerAtRest(mainWindow(), QStringLiteral("shortcutsPanel"));
        },
        seconds);
    co_return co_await shown;
}

// Each swapped frame asks for the next, which keeps the window drawing until the caller
// disconnects the returned connection or the window is destroyed. Without a window the connection
// returned is empty.
QMetaObject::Connection SelfTest::redrawEveryFrame(QQuickWindow* window) {
    if (!window) {
        return {};
    }
    QPointer<QQuickWindow> watched(window);
    // No direct connection here, unlike in frameDrawn(): with the window as context the lambda
    // runs on the window's thread, where update() has to be called.
    QMetaObject::Connection again = QObject::connect(window, &QQuickWindow::frameSwapped, window, [watched] {
        if (watched) {
            watched->update();
        }
    });
    // Starts the chain; an idle window would otherwise swap no first frame.
    window->update();
    return again;
}

// The target must be the index and the position within 0.002 of it. For index 3, 2.999 counts as
// arrived and 2.99 as still moving.
bool SelfTest::carouselAt(int index) const {
    const auto& physics = p.carousel()->physics();
    return physics.target() == index && std::abs(physics.position() - index) <= 0.002;
}

// Tells whether a named item is visible and neither faded nor scaled. A missing window or item
// counts as not at rest, so a poll simply keeps waiting for it.
bool SelfTest::layerAtRest(QQuickWindow* window, const QString& name) {
    QQuickItem* item = window ? selftest::itemNamed(window->contentItem(), name) : nullptr;
    if (!item || !item->isVisible()) {
        return false;
    }
    // The walk includes the ancestors because their opacity and scale act on the item as well:
    // inside a parent at 0.5 an item with opacity 1 still looks half faded.
    for (; item; item = item->parentItem()) {
        if (item->opacity() < 1.0 || std::abs(item->scale() - 1.0) > 1e-9) {
            return false;
        }
    }
    return true;
}

// A key with nothing stored gets a text of its own, so it can be told from a stored false, which
// reads "0".
std::string SelfTest::realPref(const std::string& key) {
    if (const auto stored = Prefs::standard().storedObject(key)) {
        return describe(*stored);
    }
    return "（没有）";
}

// The marker file is written after the last log line, so whoever waits for it finds the log
// complete. If it cannot be written the application still quits.
void SelfTest::finish() {
    log("== 自测结束");
    std::string why;
    if (!writeOutput("selftest.done", "done", &why)) {
        log("✗ 写入失败：selftest.done（" + why + "）");
    }
    // The half second lets the calling coroutine return and end before the application quits. The
    // timer hangs on the application, so it fires even if this object is gone by then.
    QTimer::singleShot(500, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
}

// Does nothing when no test media is set. The sequencer calls it right after clearing the queue.
void SelfTest::reopenTestMedia(bool playNow) {
    if (const auto media = text(prefkeys::testMedia.name)) {
        p.queueing()->openUrls(QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(*media))}, playNow);
    }
}

// Sets the flag on the engine directly, past the transport control, so a caller that depends on
// the transport's state has to wait for it to follow, as defaultRun() does.
void SelfTest::pauseEngine() {
    if (engine_ && engine_->hasHandle()) {
        engine_->setFlag("pause", true);
    }
}

// The fallback stands for no engine, no handle and no value alike. Choose one the property cannot
// take if the difference matters.
double SelfTest::engineDouble(const char* name, double fallback) const {
    if (!engine_ || !engine_->hasHandle()) {
        return fallback;
    }
    return engine_->getDouble(name).value_or(fallback);
}

std::string SelfTest::engineText(const char* name, const std::string& fallback) const {
    if (!engine_ || !engine_->hasHandle()) {
        return fallback;
    }
    return engine_->getString(name).value_or(fallback);
}

// Null when there is no surface or when it is of another type, since qobject_cast yields null for
// both. The caller does not own the layer.
MPVGLLayer* SelfTest::videoLayer() const {
    auto* surface = qobject_cast<VideoSurfaceView*>(p.videoSurface());
    return surface ? &surface->glLayer() : nullptr;
}

// The queue index of the first video, or -1 when there is none; callers must test for it before
// playing.
int SelfTest::firstVideoIndex() const {
    const auto& items = p.queue().items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == MediaKind::video) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Two passes: first the title, then any audio item. With video A and audio B queued, asking for A
// gives 0, but with audioOnly it falls through to B and gives 1. -1 means no match and no audio.
int SelfTest::firstAudioIndex(const std::string& title, bool audioOnly) const {
    const auto& items = p.queue().items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].title == title && (!audioOnly || items[i].kind == MediaKind::audio)) {
            return static_cast<int>(i);
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == MediaKind::audio) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Ways to run are tried in a fixed order: shotsOnly, demoShots, onlyUpdate, onlyGroups, the
// selector table, then the default run. All of these but onlyUpdate end in finish().
Task<> SelfTest::sequencer() {
    // The factor is fixed before the first wait; a value it cannot use is said at the start.
    const auto scale = text(prefkeys::waitScale.name);
    bool scaleUsable = true;
    if (scale) {
        bool number = false;
        const double value = QString::fromStdString(*scale).trimmed().toDouble(&number);
        // Text that is no number never reaches setWaitScale(); a number out of range does, and
        // resets the factor to 1. So "abc" and "25" both end as unusable, while "3" is taken.
        scaleUsable = number && setWaitScale(value);
    } else {
        // The factor belongs to the process, so one left by an earlier run is put back.
        setWaitScale(1.0);
    }
    {
        // The main window up and its first frame drawn: the checks start on what the user sees.
        auto shown = settled([this] { return mainWindow() && mainWindow()->isExposed(); }, 10.0);
        co_await shown;
    }
    log("== 自测开始：" + QSysInfo::prettyProductName().toStdString() + " " +
        QSysInfo::kernelVersion().toStdString() + "；等待倍数 " + waitScaleText());
    if (!scaleUsable) {
        log("✗ 等待倍数 waitScale「" + *scale + "」不是 1 到 20 之间的数，按 ×1 等");
    }
    const auto media = text(prefkeys::testMedia.name);
    if (!media) {
        // The application stays open: a person started it without media.
        log("缺少 -testMedia");
        co_return;
    }
    // Emptied first, so the queue indexes the checks look up refer to the test media alone.
    p.queueing()->clearQueue(false);
    reopenTestMedia(true);
    {
        // The media folder listed into the queue with every item's tags read, and the first item
        // playing; an open that does not end in time is left to the checks that use it.
        auto opened = settled(
            [this] {
                const auto& items = p.queue().items();
                // all_of is true for an empty list, so emptiness is tested first; while files are
                // still being listed, the items present may be only part of the media.
                if (items.empty() || p.queueing()->isListingFiles() || !p.transport()->isPlaying()) {
                    return false;
                }
                return std::all_of(items.begin(), items.end(), [this](const MediaItem& item) {
                    return p.covers()->details(item) != nullptr;
                });
            },
            10.0);
        co_await opened;
    }
    p.window()->selectTab(MainTab::nowPlaying);

    if (flag(prefkeys::shotsOnly.name)) {
        {
            auto step2 = shots();
            co_await step2;
        }
        finish();
        co_return;
    }
    if (flag(prefkeys::demoShots.name)) {
        {
            auto step3 = demoShots();
            co_await step3;
        }
        finish();
        co_return;
    }

    // The defaults as the run found them, for the lyrics and cover checks.
    lyricsDefaultAtStart = p.lyricsControl()->lyricsEnabled();
    realLyricsPref = realPref("lyricsAutoSearch");
    coversDefaultAtStart = p.covers()->onlineCoversEnabled();
    const auto iTunes = Prefs::store().object("onlineCoversITunes");
    // The type is tested before std::get, which would throw on another type. A missing or non-bool
    // value counts as off.
    iTunesDefaultAtStart = iTunes && std::holds_alternative<bool>(*iTunes) && std::get<bool>(*iTunes);
    realCoversPref = realPref("onlineCovers");

    if (flag(prefkeys::onlyUpdate.name)) {
        // The update check writes the marker itself before it installs.
        {
            auto step4 = runGroup("updateTests");
            co_await step4;
        }
        co_return;
    }
    // There is no return after this group: the run goes on to the named groups, the selectors or
    // the default run.
    if (Prefs::simulateOffline()) {
        {
            auto step5 = runGroup("offlineTests");
            co_await step5;
        }
    }

    // The suite's way to run groups of the default run alone; the selector table is untouched.
    if (const auto named = text(prefkeys::onlyGroups.name); named && !named->empty()) {
        // Names run in the order given, and a repeated name runs again. A value of just "," yields
        // no names, so the run finishes without a group; an empty value falls through to the
        // selectors.
        for (const std::string& group : groupList(*named)) {
            auto step = runGroup(group);
            co_await step;
        }
        finish();
        co_return;
    }
    for (const Selector& selector : selectors()) {
        if (!flag(selector.flag)) {
            continue;
        }
        for (const char* group : selector.groups) {
            // yunwenShots is a method called directly and not a registered group; through
            // runGroup() it would be logged as missing and skipped.
            if (std::string(group) == "yunwenShots") {
                {
                    auto step6 = yunwenShots();
                    co_await step6;
                }
            } else {
                {
                    auto step7 = runGroup(group);
                    co_await step7;
                }
            }
        }
        finish();
        co_return;
    }
    {
        auto step8 = defaultRun();
        co_await step8;
    }
    finish();
}

// Dismisses the two pending questions first, then closes layers one escape at a time, and leaves
// what remains to closeOverlays().
Task<> SelfTest::backToPlainState() {
    if (p.history()->asksClearPlayHistory()) {
        p.history()->dismissClearPlayHistory();
    }
    if (p.library()->asksDeletePlaylist()) {
        p.library()->dismissDeletePlaylist();
    }
    // The bound of 30 ends the loop even if escapeOnce() keeps reporting that it closed something.
    // A frame is awaited after each step, so the next escape acts on a redrawn window.
    for (int layer = 0; layer < 30 && p.escapeOnce(); ++layer) {
        auto shown = frameDrawn();
        co_await shown;
    }
    {
        auto neutral = closeOverlays(false);
        co_await neutral;
    }
}

// Sweeps the menus first, in the audio and then the video state, then the context menus; after a
// return to the plain state come the two group lists with a reset between them, and the
// screenshots last.
Task<> SelfTest::defaultRun() {
    pauseEngine();
    {
        auto paused = settled([this] { return !p.transport()->isPlaying(); }, 0.5);
        co_await paused;
    }
    {
        auto step9 = sweepMainMenu("音频", std::nullopt);
        co_await step9;
    }

    // With no video in the queue the sweep below still runs, on whatever item is current.
    if (const int video = firstVideoIndex(); video >= 0) {
        p.transport()->play(video, 0.0);
        {
            // The video playing its first picture before the engine is paused on it.
            auto playing = settled(
                [this] { return p.transport()->isPlaying() && p.transport()->position() > 0.2; }, 2.5);
            co_await playing;
        }
        pauseEngine();
    }
    {
        auto step10 = sweepMainMenu("视频", videoStateMenus());
        co_await step10;
    }

    // The list is taken once before the loop, so changes the sweeps make to the player do not
    // alter what is being walked.
    const auto contexts = MenuCatalog::allContexts(p);
    for (const auto& context : contexts) {
        const std::string title = context.first;
        if (title == "迷你窗") {
            p.window()->togglePinnedMini();
            {
                auto mini = settled([this] { return p.window()->isPinnedMini(); }, 1.2);
                co_await mini;
            }
            {
                auto step11 = sweepContext(title);
                co_await step11;
            }
            // The sweep may itself have left the mini window; toggling without this test would
            // then switch it back on.
            if (p.window()->isPinnedMini()) {
                p.window()->togglePinnedMini();
                auto big = settled([this] { return !p.window()->isPinnedMini(); }, 1.2);
                co_await big;
            }
        } else {
            {
                auto step12 = sweepContext(title);
                co_await step12;
            }
        }
    }

    {
        auto plain = backToPlainState();
        co_await plain;
    }

    for (const std::string& group : beforeLoopReset()) {
        {
            auto step13 = runGroup(group);
            co_await step13;
        }
    }

    // The earlier groups may have left speed, pitch or seam alignment changed, so the later ones
    // start from known values.
    p.audio()->resetSpeedPitch();
    p.loop()->setLoopSeamAlign(true);
    // The panel call is a toggle, so it is made only while that card is open; otherwise it would
    // open it.
    if (p.cards()->activeCard() == ParamCard::speedPitch) {
        p.audio()->toggleSpeedPitchPanel();
    }

    for (const std::string& group : afterLoopReset()) {
        {
            auto step14 = runGroup(group);
            co_await step14;
        }
    }

    log("== 触发汇总：生效 " + std::to_string(changed) + " 项，无可见变化 " + std::to_string(unchanged) +
        " 项，跳过 " + std::to_string(skipped) + " 项");
    {
        auto step15 = shots();
        co_await step15;
    }
}

} // namespace quarl
