// The media and subtitle open panels (QFileDialog) and their self-test answers.
#include "App/FilePanels.h"

#include "Player/PlayerController.h"
#include "System/TestHooks/TestHooks.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

namespace quarl {

void FilePanels::openMedia(PlayerController& player, bool folders) {
    QPointer<PlayerController> weak(&player);
    if (TestHooks::active()) {
        if (auto answer = TestHooks::openPanel(folders)) {
            if (!answer->empty()) {
                weak->open(*answer, true);
            }
            return;
        }
    }
    QFileDialog dialog(nullptr, QString(), QDir::homePath());
    dialog.setFileMode(folders ? QFileDialog::Directory : QFileDialog::ExistingFiles);
    if (folders) {
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    }
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("播放"));
    dialog.setWindowTitle(folders ? QStringLiteral("选择一个或多个文件夹，里面的音乐和视频会全部加入播放列表")
                                  : QStringLiteral("选择音乐或视频文件"));
    if (dialog.exec() == QDialog::Accepted && weak) {
        weak->openUrls(dialog.selectedUrls(), true);
    }
}

void FilePanels::openSubtitle(PlayerController& player) {
    QPointer<PlayerController> weak(&player);
    if (TestHooks::active()) {
        if (auto file = TestHooks::subtitleFile()) {
            weak->loadSubtitleFile(*file, true);
        }
        return;
    }
    QFileDialog dialog(nullptr, QString(), QDir::homePath());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("加载字幕"));
    if (dialog.exec() == QDialog::Accepted && weak && !dialog.selectedUrls().isEmpty()) {
        QUrl url = dialog.selectedUrls().first();
        if (url.isLocalFile()) {
            weak->loadSubtitleFile(Url::fromFilePath(url.toLocalFile().toStdString()), false);
        }
    }
}

} // namespace quarl
