#pragma once

// The single-instance channel: a later launch hands its files to the running player.

#include "PlayerCore/Foundation/Url.h"

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quarl {

// Keeps the player a single instance per user (or per test sandbox): the first instance listens
// on a local socket in a private folder; a later launch hands its files to it and exits.
// Only peers running as the same user are heard, and messages are size-capped.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    struct Scope {
        bool sandbox = false;
        QString sessionPath; // "sessionPath" of a sandboxed run, if any
        QString testOut;     // "testOut" of a sandboxed run, if any
    };

    // The socket path for a scope, or nothing when the scope is private to this process (a
    // sandboxed run with neither a session path nor a test output folder) or no private folder
    // can be made. A normal run uses one socket per user in $XDG_RUNTIME_DIR (else a 0700
    // folder in the temporary folder); a sandboxed run one per sandbox, keyed by its session
    // path or test output folder.
    static std::optional<QString> socketPath(const Scope& scope);

    // Hands the files to the instance listening at `socketPath`. True when that instance took
    // them (the caller then exits); false when none is running, or the one running took the
    // connection but gave no answer within `answerMs`.
    static bool forward(const QString& socketPath, const std::vector<Url>& files, int timeoutMs = 3000,
                        int answerMs = 30000);

    // Starts listening (removing a stale socket left by a crashed instance). False when another
    // instance owns the socket or it cannot be created.
    bool listen(const QString& socketPath);

    // Encodes and decodes the one message of the protocol: the files' paths. Each path read back
    // goes through `Url::fromLocalPath` with no folder; a message with one that names no file
    // (relative, holding a NUL) is refused whole.
    static QByteArray encode(const std::vector<Url>& files);
    static std::optional<std::vector<Url>> decode(const QByteArray& message);

    static constexpr qint64 maxMessageBytes = 4 * 1024 * 1024;

signals:
    // A later launch handed over these files (possibly none: it was started without files).
    void received(const std::vector<Url>& files);

private:
    void accept();

    QLocalServer server_;
};

} // namespace quarl
