// CoverImageProvider: the cover store's pictures for the views ("image://quarlcover/…").
#include "UI/Items/CoverImageProvider.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QQmlEngine>
#include <QWaitCondition>
#include <QThread>
#include <QUrl>

namespace quarl {

// Builds image URLs from a picture's cache key and its item's path, and answers them by looking
// the path up in the cover store. A reader on another thread than the player's queues lookUp there
// and waits for the answer or for the stop flag. That flag is shared with the quit handler, so
// neither side depends on the other's lifetime.
QString CoverImageProvider::source(const char* kind, const CoverArt& art, const std::string& path) {
    const qint64 key = QString::fromLatin1(kind) == QLatin1String("frosted") ? art.frosted.cacheKey()
                                                                              : art.image.cacheKey();
    // The four-argument arg fills its places in one pass, so the %20 of an encoded path is not
    // taken for a place marker.
    return QStringLiteral("image://%1/%2/%3/%4")
        .arg(QLatin1String(name), QLatin1String(kind), QString::number(key),
             QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(path))));
}

void CoverImageProvider::installFor(QObject* object, PlayerController* player) {
    QQmlEngine* engine = qmlEngine(object);
    // The engine owns the provider it is given.
    if (engine && player && !engine->imageProvider(QLatin1String(name))) {
        engine->addImageProvider(QLatin1String(name), new CoverImageProvider(player));
    }
}

CoverImageProvider::CoverImageProvider(PlayerController* player)
    : QQuickImageProvider(QQuickImageProvider::Image), player_(player),
      stopping_(std::make_shared<std::atomic<bool>>(false)) {
    // Once the event loop has ended no answer comes from the GUI thread: waiting readers give up,
    // so the engine's teardown, which waits for its image reader, cannot wait on a reader that
    // waits on it.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // Captures the flag and not `this`, as the provider may be gone by then.
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [stopping = stopping_] { *stopping = true; });
    }
}

CoverImageProvider::~CoverImageProvider() { *stopping_ = true; }

QImage CoverImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    QImage image;
    QPointer<PlayerController> player = player_;
    // On the player's own thread a wait would block the loop that has to answer, so the lookup is
    // direct there.
    if (player && QThread::currentThread() != player->thread()) {
        // The store lives on the GUI thread: ask there, and wait for the answer only while the
        // GUI thread still answers.
        struct Answer {
            QMutex lock;
            QWaitCondition done;
            bool ready = false;
            QImage image;
        };
        // Shared, because a reader that gives up returns before the queued call writes its answer.
        auto answer = std::make_shared<Answer>();
        QMetaObject::invokeMethod(
            player.data(),
            [player, answer, id, requestedSize] {
                // Looked up and scaled before locking, so the lock is held just for the handover.
                QImage found = lookUp(player.data(), id, requestedSize);
                QMutexLocker locked(&answer->lock);
                answer->image = std::move(found);
                answer->ready = true;
                answer->done.wakeAll();
            },
            Qt::QueuedConnection);
        QMutexLocker locked(&answer->lock);
        while (!answer->ready && !*stopping_) {
            // The stop flag wakes nobody, so the wait ends every 50 ms to check it again.
            answer->done.wait(&answer->lock, QDeadlineTimer(50));
        }
        image = answer->image;
    } else {
        image = lookUp(player.data(), id, requestedSize);
    }
    if (size) {
        *size = image.size();
    }
    return image;
}

QImage CoverImageProvider::lookUp(PlayerController* player, const QString& id, const QSize& requestedSize) {
    if (!player) {
        return {};
    }
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.size() < 3) {
        return {};
    }
    const QString kind = parts[0];
    // The key in parts[1] is not needed here. Joining the rest restores a path that holds slashes:
    // "image/7/a/b" gives "a/b".
    const std::string path = QUrl::fromPercentEncoding(parts.mid(2).join(QLatin1Char('/')).toLatin1()).toStdString();
    const CoverArt* art = player->covers().store.peek(path);
    if (!art) {
        return {};
    }
    const bool frosted = kind == QLatin1String("frosted");
    const int wanted = std::max(requestedSize.width(), requestedSize.height());
    // The thumbnail serves when the longer requested side fits its width: one 128 wide answers 100
    // × 120 but not 100 × 200.
    QImage picture = frosted ? art->frosted : (wanted > 0 && wanted <= art->thumbnail.width() && !art->thumbnail.isNull()
                                                   ? art->thumbnail
                                                   : art->image);
    if (picture.isNull()) {
        picture = art->image;
    }
    if (wanted <= 0 || picture.isNull() || (picture.width() <= requestedSize.width() &&
                                            picture.height() <= requestedSize.height())) {
        return picture;
    }
    // Expanding covers the whole request: 1000 × 500 asked for at 200 × 200 becomes 400 × 200.
    const QSize target = picture.size().scaled(requestedSize, Qt::KeepAspectRatioByExpanding);
    // The frosted picture is all soft: a fast scale loses nothing that shows.
    return picture.scaled(target, Qt::IgnoreAspectRatio, frosted ? Qt::FastTransformation : Qt::SmoothTransformation);
}

} // namespace quarl
