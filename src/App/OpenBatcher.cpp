#include "OpenBatcher.h"

#include <QStringList>
#include <QtDebug>

namespace quarl {

OpenBatcher::OpenBatcher(Clock& clock, Sink sink) : clock_(clock), sink_(std::move(sink)) {}

OpenBatcher::~OpenBatcher() {
    *alive_ = false;
    openTask_.cancel();
}

void OpenBatcher::receive(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls) {
        paths << url.path();
    }
    qInfo().noquote() << QStringLiteral("QuarlPlayer open: %1").arg(paths.join(QStringLiteral(" | ")));

    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            pending_.append(url);
        }
    }
    if (!didLaunch_) {
        return;
    }
    openTask_.cancel();
    std::weak_ptr<bool> alive = alive_;
    openTask_ = clock_.after(batchDelay, [this, alive] {
        if (alive.expired()) {
            return;
        }
        flush();
    });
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
