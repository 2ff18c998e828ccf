// ViewerPictures: the cover viewer's pictures and their image provider.
#include "UI/Items/Viewer/ViewerPictures.h"

#include <QQmlEngine>

namespace quarl {

// Keeps images in memory under rising numbers and serves them to QML as image URLs. put stores an
// image and returns a URL ending in its number, requestImage takes that number from the id and
// looks it up with find, and drop ends the entry. They all meet in one process-wide store, whose
// mutex guards the map and the counter.
ViewerPictures& ViewerPictures::shared() {
    static ViewerPictures pictures;
    return pictures;
}

QString ViewerPictures::put(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    std::lock_guard lock(mutex_);
    const qint64 number = next_++;
    images_[number] = image;
    return QStringLiteral("image://%1/%2").arg(QLatin1String(name)).arg(number);
}

void ViewerPictures::drop(const QString& url) {
    if (url.isEmpty()) {
        return;
    }
    bool ok = false;
    const qint64 number = url.section(QLatin1Char('/'), -1).toLongLong(&ok);
    if (ok) {
        std::lock_guard lock(mutex_);
        images_.erase(number);
    }
}

QImage ViewerPictures::find(const QString& id) const {
    bool ok = false;
    const qint64 number = id.section(QLatin1Char('/'), -1).toLongLong(&ok);
    std::lock_guard lock(mutex_);
    const auto it = ok ? images_.find(number) : images_.end();
    // The copy is made under the lock, so a later drop cannot take the pixels from the caller.
    return it == images_.end() ? QImage() : it->second;
}

int ViewerPictures::count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(images_.size());
}

void ViewerPictures::installFor(QObject* object) {
    QQmlEngine* engine = qmlEngine(object);
    if (engine && !engine->imageProvider(QLatin1String(name))) {
        // The engine takes ownership of the provider.
        engine->addImageProvider(QLatin1String(name), new ViewerPictureProvider);
    }
}

QImage ViewerPictureProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    QImage image = ViewerPictures::shared().find(id);
    // Only shrinks: a 400x300 picture asked for at 200x200 becomes 200x150.
    if (!image.isNull() && requestedSize.isValid() && requestedSize.width() > 0 && requestedSize.height() > 0 &&
        (requestedSize.width() < image.width() || requestedSize.height() < image.height())) {
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (size) {
        *size = image.size();
    }
    return image;
}

} // namespace quarl
