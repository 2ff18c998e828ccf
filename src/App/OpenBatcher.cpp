// The open batcher's launch wait and burst timer.
#include "App/OpenBatcher.h"

#include "App/LogText.h"

#include <QStringList>
#include <QtDebug>

namespace quarl {

OpenBatcher::OpenBatcher(Clock& clock, Sink sink) : clock_(clock), sink_(std::move(sink)) {}

// The one pending hand-over is cancelled, so it never reaches a destroyed batcher.
OpenBatcher::~OpenBatcher() {
    openTask_.cancel();
}

void OpenBatcher::receive(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls) {
        paths << url.path();
    }
    // The paths come from outside: escaped, so that a newline in one cannot forge a log line.
    qInfo().noquote() << QStringLiteral("QuarlPlayer open: %1")
                             .arg(escapedForLog(paths.join(QStringLiteral(" | "))));

    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            pending_.append(url);
        }
    }
    if (!didLaunch_) {
        return;
    }
    openTask_.cancel();
    openTask_ = clock_.after(batchDelay, [this] { flush(); });
}

QList<QUrl> OpenBatcher::finishLaunching() {
    didLaunch_ = true;
    QList<QUrl> waiting;
    waiting.swap(pending_);
    return waiting;
}

void OpenBatcher::flush() {
    if (pending_.isEmpty()) {
        return;
    }
    QList<QUrl> list;
    list.swap(pending_);
    if (sink_) {
        sink_(list);
    }
}

} // namespace quarl
