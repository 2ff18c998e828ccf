// The window's file drop target: refused drags, hovering, and dropped local files in order.

#include "UI/Items/Root/FileDropArea.h"

#include <QDir>
#include <QMimeData>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace quarl;

TEST(FileDropArea, DropsOfLocalFilesReachTheHandlerInOrder) {
    QQuickWindow window;
    window.resize(640, 360);
    // The content item is its parent, so it is not deleted here.
    auto* area = new FileDropArea(window.contentItem());
    area->setSize(QSizeF(640, 360));
    window.show();

    std::vector<bool> hovers;
    std::vector<QList<QUrl>> drops;
    QObject::connect(area, &FileDropArea::hoveringChanged, [&] { hovers.push_back(area->hovering()); });
    QObject::connect(area, &FileDropArea::dropped, [&](const QList<QUrl>& urls) { drops.push_back(urls); });
    // The centre of the area; the later move and drop at (325, 185) are still inside it.
    const QPointF at(320, 180);

    // A text drag is refused and never reports hover.
    QMimeData text;
    text.setText("just words");
    QDragEnterEvent textEnter(at.toPoint(), Qt::CopyAction, &text, Qt::LeftButton, {});
    // sendEvent delivers before it returns, so the event can live on the stack and its accepted
    // state can be read on the next line.
    QCoreApplication::sendEvent(&window, &textEnter);
    EXPECT_FALSE(textEnter.isAccepted());
    QDragLeaveEvent textLeave;
    QCoreApplication::sendEvent(&window, &textLeave);
    // A report of false would be allowed here. Clearing the list afterwards makes the first entry
    // checked at the end belong to the file drag.
    EXPECT_TRUE(std::find(hovers.begin(), hovers.end(), true) == hovers.end());
    hovers.clear();

    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // Only the path is built and no file is created, so the two file URLs have to pass without
    // existing on disk.
    const QUrl first = QUrl::fromLocalFile(scratch.filePath(QStringLiteral("第一首.flac")));
    const QUrl second = QUrl::fromLocalFile(scratch.filePath(QStringLiteral("b.mkv")));
    const QUrl folder = QUrl::fromLocalFile(scratch.path());
    QMimeData files;
    // The remote URL sits between local ones: four go in and three come out, and the drag is still
    // accepted as a whole.
    files.setUrls({first, QUrl("https://example.invalid/remote.mp3"), second, folder});
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &files, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move((at + QPointF(5, 5)).toPoint(), Qt::CopyAction, &files, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &move);
    QDropEvent drop(at + QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &drop);
    EXPECT_TRUE(drop.isAccepted());

    // One signal carries the whole list, not one per file.
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], (QList<QUrl>{first, second, folder})); // local files only, in order
    // No leave event follows the drop, so the drop itself has to end the hovering.
    ASSERT_GE(hovers.size(), 2u);
    EXPECT_TRUE(hovers.front());
    EXPECT_FALSE(hovers.back());
    EXPECT_FALSE(area->hovering());
}
