// CoverImageProvider: the cover store's pictures for the views ("image://quarlcover/…").
#include "UI/Items/Shared/CoverImageProvider.h"
#include "Player/Covers/CoverControl.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QQmlEngine>
#include <QWaitCondition>
#include <QThread>
#include <QUrl>

namespace quarl {

namespace {

// Marks the place of a URL naming art by its picture key instead of an item path (which is
// absolute, or an address with a scheme: never starts with it).
constexpr char pictureMark = '@';

} // namespace

QString CoverImageProvider::source(const char* kind, const CoverArt& art, const std::string& path) {
    const qint64 key = QString::fromLatin1(kind) == QLatin1String("frosted") ? art.frosted.cacheKey()
                                                                              : art.image.cacheKey();
    const std::string where = art.pictureKey.empty() ? path : pictureMark + art.pictureKey;
    return QStringLiteral("image://%1/%2/%3/%4")
        .arg(QLatin1String(name), QLatin1String(kind), QString::number(key),
             QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(where))));
}

void CoverImageProvider::installFor(QObject* object, PlayerController* player) {
    QQmlEngine* engine = qmlEngine(object);
    if (engine && player && !engine->imageProvider(QLatin1String(name))) {
        auto* provider = new CoverImageProvider(player);
        // The engine's teardown waits for its image reader; a reader waiting for the GUI thread
        // (which is in that teardown) gives up once the engine goes.
        QObject::connect(engine, &QObject::destroyed, [stopping = provider->stopping_] { *stopping = true; });
        engine->addImageProvider(QLatin1String(name), provider);
    }
}

CoverImageProvider::CoverImageProvider(PlayerController* player)
    : QQuickImageProvider(QQuickImageProvider::Image), player_(player),
      stopping_(std::make_shared<std::atomic<bool>>(false)) {
    // Once the event loop has ended no answer comes from the GUI thread: waiting readers give up,
    // so a teardown that waits for the image reader cannot wait on a reader that waits on it.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [stopping = stopping_] { *stopping = true; });
    }
}

CoverImageProvider::~CoverImageProvider() { *stopping_ = true; }

QImage CoverImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    QImage image;
    QPointer<PlayerController> player = player_;
    if (player && QThread::currentThread() != player->thread()) {
        // The store lives on the GUI thread: the picture is found there (a shared copy, no pixel
        // work), and waited for only while the GUI thread still answers. Scaling happens here.
        struct Answer {
            QMutex lock;
            QWaitCondition done;
            bool ready = false;
            Found found;
        };
        auto answer = std::make_shared<Answer>();
        QMetaObject::invokeMethod(
            player.data(),
            [player, answer, id] {
                Found found = find(player.data(), id);
                QMutexLocker locked(&answer->lock);
                answer->found = std::move(found);
                answer->ready = true;
                answer->done.wakeAll();
            },
            Qt::QueuedConnection);
        Found found;
        {
            QMutexLocker locked(&answer->lock);
            while (!answer->ready && !*stopping_) {
                answer->done.wait(&answer->lock, QDeadlineTimer(50));
            }
            found = answer->found;
        }
        image = fit(found, requestedSize);
    } else {
        image = fit(find(player.data(), id), requestedSize);
    }
    if (size) {
        *size = image.size();
    }
    return image;
}

std::string CoverImageProvider::pathOf(const QString& id) {
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.size() < 3) {
        return {};
    }
    // The engine hands the id over partly decoded (letters outside ASCII arrive as themselves,
    // delimiters such as "%2F" stay encoded), so the rest is decoded from its UTF-8 form.
    return QUrl::fromPercentEncoding(parts.mid(2).join(QLatin1Char('/')).toUtf8()).toStdString();
}

CoverImageProvider::Found CoverImageProvider::find(PlayerController* player, const QString& id) {
    Found found;
    if (!player) {
        return found;
    }
    const QString kind = id.section(QLatin1Char('/'), 0, 0);
    const std::string where = pathOf(id);
    const CoverStore& store = player->covers()->store();
    const CoverArt* art = !where.empty() && where.front() == pictureMark ? store.madeFrom(where.substr(1))
                                                                       : store.peek(where);
    if (!art) {
        return found;
    }
    found.frosted = kind == QLatin1String("frosted");
    found.image = found.frosted && !art->frosted.isNull() ? art->frosted : art->image;
    found.thumbnail = found.frosted ? QImage() : art->thumbnail;
    return found;
}

QImage CoverImageProvider::fit(const Found& found, const QSize& requestedSize) {
    const int wanted = std::max(requestedSize.width(), requestedSize.height());
    QImage picture = !found.frosted && wanted > 0 && !found.thumbnail.isNull() && wanted <= found.thumbnail.width()
                             ? found.thumbnail
                             : found.image;
    if (wanted <= 0 || picture.isNull() || (picture.width() <= requestedSize.width() &&
                                            picture.height() <= requestedSize.height())) {
        return picture;
    }
    const QSize target = picture.size().scaled(requestedSize, Qt::KeepAspectRatioByExpanding);
    // The frosted picture is all soft: a fast scale loses nothing that shows.
    return picture.scaled(target, Qt::IgnoreAspectRatio, found.frosted ? Qt::FastTransformation : Qt::SmoothTransformation);
}

} // namespace quarl
