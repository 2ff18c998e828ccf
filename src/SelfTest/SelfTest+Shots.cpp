// SelfTest: screenshot and burst requests to the outside capture program, through request files
// ".req" and their answers ".done" in the output folder.
#include "SelfTest/SelfTest.h"

#include "Menus/QMenuBuilder.h"

#include <QMenu>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <charconv>
#include <filesystem>
#include <memory>

namespace quarl {

using selftest::Task;

namespace {

namespace fs = std::filesystem;

bool answered(const std::string& name) {
    std::error_code ec;
    return fs::exists(SelfTest::outDir() / (name + ".done"), ec);
}

void dropAnswer(const std::string& name) {
    std::error_code ec;
    fs::remove(SelfTest::outDir() / (name + ".done"), ec);
}

// Writes the request; a failure is logged as one, and no answer is then waited for.
bool writeRequest(const std::string& name, const std::string& content) {
    std::string why;
    if (SelfTest::writeOutput(name + ".req", content, &why)) {
        return true;
    }
    SelfTest::log("✗ 写入失败：" + name + ".req（" + why + "）");
    return false;
}

// How long a request waits for the capture program. X11 captures start a program of their own
// (tools/shot-responder runs ffmpeg), which takes seconds of its own on a loaded machine.
constexpr int answerWaitSeconds = 30;

} // namespace

Task<bool> SelfTest::requestShot(std::string name, bool menuWindow, std::optional<std::string> kind) {
    dropAnswer(name);
    // The shot shows what the window has drawn: a window resized a moment ago (full screen, the
    // mini window) may still show its last frame of the old size, so one frame is drawn and
    // swapped first. A window that draws nothing (hidden, minimised) is shot as it is.
    if (QQuickWindow* window = mainWindow(); window && window->isExposed() && !menuWindow) {
        auto swapped = std::make_shared<std::atomic<bool>>(false);
        const QMetaObject::Connection done = QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [swapped] { *swapped = true; }, Qt::DirectConnection);
        window->update();
        auto drawn = poll(0.05, 100, [swapped] { return swapped->load(); });
        co_await drawn;
        QObject::disconnect(done);
    }
    if (!writeRequest(name, kind.value_or(menuWindow ? "menu" : "main"))) {
        co_return false;
    }
    auto step1 = poll(0.1, answerWaitSeconds * 10, [name] { return answered(name); });
    const bool got = co_await step1;
    if (got) {
        log("截图 " + name);
    } else {
        log("✗ 截图 " + name + "（等了 " + std::to_string(answerWaitSeconds) + " 秒，截图程序没有回应）");
    }
    co_return got;
}

Task<> SelfTest::shootMenu(std::string name, std::vector<MenuNode> nodes, QPointF at,
                           std::vector<std::string> submenuPath) {
    QQuickWindow* window = mainWindow();
    if (!window || !window->contentItem()) {
        co_return;
    }
    // The submenu path narrows the nodes; a title that is not a submenu leaves them as they are.
    std::vector<MenuNode> current = std::move(nodes);
    for (const std::string& title : submenuPath) {
        for (MenuNode& node : current) {
            if (node.title == title) {
                if (node.kind == MenuNode::Kind::submenu) {
                    std::vector<MenuNode> children = std::move(node.children);
                    current = std::move(children);
                }
                break;
            }
        }
    }
    QPointer<QMenu> menu(QMenuBuilder::build(current, QString()).release());
    dropAnswer(name);

    // The timer writes the request once the menu has been open a moment and closes the menu when
    // the answer is there, or when the wait for it is over.
    struct Progress {
        int ticks = 0;
        bool requestFailed = false;
        bool gotAnswer = false;
    };
    auto progress = std::make_shared<Progress>();
    auto* timer = new QTimer(menu.data());
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, menu.data(), [menu, timer, progress, name] {
        ++progress->ticks;
        if (progress->ticks == 4) {
            progress->requestFailed = !writeRequest(name, "menu");
        }
        progress->gotAnswer = progress->gotAnswer || answered(name);
        if (progress->gotAnswer || progress->ticks >= 4 + answerWaitSeconds * 10 + 1 || progress->requestFailed) {
            timer->stop();
            if (menu) {
                menu->close();
            }
        }
    });
    QObject::connect(menu.data(), &QMenu::aboutToHide, menu.data(), [menu] {
        if (menu) {
            menu->deleteLater();
        }
    });
    timer->start();
    menu->popup(window->mapToGlobal(at.toPoint()));
    {
        auto step2 = poll(0.1, answerWaitSeconds * 10 + 30, [menu] { return menu.isNull() || !menu->isVisible(); });
        co_await step2;
    }
    if (menu) {
        menu->close();
    }
    if (progress->gotAnswer) {
        log("截图 " + name + "（弹出菜单）");
    } else if (!progress->requestFailed) {
        log("✗ 截图 " + name + "（弹出菜单；截图程序没有回应）");
    }
    co_await sleep(0.4);
}

std::string SelfTest::burstText(double seconds) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    std::string digits(buffer, result.ptr);
    if (digits.find_first_of(".e") == std::string::npos) {
        digits += ".0";
    }
    return "burst " + digits;
}

void SelfTest::startBurst(const std::string& name, double seconds) {
    dropAnswer(name);
    writeRequest(name, burstText(seconds));
}

Task<bool> SelfTest::waitBurst(std::string name) {
    auto step3 = poll(0.1, answerWaitSeconds * 10, [name] { return answered(name); });
    const bool got = co_await step3;
    if (got) {
        log("连拍 " + name);
    } else {
        log("✗ 连拍 " + name + "（等了 " + std::to_string(answerWaitSeconds) + " 秒，截图程序没有回应）");
    }
    co_return got;
}

} // namespace quarl
