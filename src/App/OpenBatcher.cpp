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

void OpenBatcher::receive(const std::vector<Url>& files) {
    QStringList paths;
    for (const Url& file : files) {
        paths << QString::fromStdString(file.path());
    }
    // The paths come from outside: escaped, so that a newline in one cannot forge a log line.
    qInfo().noquote() << QStringLiteral("QuarlPlayer open: %1")
                             .arg(escapedForLog(paths.join(QStringLiteral(" | "))));

    pending_.insert(pending_.end(), files.begin(), files.end());
    if (!didLaunch_) {
        return;
    }
    openTask_.cancel();
    openTask_ = clock_.after(batchDelay, [this] { flush(); });
}

std::vector<Url> OpenBatcher::finishLaunching() {
    didLaunch_ = true;
    std::vector<Url> waiting;
    waiting.swap(pending_);
    return waiting;
}

void OpenBatcher::flush() {
    if (pending_.empty()) {
        return;
    }
    std::vector<Url> files;
    files.swap(pending_);
    if (sink_) {
        sink_(files);
    }
}

} // namespace quarl
