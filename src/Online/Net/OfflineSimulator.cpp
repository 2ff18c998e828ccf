// The reply that fails every request while the offline simulation is on.
#include "Online/Net/OfflineSimulator.h"

namespace quarl {

OfflineSimulator::OfflineSimulator(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
                                   QObject* parent)
    : QNetworkReply(parent) {
    setRequest(request);
    setOperation(operation);
    setUrl(request.url());
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The error Qt gives when no network can be used at all; its text may reach a panel.
            setError(NetworkSessionFailedError, QStringLiteral("网络不可用（离线）"));
            setFinished(true);
            emit errorOccurred(NetworkSessionFailedError);
            emit finished();
        },
        Qt::QueuedConnection);
}

qint64 OfflineSimulator::readData(char* data, qint64 maxSize) {
    Q_UNUSED(data);
    Q_UNUSED(maxSize);
    return -1;
}

} // namespace quarl
