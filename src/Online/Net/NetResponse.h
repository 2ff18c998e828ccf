#pragma once
// An answer that arrived through the network gate.

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QUrl>

#include <optional>

namespace quarl {

// An answer that arrived: whatever its HTTP status, with its body.
struct NetResponse {
    QByteArray body;
    int statusCode = 0; // 0 when the answer is not an HTTP answer
    QUrl url;           // where it came from, after redirects
    QList<QNetworkReply::RawHeaderPair> headers;

    QByteArray header(const QByteArray& name) const {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) {
                return value;
            }
        }
        return {};
    }
};

} // namespace quarl
