// The media, subtitle, playlist and save panels (QFileDialog), the text prompt (QInputDialog),
// and their self-test answers.
#include "App/FilePanels.h"

#include "Player/PlayerController.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Queue/QueueControl.h"
#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Media/MediaFormats.h"
#include "System/TestHooks/TestHooks.h"
#include "UI/Items/Shared/FileDialogLocale.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

namespace quarl {

namespace {

// "名称 (*.m3u8 *.mp3 …)": each type once, in lower case; the player's dialogs match file names
// whatever their case and show only the name.
QString nameFilter(const QString& title, const std::vector<std::string>& extensions) {
    QStringList patterns;
    for (const std::string& ext : extensions) {
        // Lower-casing comes before the duplicate check, so "MP3" and "mp3" give a single "*.mp3".
        const QString pattern = QStringLiteral("*.") + QString::fromStdString(ext).toLower();
        if (!patterns.contains(pattern)) {
            patterns << pattern;
        }
    }
    // Both values go in with one arg call, so a "%2" inside the title would not be replaced in
    // turn.
    return QStringLiteral("%1 (%2)").arg(title, patterns.join(QLatin1Char(' ')));
}

QString playlistFilter(const std::vector<std::string>& extensions) {
    return nameFilter(QStringLiteral("播放列表"), extensions);
}

} // namespace

QStringList FilePanels::mediaFilters() {
    std::vector<std::string> playable;
    for (const auto* set : {&MediaFormats::audio(), &MediaFormats::video(), &MediaFormats::playlists()}) {
        playable.insert(playable.end(), set->begin(), set->end());
    }
    // The three sets were appended one after another; sorting merges them into one alphabetical
    // list, and nameFilter then drops a type that occurs in two of them.
    std::sort(playable.begin(), playable.end());
    return {nameFilter(QStringLiteral("音乐、视频和播放列表"), playable), QStringLiteral("所有文件 (*)")};
}

// Blocks in a modal dialog unless the self-test answers. Nothing means the user cancelled;
// otherwise the list holds what localFiles makes of the selection, so callers should keep the two
// results apart.
std::optional<std::vector<Url>> FilePanels::chooseFiles(const OpenRequest& request) {
    // The self-test answers media panels (an empty answer counts as cancelled by the caller).
    if (TestHooks::active() && request.extensions.empty()) {
        // Without an answer from the hook the real dialog opens, even in the self-test. A request
        // that names extensions does not ask the hook.
        if (auto answer = TestHooks::openPanel(request.folders)) {
            return answer;
        }
    }
    QFileDialog dialog(nullptr, QString::fromStdString(request.message), QDir::homePath());
    FileDialogLocale::apply(dialog);
    // The order of the tests matters: folders wins over multiple, which counts only when files are
    // asked for.
    dialog.setFileMode(request.folders    ? QFileDialog::Directory
                       : request.multiple ? QFileDialog::ExistingFiles
                                          : QFileDialog::ExistingFile);
    if (request.folders) {
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    }
    // Named extensions are shown under the playlist label. A folder request without them gets no
    // name filter, as there are no files to choose.
    if (!request.extensions.empty()) {
        dialog.setNameFilter(playlistFilter(request.extensions));
    } else if (!request.folders) {
        dialog.setNameFilters(mediaFilters());
    }
    dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(request.button));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return QueueControl::localFiles(dialog.selectedUrls());
}

// Returns the first local file of the accepted selection, or nothing when the user cancels or
// localFiles leaves the list empty.
std::optional<Url> FilePanels::chooseSaveFile(const SaveRequest& request) {
    QFileDialog dialog(nullptr, QString::fromStdString(request.message), QDir::homePath());
    FileDialogLocale::apply(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt adds this suffix only to a name typed without one: with "m3u8", "mix" becomes "mix.m3u8"
    // while "mix.txt" stays as it is.
    dialog.setDefaultSuffix(QString::fromStdString(request.extension));
    dialog.setNameFilter(playlistFilter({request.extension}));
    dialog.selectFile(QString::fromStdString(request.proposedName));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    std::vector<Url> files = QueueControl::localFiles(dialog.selectedUrls());
    return files.empty() ? std::nullopt : std::optional<Url>(files.front());
}

std::optional<std::string> FilePanels::text(const std::string& key, const std::string& title,
                                            const std::string& message, const std::string& placeholder) {
    if (TestHooks::active()) {
        // The self-test does not reach the dialog: the hook's result for this key is final, even
        // when it holds nothing.
        return TestHooks::answer(key);
    }
    QInputDialog dialog;
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setLabelText(QString::fromStdString(message));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setOkButtonText(QStringLiteral("好"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    dialog.resize(360, dialog.height());
    // QInputDialog has no placeholder setter, so its line edit is looked up among the children; if
    // none is found, the prompt runs without the hint.
    if (QLineEdit* field = dialog.findChild<QLineEdit*>()) {
        field->setPlaceholderText(QString::fromStdString(placeholder));
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // Before "::" only namespaces and types are looked up, so "text" here is the namespace, not
    // this method. An answer that trims to nothing counts as cancelled.
    std::string answer = text::trimWhitespace(dialog.textValue().toStdString());
    return answer.empty() ? std::nullopt : std::optional<std::string>(answer);
}

void FilePanels::openMedia(PlayerController& player, bool folders) {
    // exec() below runs a nested event loop in which the controller can be destroyed; the QPointer
    // then turns null, where a plain reference would dangle.
    QPointer<PlayerController> weak(&player);
    if (TestHooks::active()) {
        if (auto answer = TestHooks::openPanel(folders)) {
            // An empty answer acts as a cancelled panel: nothing is opened, and the return below
            // still keeps the dialog from showing.
            if (!answer->empty()) {
                weak->queueing()->openListed(*answer, true);
            }
            return;
        }
    }
    QFileDialog dialog(nullptr, QString(), QDir::homePath());
    FileDialogLocale::apply(dialog);
    dialog.setFileMode(folders ? QFileDialog::Directory : QFileDialog::ExistingFiles);
    if (folders) {
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        dialog.setNameFilters(mediaFilters());
    }
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("播放"));
    dialog.setWindowTitle(folders ? QStringLiteral("选择一个或多个文件夹，里面的音乐和视频会全部加入播放列表")
                                  : QStringLiteral("选择音乐或视频文件"));
    // The pointer is tested after exec() returns, since a check made earlier would say nothing
    // about what happened while the dialog was open.
    if (dialog.exec() == QDialog::Accepted && weak) {
        weak->queueing()->openUrls(dialog.selectedUrls(), true);
    }
}

void FilePanels::openSubtitle(PlayerController& player) {
    QPointer<PlayerController> weak(&player);
    if (TestHooks::active()) {
        if (auto file = TestHooks::subtitleFile()) {
            weak->queueing()->loadSubtitleFile(*file, true);
        }
        // Returns with or without a file, so the self-test does not wait on a dialog here.
        return;
    }
    QFileDialog dialog(nullptr, QString(), QDir::homePath());
    FileDialogLocale::apply(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("加载字幕"));
    if (dialog.exec() == QDialog::Accepted && weak) {
        const std::vector<Url> files = QueueControl::localFiles(dialog.selectedUrls());
        // An accepted dialog can still leave no local file, and front() on an empty vector is
        // undefined.
        if (!files.empty()) {
            weak->queueing()->loadSubtitleFile(files.front(), false);
        }
    }
}

} // namespace quarl
