#pragma once
// A scriptable HTTP server on the loopback address standing in for the cover web services.

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 with a free port. Every request is recorded (its raw
// target, decoded path and query, user agent and the test clock's time on arrival) and answered
// by `answer`, which the test sets; the default answers 404.
class CoverServer : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
    };
    struct Request {
        QByteArray target; // path and query as sent, percent-encoding included
        QString path;
        QUrlQuery query;
        QByteArray userAgent;
        double time = 0;
    };

    explicit CoverServer(std::function<double()> now) : now_(std::move(now)) {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    const std::vector<Request>& requests() const { return requests_; }
    std::vector<QString> paths() const {
        std::vector<QString> paths;
        for (const Request& r : requests_) {
            paths.push_back(r.path);
        }
        return paths;
    }

    std::function<Reply(const Request&)> answer = [](const Request&) { return Reply{404, "missing"}; };

private:
    void read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        for (int end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            buffer.remove(0, end + 4);
            Request request;
            request.target = lines.value(0).trimmed().split(' ').value(1);
            const QUrl url(QString::fromLatin1("http://x") + QString::fromLatin1(request.target));
            request.path = url.path();
            request.query = QUrlQuery(url.query(QUrl::FullyEncoded));
            request.time = now_();
            for (const QByteArray& line : lines) {
                if (line.toLower().startsWith("user-agent:")) {
                    request.userAgent = line.mid(11).trimmed();
                }
            }
            requests_.push_back(request);
            const Reply reply = answer(request);
            socket->write("HTTP/1.1 " + QByteArray::number(reply.status) +
                          " X\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                          "\r\nConnection: keep-alive\r\n\r\n" + reply.body);
        }
    }

    std::function<double()> now_;
    QTcpServer server_;
    QMap<QTcpSocket*, QByteArray> buffers_;
    std::vector<Request> requests_;
};
