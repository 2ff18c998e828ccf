#pragma once
// LoopbackHttp: the tests' one HTTP server, on the loopback address, standing in for the web
// services the player talks to. No test reaches the real network.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <utility>
#include <vector>

namespace quarl::testing {

// A small HTTP/1.1 server on 127.0.0.1 with a free port. Every request is parsed once here and
// recorded (its raw target, decoded path and query, headers and the test clock's time on arrival),
// then answered by `answer`, which the test sets; the default answers 404. Connections stay open
// between requests (keep-alive), as the services' own do.
class LoopbackHttp : public QObject {
public:
    struct Request {
        QByteArray target; // path and query as sent, percent-encoding included
        QString path;      // decoded
        QUrlQuery query{};
        QMap<QByteArray, QByteArray> headers{}; // names lower-cased, values trimmed
        QByteArray method{};
        double time = 0; // the test clock's time on arrival

        QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }
        QByteArray userAgent() const { return header("user-agent"); }
    };
    struct Reply {
        Reply(int status = 200, QByteArray body = {}, bool hold = false, QByteArray headers = {})
            : status(status), body(std::move(body)), hold(hold), headers(std::move(headers)) {}

        int status;
        QByteArray body;
        bool hold;             // kept unanswered until `release` (never, when the test does not call it)
        QByteArray headers;    // more header lines, each ending in "\r\n"
        bool cutShort = false; // sends half the body, then closes the connection
    };

    explicit LoopbackHttp(std::function<double()> now = {}) : now_(std::move(now)) {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections_;
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    // "http://127.0.0.1:PORT", and an address on it.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    QString url(const QString& path) const { return base() + path; }

    const std::vector<Request>& requests() const { return requests_; }
    std::vector<QString> paths() const {
        std::vector<QString> paths;
        for (const Request& r : requests_) {
            paths.push_back(r.path);
        }
        return paths;
    }
    std::vector<QByteArray> targets() const {
        std::vector<QByteArray> targets;
        for (const Request& r : requests_) {
            targets.push_back(r.target);
        }
        return targets;
    }
    int connections() const { return connections_; }

    std::function<Reply(const Request&)> answer = [](const Request&) { return Reply{404, "missing"}; };

    int held() const { return static_cast<int>(held_.size()); }
    // Answers every held request with `reply`.
    void release(const Reply& reply) {
        for (QTcpSocket* socket : held_) {
            write(socket, reply);
        }
        held_.clear();
    }

private:
    void read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            buffer.remove(0, end + 4);
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            Request request;
            request.method = requestLine.value(0);
            request.target = requestLine.value(1);
            const QUrl url(QStringLiteral("http://x") + QString::fromLatin1(request.target));
            request.path = url.path();
            request.query = QUrlQuery(url.query(QUrl::FullyEncoded));
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0) {
                    request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
                }
            }
            request.time = now_ ? now_() : 0.0;
            requests_.push_back(request);
            const Reply reply = answer(request);
            if (reply.hold) {
                held_.push_back(socket);
            } else {
                write(socket, reply);
            }
        }
    }

    static QByteArray reason(int status) {
        switch (status) {
        case 200: return "OK";
        case 206: return "Partial Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
        }
    }

    static void write(QTcpSocket* socket, const Reply& reply) {
        socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n" +
                      reply.headers + "Content-Length: " + QByteArray::number(reply.body.size()) +
                      "\r\nConnection: keep-alive\r\n\r\n" +
                      (reply.cutShort ? reply.body.left(reply.body.size() / 2) : reply.body));
        if (reply.cutShort) {
            socket->flush();
            socket->disconnectFromHost();
        }
    }

    std::function<double()> now_;
    QTcpServer server_;
    QMap<QTcpSocket*, QByteArray> buffers_;
    std::vector<Request> requests_;
    std::vector<QTcpSocket*> held_;
    int connections_ = 0;
};

} // namespace quarl::testing
