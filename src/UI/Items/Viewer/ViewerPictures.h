#pragma once
// ViewerPictures: the cover viewer's pictures for its images ("image://quarlviewer/<number>").

#include <QImage>
#include <QQuickImageProvider>
#include <QString>

#include <map>
#include <mutex>

namespace quarl {

// The pictures the viewer shows (cover, fading cover, backdrops), each under a number of its own
// that changes with the picture. The image provider reads them on its loader thread.
class ViewerPictures {
public:
    static constexpr const char* name = "quarlviewer";

    static ViewerPictures& shared();

    // Keeps `image` and returns its URL; an empty image gives an empty URL.
    QString put(const QImage& image);
    // Forgets the picture of a URL (nothing for an empty or unknown one).
    void drop(const QString& url);
    QImage find(const QString& id) const;
    int count() const;

    // Installs the provider in the engine of `object`, once per engine.
    static void installFor(QObject* object);

private:
    mutable std::mutex mutex_;
    std::map<qint64, QImage> images_;
    qint64 next_ = 1;
};

class ViewerPictureProvider : public QQuickImageProvider {
public:
    ViewerPictureProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace quarl
