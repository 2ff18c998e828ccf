// SelfTest: the updater on a test copy of the player, against a feed server on this machine: the
// information keys switch off everything automatic and carry the public key, nothing of the
// updater exists after launch, an unreachable feed ends in a sentence inside the small update
// window without any dialog, a package signed with another key is found but refused at install,
// and the test feed's new version is downloaded, verified, switched in and started. The relaunched
// copy's marker is judged by the outside driver.
#include "SelfTest/SelfTest.h"

#include "System/Prefs/PrefKeys.h"
#include "Update/UpdateModel.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QWindow>

#include <chrono>
#include <cmath>

namespace quarl {

using selftest::Task;

namespace {

// Used when no "offlineFeedURL" is given: the reserved top-level name never resolves.
const char* const unreachableFeed = "https://updates.quarlplayer.invalid/appcast.xml";
constexpr double step = 0.1;

std::string phaseText(const UpdateModel& model) {
    return model.phase().toText().toStdString();
}

bool phaseIs(const UpdateModel& model, UpdatePhase::Kind kind) {
    return model.phase().kind == kind;
}

// No update cycle is running: no updater yet, or one between cycles.
bool updaterIdle(const UpdateModel& model) {
    return !model.updater() || !model.updater()->sessionInProgress();
}

// A dialog of its own besides the small update window: a modal window, or any other visible
// dialog-type window (a message box, a file panel).
bool anyDialog() {
    if (QGuiApplication::modalWindow()) {
        return true;
    }
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->type() == Qt::Dialog &&
            window->objectName() != QLatin1String("update")) {
            return true;
        }
    }
    return false;
}

} // namespace

Task<> SelfTest::updateTests() {
    UpdateModel& model = UpdateModel::shared();
    log("== 检查更新（内置更新器，本地测试服务器）");
    const std::string identifier = model.identifier().isEmpty() ? "-" : model.identifier().toStdString();
    log("  App 标识 " + identifier + "，版本 " + model.currentVersion().toStdString() + "（" +
        model.currentBuild().toStdString() + "）");

    const QJsonObject& info = model.information();
    // The information keys hold the Boolean false under `key`.
    const auto no = [&info](const char* key) {
        const QJsonValue value = info.value(QLatin1String(key));
        return value.isBool() && !value.toBool();
    };
    const bool nothingAutomatic = no("SUEnableAutomaticChecks") && no("SUAutomaticallyUpdate") &&
                                  no("SUAllowsAutomaticUpdates") && no("SUEnableSystemProfiling");
    log(std::string(nothingAutomatic ? "✓" : "✗") + " Info.json：自动检查、自动下载安装、系统画像上报全关");
    const QJsonValue key = info.value(QStringLiteral("SUPublicEDKey"));
    log(std::string(key.isString() && key.toString().size() == 44 ? "✓" : "✗") + " 有 EdDSA 公钥（SUPublicEDKey）");
    log(std::string(model.updater() == nullptr ? "✓" : "✗") + " 启动后没有创建更新器（不联网、没有定时任务）");

    const std::optional<QString> ownFeed = model.feedURL();

    // An unreachable feed: the failure shows in the small window.
    const auto offlineFeed = text(prefkeys::offlineFeedURL.name);
    model.setFeedOverride(QString::fromStdString(offlineFeed && !offlineFeed->empty() ? *offlineFeed : unreachableFeed));
    const auto start = std::chrono::steady_clock::now();
    model.checkNow();
    bool failed = false;
    {
        auto wait = poll(step, 200, [&model] { return phaseIs(model, UpdatePhase::Kind::failed); });
        failed = co_await wait;
    }
    co_await sleep(0.5);
    if (phaseIs(model, UpdatePhase::Kind::failed)) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        // 200 checks and the half-second settle, × the wait factor.
        const bool inTime = within(static_cast<double>(ms) / 1000, 20.5);
        log(std::string(failed && inTime ? "✓" : "✗") + " 断网时检查更新：" + std::to_string(ms) + "ms 后在小窗里提示「" +
            model.phase().failureText.toStdString() + "」");
    } else {
        log("✗ 断网时检查更新：状态 " + phaseText(model));
    }
    log(std::string(anyDialog() ? "✗" : "✓") + " 没有弹出提示框");
    {
        auto shot = requestShot("u1-update-offline", false, std::string("small"));
        co_await shot;
    }

    // A package signed with another key: found, then refused at install.
    if (const auto badFeed = text(prefkeys::badFeedURL.name); badFeed && !badFeed->empty()) {
        {
            auto wait = poll(step, 150, [&model] { return updaterIdle(model); });
            co_await wait;
        }
        model.setFeedOverride(QString::fromStdString(*badFeed));
        model.checkNow();
        bool found = false;
        {
            auto wait = poll(step, 200, [&model] { return phaseIs(model, UpdatePhase::Kind::found); });
            found = co_await wait;
        }
        if (!found) {
            log("✗ 篡改过的更新包：没发现更新（" + phaseText(model) + "）");
        } else {
            log("  篡改过的更新包：发现「" + phaseText(model) + "」，点「安装并重启」");
            model.install();
            bool refused = false;
            {
                auto wait = poll(step, 300, [&model] { return phaseIs(model, UpdatePhase::Kind::failed); });
                refused = co_await wait;
            }
            if (phaseIs(model, UpdatePhase::Kind::failed)) {
                const QString why = model.phase().failureText;
                log(std::string(refused && why.contains(QStringLiteral("签名")) ? "✓" : "✗") + " 签名不对：「" +
                    why.toStdString() + "」，没有安装");
            } else {
                log("✗ 签名不对的包：状态 " + phaseText(model));
            }
            {
                auto shot = requestShot("u2-update-bad-signature", false, std::string("small"));
                co_await shot;
            }
        }
    }

    // The test feed of the copy itself: its new version is installed and started.
    {
        auto wait = poll(step, 150, [&model] { return updaterIdle(model); });
        co_await wait;
    }
    model.setFeedOverride(std::nullopt);
    log("  更新源 " + ownFeed.value_or(QString()).toStdString());
    model.checkNow();
    bool found = false;
    {
        auto wait = poll(step, 200, [&model] { return phaseIs(model, UpdatePhase::Kind::found); });
        found = co_await wait;
    }
    if (!found) {
        log("✗ 没发现新版本（" + phaseText(model) + "）");
        finish();
        co_return;
    }
    log("✓ 发现新版本：" + phaseText(model) + "；更新说明「" + model.notes().left(60).toStdString() + "」");
    {
        auto shot = requestShot("u3-update-found", false, std::string("small"));
        co_await shot;
    }
    log("  点「安装并重启」（下载、校验 EdDSA 签名、替换、重启由更新器完成，重启后的新版本会写一个标记文件）");
    // The run counts as complete from here: the process is replaced by the relaunch.
    writeOutput("selftest.done", "done");
    model.install();
    std::string last;
    const int checks = static_cast<int>(std::ceil(300 * waitScale()));
    for (int check = 0; check < checks; ++check) {
        const std::string now = phaseText(model);
        if (check == 0 || now != last) {
            log("  阶段：" + now);
            last = now;
        }
        if (phaseIs(model, UpdatePhase::Kind::failed)) {
            log("✗ 安装失败");
            co_return;
        }
        co_await sleep(step);
    }
}

} // namespace quarl
