// SelfTest: measured frame intervals and main-thread busy spans, the window log line and the
// dump of the main window's item tree.
#include "SelfTest/SelfTest.h"

#include "System/Frames/FrameClock.h"

#include <QAbstractEventDispatcher>
#include <QColor>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QVariant>

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <numeric>
#include <optional>

namespace quarl {

using selftest::Task;

namespace {

// The record of one measurement, shared by its clock tick and its event-loop watchers.
struct DtStats {
    std::vector<double> dts;
    std::vector<double> stamps;
    double t0 = 0;
    double busyStart = 0;
    std::vector<std::pair<double, double>> busy; // start in s after t0, length in ms
    double busyTotal = 0;

    // The main thread woke up at `now`.
    void wake(double now) { busyStart = now; }
    // The main thread goes to sleep at `now`: the span since it woke is one busy span.
    void sleep(double now) {
        if (busyStart > 0) {
            const double span = now - busyStart;
            busyTotal += span;
            if (span > 0.012) {
                busy.emplace_back(busyStart - t0, span * 1000.0);
            }
        }
        busyStart = 0;
    }
};

// Under glib's event dispatcher the main thread sleeps in the main context's poll: its aboutToBlock
// comes before the wait and the dispatch that follows it, its awake after both, so those two signals
// bracket the work as well as the sleep. The poll function, wrapped, tells them apart. A poll that
// cannot wait (timeout 0) is no sleep.
DtStats* polledStats = nullptr;
GPollFunc unwrappedPoll = nullptr;

gint timedPoll(GPollFD* fds, guint count, gint timeout) {
    DtStats* s = polledStats;
    const bool waits = timeout != 0;
    if (s && waits) {
        s->sleep(FrameClock::monotonicSeconds());
    }
    const gint result = unwrappedPoll(fds, count, timeout);
    if (s && waits) {
        s->wake(FrameClock::monotonicSeconds());
    }
    return result;
}

// Wraps the main context's poll function for one measurement and puts it back when it ends.
class PollWatch {
public:
    explicit PollWatch(DtStats* stats) : context_(g_main_context_default()) {
        unwrappedPoll = g_main_context_get_poll_func(context_);
        polledStats = stats;
        g_main_context_set_poll_func(context_, &timedPoll);
    }
    ~PollWatch() {
        g_main_context_set_poll_func(context_, unwrappedPoll);
        polledStats = nullptr;
    }
    PollWatch(const PollWatch&) = delete;
    PollWatch& operator=(const PollWatch&) = delete;

private:
    GMainContext* context_;
};

std::string shortest(float value) {
    char buffer[48];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".en") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string className(const QObject* object) {
    std::string name = object->metaObject()->className();
    if (const size_t colon = name.rfind("::"); colon != std::string::npos) {
        name = name.substr(colon + 2);
    }
    // QML types read as their own names ("Carousel_QMLTYPE_12" → "Carousel").
    if (const size_t qml = name.find("_QMLTYPE_"); qml != std::string::npos) {
        name = name.substr(0, qml);
    }
    if (const size_t qml = name.find("_QML_"); qml != std::string::npos) {
        name = name.substr(0, qml);
    }
    return name;
}

const char* boolText(bool on) {
    return on ? "true" : "false";
}

} // namespace

SelfTest::FrameFigures SelfTest::figures(std::span<const double> intervals) {
    std::vector<double> a;
    for (const double dt : intervals) {
        if (dt > 0) {
            a.push_back(dt);
        }
    }
    if (a.empty()) {
        return {};
    }
    std::sort(a.begin(), a.end());
    const size_t k = a.size();
    FrameFigures f;
    f.fps = 1.0 / (std::accumulate(a.begin(), a.end(), 0.0) / static_cast<double>(k));
    f.p95 = a[std::min(k - 1, static_cast<size_t>(static_cast<double>(k) * 0.95))] * 1000.0;
    f.maxDt = a[k - 1] * 1000.0;
    const double median = a[k / 2];
    f.slow = static_cast<int>(std::count_if(a.begin(), a.end(), [median](double dt) { return dt > median * 1.8; }));
    f.n = static_cast<int>(k);
    f.median = median * 1000.0;
    return f;
}

Task<SelfTest::FrameFigures> SelfTest::measureRedraws(double seconds, std::vector<double>* intervals) {
    const QMetaObject::Connection again = redrawEveryFrame(mainWindow());
    auto recorded = std::make_shared<std::vector<double>>();
    const std::string id = FrameClock::shared().subscribe([recorded](double dt, double) {
        recorded->push_back(dt);
        return true;
    });
    auto measured = measureFrames([seconds]() -> Task<> { co_await sleep(seconds); });
    const FrameFigures f = co_await measured;
    FrameClock::shared().unsubscribe(id);
    QObject::disconnect(again);
    if (intervals) {
        *intervals = *recorded;
    }
    co_return f;
}

Task<SelfTest::FrameFigures> SelfTest::measureFrames(std::function<Task<>()> body) {
    auto s = std::make_shared<DtStats>();
    FrameClock& clock = FrameClock::shared();
    const std::string id = clock.subscribe([s](double dt, double now) {
        s->dts.push_back(dt);
        s->stamps.push_back(now);
        return true;
    });
    co_await sleep(0.1);
    s->dts.clear();
    s->stamps.clear();
    const double t0 = FrameClock::monotonicSeconds();

    // Busy spans: from the main thread's waking up to its going back to sleep. The measurement
    // starts on the main thread, awake.
    s->t0 = t0;
    s->wake(t0);
    QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
    std::optional<PollWatch> polls;
    QMetaObject::Connection awake;
    QMetaObject::Connection block;
    if (dispatcher && dispatcher->inherits("QEventDispatcherGlib") && !polledStats) {
        polls.emplace(s.get());
    } else if (dispatcher) {
        awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake,
                                 [s] { s->wake(FrameClock::monotonicSeconds()); });
        block = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                 [s] { s->sleep(FrameClock::monotonicSeconds()); });
    }
    {
        auto step1 = body();
        co_await step1;
    }
    polls.reset();
    QObject::disconnect(awake);
    QObject::disconnect(block);
    s->sleep(FrameClock::monotonicSeconds());
    clock.unsubscribe(id);

    if (!s->dts.empty()) {
        std::vector<double> sorted = s->dts;
        std::sort(sorted.begin(), sorted.end());
        const double m = sorted[sorted.size() / 2];
        std::string slowList;
        for (size_t i = 0; i < s->dts.size() && i < s->stamps.size(); ++i) {
            if (s->dts[i] > m * 1.8) {
                // The clock caps its steps at a tenth of a second: the length is the gap between ticks.
                const double gap = i > 0 ? s->stamps[i] - s->stamps[i - 1] : s->dts[i];
                char item[64];
                std::snprintf(item, sizeof item, "%.2fs(%.0fms)", s->stamps[i] - t0, gap * 1000.0);
                slowList += (slowList.empty() ? "" : " ") + std::string(item);
            }
        }
        std::string busyList;
        for (const auto& [start, length] : s->busy) {
            char item[64];
            std::snprintf(item, sizeof item, "%.2fs+%.0fms", start, length);
            busyList += (busyList.empty() ? "" : " ") + std::string(item);
        }
        const double elapsed = std::max(1e-9, FrameClock::monotonicSeconds() - t0);
        char line[160];
        std::snprintf(line, sizeof line, "    诊断 主线程忙 %.0f%%（%.1f ms/帧）", s->busyTotal / elapsed * 100.0,
                      s->busyTotal * 1000.0 / static_cast<double>(std::max<size_t>(1, s->dts.size())));
        log(line);
        log("    诊断 慢帧于 [" + slowList + "]；主线程忙段>12ms " + std::to_string(s->busy.size()) + " 段 [" +
            busyList + "]");
    }
    co_return figures(s->dts);
}

