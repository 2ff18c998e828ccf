// LocalOnlyInterceptor: the QML engine loads only the application's own resources and images.
#include "App/LocalOnlyInterceptor.h"

#include "UI/Items/Kit/KitImageProvider.h"
#include "UI/Items/Shared/CoverImageProvider.h"
#include "UI/Items/Viewer/ViewerPictures.h"

namespace quarl {

QUrl LocalOnlyInterceptor::intercept(const QUrl& url, DataType) {
    const QString scheme = url.scheme();
    // A relative URL has no scheme and passes unchanged, as do compiled-in resources and local
    // files.
    if (scheme.isEmpty() || scheme == QLatin1String("qrc") || scheme == QLatin1String("file")) {
        return url;
    }
    if (scheme == QLatin1String("image") && (url.host() == QLatin1String(KitImageProvider::name) ||
                                             url.host() == QLatin1String(CoverImageProvider::name) ||
                                             url.host() == QLatin1String(ViewerPictures::name))) {
        return url;
    }
    // Unlisted image providers end here too, so a new one needs its own test above.
    return QUrl();
}

} // namespace quarl
