// Screenshots of the playing video: the engine's frame first, the video layer's off-screen
// render as the fallback, written as PNG into the screenshot folder.
#include "Player/Window/WindowControl.h"

#include "Engine/PlaybackEngine.h"
#include "Player/Queue/QueueModel.h"
#include "Player/Transport/TransportControl.h"

#include "PlayerCore/Foundation/Numbers.h"
#include "System/TestHooks/TestHooks.h"

#include <QDateTime>
#include <QFile>
#include <QStandardPaths>

#include <cmath>

namespace quarl {

std::filesystem::path WindowControl::screenshotDirectory() const {
    if (screenshotDirSetting_) {
        if (std::optional<std::string> dir = screenshotDirSetting_(); dir && !dir->empty()) {
            return std::filesystem::path(*dir);
        }
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return std::filesystem::path(pictures.toStdString()) / "丹霓截图";
}

std::optional<QImage> WindowControl::offscreenShot(bool includeSubtitles) {
    if (!snapshotVideo_) {
        return std::nullopt;
    }
    auto pixels = [this](const char* name) {
        const double value = engine_ ? engine_->getDouble(name).value_or(0.0) : 0.0;
        return std::isfinite(value) ? static_cast<int>(std::clamp(value, 0.0, 32768.0)) : 0;
    };
    const int width = pixels(mpv::property::dwidth);
    const int height = pixels(mpv::property::dheight);
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    // Subtitles count as shown unless the engine says "no".
    const std::optional<std::string> visibility =
        engine_ ? engine_->getString(mpv::property::subVisibility) : std::nullopt;
    const bool hide = !includeSubtitles && visibility.value_or("yes") != "no";
    if (hide && engine_) {
        engine_->setString(mpv::property::subVisibility, "no");
    }
    std::optional<QImage> image = snapshotVideo_(width, height);
    if (hide && engine_) {
        engine_->setString(mpv::property::subVisibility, "yes");
    }
    return image;
}

std::optional<Url> WindowControl::screenshot(bool includeSubtitles) {
    if (!queue_.currentIsVideo() || !transport_.hasMedia()) {
        hud_.show("camera", "截图只对视频有效");
        return std::nullopt;
    }
    const std::filesystem::path folder = screenshotDirectory();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec); // a failure shows when the file is written
    const char* flags = includeSubtitles ? mpv::screenshotFlag::subtitles : mpv::screenshotFlag::video;
    std::optional<QImage> image = engine_ ? engine_->screenshotRaw(flags) : std::nullopt;
    if (!image || image->isNull()) {
        image = offscreenShot(includeSubtitles);
    }
    auto failed = [this] {
        hud_.show("exclamationmark.triangle", "截图失败");
        TestHooks::log("screenshot FAILED");
        return std::nullopt;
    };
    if (!image || image->isNull()) {
        return failed();
    }
    // The name has the local time to the second; a second shot within the same second gets a
    // number instead of replacing the first. The name is claimed with an exclusive create.
    const std::string stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")).toStdString();
    std::filesystem::path path;
    QFile file;
    bool claimed = false;
    for (int n = 1; n <= 1000 && !claimed; ++n) {
        const std::string name =
            "丹霓截图 " + stamp + (n == 1 ? std::string() : " (" + numtext::integer(n) + ")") + ".png";
        path = folder / name;
        file.setFileName(QString::fromStdString(path.string()));
        claimed = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (!claimed && !file.exists()) {
            break; // not a taken name: the folder cannot be written
        }
    }
    if (!claimed) {
        return failed();
    }
    if (!image->save(&file, "PNG") || !file.flush()) {
        file.close();
        file.remove();
        hud_.show("exclamationmark.triangle", "截图保存失败");
        return std::nullopt;
    }
    file.close();
    hud_.show("camera.fill", "已截图：" + folder.filename().string());
    TestHooks::log("screenshot " + path.string() + " " + numtext::integer(image->width()) + "x" +
                   numtext::integer(image->height()));
    return Url::fromFilePath(path.string());
}

} // namespace quarl
