// The single-instance channel's socket, its peer check and its size-capped messages.
#include "App/InstanceChannel.h"

#include "System/Desktop/UserPrivateFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace quarl {

namespace {

bool peerIsSameUser(const QLocalSocket& socket) {
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    int fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
        return false;
    }
    return cred.uid == getuid();
}

} // namespace

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent) {
    connect(&server_, &QLocalServer::newConnection, this, &InstanceChannel::accept);
}

InstanceChannel::~InstanceChannel() {
    server_.close();
}

std::optional<QString> InstanceChannel::socketPath(const Scope& scope) {
    QString name = QStringLiteral("instance.sock");
    if (scope.sandbox) {
        QString key = !scope.sessionPath.isEmpty() ? QFileInfo(scope.sessionPath).absoluteFilePath()
                      : !scope.testOut.isEmpty()   ? QFileInfo(scope.testOut).absoluteFilePath()
                                                   : QString();
        if (key.isEmpty()) {
            return std::nullopt;
        }
        QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
        name = QStringLiteral("sandbox-%1.sock").arg(QString::fromLatin1(hash));
    }
    auto folder = userPrivateFolder();
    if (!folder) {
        return std::nullopt;
    }
    return *folder + QLatin1Char('/') + name;
}

QByteArray InstanceChannel::encode(const std::vector<Url>& files) {
    QJsonArray paths;
    for (const Url& file : files) {
        paths.append(QString::fromStdString(file.path()));
    }
    QJsonObject object;
    object.insert(QStringLiteral("open"), paths);
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<std::vector<Url>> InstanceChannel::decode(const QByteArray& message) {
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(message.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        return std::nullopt;
    }
    QJsonValue open = doc.object().value(QStringLiteral("open"));
    if (!open.isArray()) {
        return std::nullopt;
    }
    std::vector<Url> files;
    for (const QJsonValue& value : open.toArray()) {
        // Only absolute local paths; anything else in the message is refused.
        if (!value.isString()) {
            return std::nullopt;
        }
        std::optional<Url> file = Url::fromLocalPath(value.toString().toStdString());
        if (!file) {
            return std::nullopt;
        }
        files.push_back(std::move(*file));
    }
    return files;
}

bool InstanceChannel::forward(const QString& socketPath, const std::vector<Url>& files, int timeoutMs, int answerMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    if (!peerIsSameUser(socket)) {
        return false;
    }
    socket.write(encode(files));
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    // The running instance answers once its event loop has taken the files. It is alive (it took
    // the connection), so a busy one is waited for: giving up early would start a second player.
    QDeadlineTimer answer(answerMs);
    while (!socket.canReadLine()) {
        if (socket.state() != QLocalSocket::ConnectedState || answer.hasExpired() ||
            !socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, answer.remainingTime())))) {
            return false;
        }
    }
    return socket.readLine().trimmed() == "ok";
}

bool InstanceChannel::listen(const QString& socketPath) {
    // Bound in place (no socket options), so a second bind on a live socket fails instead of
    // replacing it; the folder is private to the user already.
    if (server_.listen(socketPath)) {
        return true;
    }
    if (server_.serverError() != QAbstractSocket::AddressInUseError) {
        return false;
    }
    // A socket file is there: a live instance answers it, a stale one (after a crash) does not.
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    if (probe.waitForConnected(500)) {
        return false;
    }
    QLocalServer::removeServer(socketPath);
    return server_.listen(socketPath);
}

void InstanceChannel::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!peerIsSameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QPointer<QLocalSocket> guard(socket);
        auto buffer = std::make_shared<QByteArray>();
        // A peer that never finishes its message is dropped.
        QTimer::singleShot(5000, socket, [guard] {
            if (guard) {
                guard->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, guard, buffer] {
            if (!guard) {
                return;
            }
            buffer->append(guard->readAll());
            if (buffer->size() > maxMessageBytes) {
                guard->abort();
                return;
            }
            int end = buffer->indexOf('\n');
            if (end < 0) {
                return;
            }
            auto files = decode(buffer->left(end));
            if (!files) {
                guard->abort();
                return;
            }
            guard->write("ok\n");
            guard->flush();
            guard->disconnectFromServer();
            emit received(*files);
        });
    }
}

} // namespace quarl
