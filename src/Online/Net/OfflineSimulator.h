#pragma once
// The reply of the offline simulation.

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace quarl {

// The answer of the session to every request while the offline simulation is on: it fails at once,
// as a request does when the machine has no network, without touching the network.
class OfflineSimulator : public QNetworkReply {
    Q_OBJECT
public:
    OfflineSimulator(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
                     QObject* parent = nullptr);

    void abort() override {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
};

} // namespace quarl
