// The open panel for music and video as the player shows it, under openbox with real typing
// (xdotool): Qt's own labels in Chinese once the player's translations are installed, the playable
// types offered first under a short name with any file after them, a file whose type is written in
// capitals listed under the playable types, its date written the Chinese way whatever the
// process's locale, and a typed file name that opens and plays.
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"

#include "App/FilePanels.h"
#include "App/QtTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

TEST(FileDialog, TheOpenPanelSpeaksChineseOffersThePlayableTypesAndOpensATypedFile) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ASSERT_TRUE(QtTexts::install(*qApp)) << "Qt's Chinese translations (tools/deps.sh installs them)";
    MainWindowStage w(QPoint(40, 40));
    ASSERT_NE(w.window, nullptr);
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("song.FLAC"));
    {
        QFile file(song);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QStringList labels;
    QStringList filters;
    QStringList typeChoices;
    QString selectedFilter;
    QString listedName;
    QString listedDate;
    QString listedType;
    // The panel runs its own loop: the checks and the typing happen from inside it.
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = nullptr;
        if (!waitFor([&] {
                dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                return dialog && dialog->isVisible() && dialog->isActiveWindow();
            })) {
            ADD_FAILURE() << "the open panel never became the active window";
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
            return;
        }
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                labels << label->text();
            }
        }
        filters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            for (int i = 0; i < types->count(); ++i) {
                typeChoices << types->itemText(i);
            }
        }
        // The song's row in the detail list, once the folder is read: its name and date as shown.
        dialog->setDirectory(dir.path());
        if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
            ASSERT_TRUE(waitFor([&] {
                const QModelIndex root = list->rootIndex();
                for (int row = 0; list->model() && row < list->model()->rowCount(root); ++row) {
                    if (list->model()->index(row, 0, root).data().toString() == QStringLiteral("song.FLAC")) {
                        listedName = list->model()->index(row, 0, root).data().toString();
                        listedDate = list->model()->index(row, 3, root).data().toString();
                        listedType = list->model()->index(row, 2, root).data().toString();
                        return true;
                    }
                }
                return false;
            }, 10000));
        }
        if (const QByteArray shots = qgetenv("QUARL_SHOT_DIR"); !shots.isEmpty()) {
            dialog->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/open-panel.png"));
        }
        // Typed, not set: the name goes through the dialog's own field and its Return.
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), song});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    });
    FilePanels::openMedia(*w.player, false);

    EXPECT_FALSE(labels.contains(QStringLiteral("Look in:")));
    EXPECT_TRUE(labels.contains(QStringLiteral("查找范围：")) || labels.contains(QStringLiteral("查找范围:")))
        << labels.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(labels.filter(QStringLiteral("文件类型")).size() == 1) << labels.join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters, FilePanels::mediaFilters());
    EXPECT_TRUE(selectedFilter.startsWith(QStringLiteral("音乐、视频和播放列表"))) << "the playable types come first";
    EXPECT_EQ(typeChoices, (QStringList{QStringLiteral("音乐、视频和播放列表"), QStringLiteral("所有文件")}))
        << "the choices the panel shows, named without their patterns";
    for (const char* pattern : {"*.flac", "*.mp3", "*.mkv", "*.mp4", "*.m3u8"}) {
        EXPECT_TRUE(filters.front().contains(QStringLiteral(" ") + QString::fromLatin1(pattern) + QStringLiteral(" ")) ||
                    filters.front().contains(QStringLiteral("(") + QString::fromLatin1(pattern) + QStringLiteral(" ")))
            << pattern;
    }
    EXPECT_FALSE(filters.front().contains(QStringLiteral("*.FLAC"))) << "a type named twice, once per case";
    EXPECT_EQ(listedName, QStringLiteral("song.FLAC")) << "a file with a type in capitals is not listed";
    EXPECT_EQ(listedType, QStringLiteral("FLAC 文件")) << listedType.toStdString();
    const QDateTime modified = QFileInfo(song).lastModified();
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    EXPECT_EQ(listedDate, chinese.toString(modified, QLocale::ShortFormat)) << listedDate.toStdString();
    if (QLocale::system().language() != QLocale::Chinese) {
        EXPECT_NE(listedDate, QLocale::system().toString(modified, QLocale::ShortFormat)) << "the process's locale";
    }
    EXPECT_FALSE(filters.front().contains(QStringLiteral("*.srt"))) << "subtitles open from their own panel";
    EXPECT_EQ(filters.back(), QStringLiteral("所有文件 (*)"));
    ASSERT_TRUE(waitFor([&] { return w.player->queue().items().size() == 1; })) << "the typed file was not opened";
    EXPECT_EQ(w.player->queue().items().front().url.path(), song.toStdString());
}
