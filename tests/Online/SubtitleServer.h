#pragma once
// A scriptable HTTP server on the loopback address standing in for the subtitle service.

#include "Online/Services/SubtitleService.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

#include <filesystem>
#include <functional>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 with a free port. Every request is recorded with its raw
// target and headers (names lower-cased) and answered by `answer`, which the test sets; the
// default answers 404.
class SubtitleServer : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        bool hold = false; // kept unanswered until `release`
    };
    struct Request {
        QByteArray target; // path and query as sent, percent-encoding included
        QMap<QByteArray, QByteArray> headers;
    };

    SubtitleServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(server_.serverPort()); }
    const std::vector<Request>& requests() const { return requests_; }
    std::vector<QByteArray> targets() const {
        std::vector<QByteArray> targets;
        for (const Request& r : requests_) {
            targets.push_back(r.target);
        }
        return targets;
    }

    // The subtitle service's settings aimed at this server: searches under "/search", downloads
    // from it (loopback allowed), saved into `folder`, which is made when first asked for.
    quarl::SubtitleService::Settings serviceSettings(const std::filesystem::path& folder) const {
        quarl::SubtitleService::Settings settings;
        settings.searchBase = base().toStdString() + "/search";
        settings.userAgent = "Varel/1 (KELMO local music player for Linux)";
        settings.folder = [folder] {
            std::filesystem::create_directories(folder);
            return folder;
        };
        settings.allowLoopbackDownloads = true;
        return settings;
    }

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
        for (int end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            buffer.remove(0, end + 4);
            Request request;
            request.target = lines.value(0).trimmed().split(' ').value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0) {
                    request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
                }
            }
            requests_.push_back(request);
            const Reply reply = answer(request);
            if (reply.hold) {
                held_.push_back(socket);
            } else {
                write(socket, reply);
            }
        }
    }

    static void write(QTcpSocket* socket, const Reply& reply) {
        socket->write("HTTP/1.1 " + QByteArray::number(reply.status) +
                      " X\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                      "\r\nConnection: keep-alive\r\n\r\n" + reply.body);
    }

    QTcpServer server_;
    QMap<QTcpSocket*, QByteArray> buffers_;
    std::vector<Request> requests_;
    std::vector<QTcpSocket*> held_;
};
