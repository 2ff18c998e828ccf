#pragma once
// A small HTTP server on the loopback address for the network tests.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A small HTTP/1.1 server on 127.0.0.1 with a free port, for the network tests. It answers by path:
//   /ok /404 /500      status with a short body
//   /hang              reads the request and never answers
//   /cookie            sets a cookie
//   /echo-cookie       answers with the Cookie header it received ("none" without one)
//   /cached            answers with a long cache lifetime and the number of requests so far
//   /to-ok /to-file    redirect to /ok, or to a file: address
//   /big               a body of 100 000 bytes
class LoopbackServer : public QObject {
public:
    LoopbackServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections_;
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    int requests() const { return requests_; }
    int connections() const { return connections_; }

private:
    void read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        ++requests_;
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const QByteArray path = requestLine.value(1);
        QByteArray cookie = "none";
        for (const QByteArray& line : lines) {
            if (line.toLower().startsWith("cookie:")) {
                cookie = line.mid(7).trimmed();
            }
        }
        if (path == "/hang") {
            return;
        }
        QByteArray status = "200 OK";
        QByteArray headers;
        QByteArray body;
        if (path == "/ok") {
            body = "hello";
        } else if (path == "/404") {
            status = "404 Not Found";
            body = "missing";
        } else if (path == "/500") {
            status = "500 Internal Server Error";
            body = "boom";
        } else if (path == "/cookie") {
            headers = "Set-Cookie: session=secret; Path=/\r\n";
            body = "set";
        } else if (path == "/echo-cookie") {
            body = cookie;
        } else if (path == "/cached") {
            headers = "Cache-Control: public, max-age=3600\r\n";
            body = QByteArray::number(requests_);
        } else if (path == "/to-ok") {
            status = "302 Found";
            headers = "Location: /ok\r\n";
        } else if (path == "/to-file") {
            status = "302 Found";
            headers = "Location: file:///etc/hostname\r\n";
        } else if (path == "/big") {
            body = QByteArray(100'000, 'x');
        } else {
            status = "404 Not Found";
        }
        socket->write("HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + body);
    }

    QTcpServer server_;
    QMap<QTcpSocket*, QByteArray> buffers_;
    int requests_ = 0;
    int connections_ = 0;
};
