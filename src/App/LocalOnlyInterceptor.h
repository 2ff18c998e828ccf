#pragma once
// LocalOnlyInterceptor: the QML engine loads only the application's own resources and images.

#include <QQmlAbstractUrlInterceptor>

namespace quarl {

// Lets through local files, the compiled-in resources and the player's own image providers (the
// style kit's generated images and the cover store's pictures); every other address becomes empty,
// so no view can make the engine reach the network.
class LocalOnlyInterceptor final : public QQmlAbstractUrlInterceptor {
public:
    QUrl intercept(const QUrl& url, DataType type) override;
};

} // namespace quarl