void SelfTest::logWindows(const std::string& label) {
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    bool anyVisible = false;
    std::string windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        anyVisible = anyVisible || window->isVisible();
        const std::string id = window->objectName().isEmpty() ? "-" : window->objectName().toStdString();
        windows += (windows.empty() ? "" : " | ") + id + "/" + className(window) +
                   "/vis=" + boolText(window->isVisible()) +
                   "/mini=" + boolText(window->visibility() == QWindow::Minimized) +
                   "/key=" + boolText(QGuiApplication::focusWindow() == window) + "/" +
                   std::to_string(window->width()) + "x" + std::to_string(window->height());
    }
    log("  [窗口 " + label + "] hidden=" + boolText(!anyVisible) + " active=" + boolText(active) +
        " main=" + boolText(mainWindow() != nullptr) + " " + windows);
}

void SelfTest::dumpItem(QQuickItem* item, int level, std::vector<std::string>& lines) {
    std::string line(static_cast<size_t>(level) * 2, ' ');
    line += className(item);
    line += " " + std::to_string(static_cast<int>(item->x())) + "," + std::to_string(static_cast<int>(item->y()));
    line += " " + std::to_string(static_cast<int>(item->width())) + "x" +
            std::to_string(static_cast<int>(item->height()));
    line += " op=" + shortest(static_cast<float>(item->opacity()));
    // The opacity on screen: the item's own times its ancestors'.
    double shown = item->opacity();
    for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        shown *= up->opacity();
    }
    line += " pop=" + shortest(static_cast<float>(shown));
    line += std::string(" hid=") + boolText(!item->isVisible());
    const QVariant color = item->property("color");
    if (color.isValid() && color.canConvert<QColor>()) {
        const QColor c = color.value<QColor>();
        line += " bg=[" + shortest(static_cast<float>(c.redF())) + ", " + shortest(static_cast<float>(c.greenF())) +
                ", " + shortest(static_cast<float>(c.blueF())) + ", " + shortest(static_cast<float>(c.alphaF())) + "]";
    } else {
        line += " bg=-";
    }
    // Running animations and behaviours that belong to the item, by the property they move.
    std::string anim;
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickAbstractAnimation") && child->property("running").toBool()) {
            QString property = child->property("property").toString();
            if (property.isEmpty()) {
                property = child->property("properties").toString();
            }
            anim += (anim.empty() ? "\"" : ", \"") + property.toStdString() + "\"";
        }
    }
    line += " anim=[" + anim + "]";
    lines.push_back(std::move(line));
    if (level <= 13) {
        for (QQuickItem* child : item->childItems()) {
            dumpItem(child, level + 1, lines);
        }
    }
}

void SelfTest::dumpLayers(const std::string& name) {
    QQuickWindow* window = mainWindow();
    if (!window || !window->contentItem() || !text("testOut")) {
        return;
    }
    std::vector<std::string> lines;
    dumpItem(window->contentItem(), 0, lines);
    std::string joinedLines;
    for (size_t i = 0; i < lines.size(); ++i) {
        joinedLines += (i ? "\n" : "") + lines[i];
    }
    std::string why;
    if (!writeOutput(name + ".txt", joinedLines, &why)) {
        log("✗ 写入失败：" + name + ".txt（" + why + "）");
    }
}

} // namespace quarl
