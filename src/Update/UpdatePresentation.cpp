// The update window's texts and buttons by phase.
#include "Update/UpdatePresentation.h"

namespace quarl {

// Turns a phase into all that the update window shows: texts, progress and buttons. The result
// starts with every flag off and no fraction, and each case switches on just what it needs, so
// nothing carries over from the phase before. Only the phase is read, so equal phases give equal
// results.
UpdatePresentation UpdatePresentation::of(const UpdatePhase& phase) {
    using K = UpdatePhase::Kind;
    UpdatePresentation shown;
    switch (phase.kind) {
    case K::idle:
        shown.title = QStringLiteral("检查更新");
        shown.detail = QStringLiteral("点「检查更新」看看有没有新版本。");
        shown.check = true;
        break;
    case K::notConfigured:
        // A build without a feed has nothing to check: no button that would do nothing.
        shown.title = QStringLiteral("还没有设置更新源");
        shown.detail = QStringLiteral("这个版本没有带更新源，没法在这里检查更新。请到你取得丹霓的地方看看有没有新版本。");
        break;
    case K::checking:
        shown.title = QStringLiteral("正在检查更新…");
        // The fraction stays empty, which the model reports as an indeterminate bar.
        shown.progress = true;
        shown.progressLabel = QStringLiteral("正在连接更新源…");
        shown.cancel = true;
        break;
    case K::upToDate:
        shown.title = QStringLiteral("已经是最新版本");
        shown.detail = QStringLiteral("你用的就是最新版本。");
        shown.check = true;
        break;
    case K::found:
        // An empty version means the update is already downloaded and waits for the answer to
        // install; the user driver reports it as found with size 0, so the size text below drops
        // out as well.
        shown.title = phase.version.isEmpty() ? QStringLiteral("更新已准备好") : QStringLiteral("有新版本 ") + phase.version;
        // 5242880 bytes read "5.0 MB". Size 0 also stands for a length the feed did not give.
        if (phase.size > 0) {
            // One decimal with a point, whatever the locale.
            shown.detail = QStringLiteral("更新包 %1 MB，签名校验通过后才会安装。")
                               .arg(QString::number(static_cast<double>(phase.size) / 1048576.0, 'f', 1));
        } else {
            shown.detail = QStringLiteral("签名校验通过后才会安装。");
        }
        shown.later = true;
        shown.install = true;
        break;
    case K::downloading:
        shown.title = QStringLiteral("正在下载更新");
        shown.progress = true;
        // Passed on as it is: none keeps the bar indeterminate until a length is known.
        shown.fraction = phase.fraction;
        shown.progressLabel = QStringLiteral("正在下载更新包…");
        shown.cancel = true;
        break;
    case K::extracting:
        shown.title = QStringLiteral("正在下载更新");
        shown.progress = true;
        // A missing fraction becomes 0, so unlike the download this bar is never indeterminate.
        shown.fraction = phase.fraction.value_or(0);
        shown.progressLabel = QStringLiteral("正在校验签名并解压…");
        shown.cancel = true;
        break;
    case K::installing:
        shown.title = QStringLiteral("正在安装");
        // The one progress phase without a cancel button: the updater goes on to the switch
        // without waiting for another answer.
        shown.progress = true;
        shown.progressLabel = QStringLiteral("正在安装，马上重启…");
        break;
    case K::failed:
        // Chosen by the failure's kind, not by the words of its text.
        shown.title = phase.failureKind == UpdateFailureKind::rejectedPackage ? QStringLiteral("更新包没通过校验")
                                                                              : QStringLiteral("这次没能检查更新");
        shown.detail = phase.failureText;
        // A failed cycle is already closed, so a fresh check can be offered.
        shown.check = true;
        break;
    }
    return shown;
}

} // namespace quarl
