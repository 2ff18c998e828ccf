#pragma once
// The network gate's one session.

#include <QNetworkAccessManager>

namespace quarl {

// The network gate's one session: no cache, no cookies (none stored, none sent), and, while the
// offline simulation is on, every request answered by the OfflineSimulator.
class NetSession : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit NetSession(bool simulateOffline, QObject* parent = nullptr);

    bool simulateOffline() const { return simulateOffline_; }

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    const bool simulateOffline_;
};

} // namespace quarl
