#pragma once
// A loopback stand-in for the LRCLIB lyrics service, on a thread of its own: the player process
// tests wait on that process with blocking calls, during which this thread still answers.

#include "Support/LoopbackHttp.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <mutex>
#include <vector>

// Answers "/api/get" with one record (the test's JSON) and every other path with 404; notes the
// target (path and query as sent) and user agent of each request.
class LrclibStandIn {
public:
    struct Seen {
        QByteArray target;
        QByteArray userAgent;
    };

    explicit LrclibStandIn(QByteArray record) : record_(std::move(record)) {
        thread_.start();
        context_.moveToThread(&thread_);
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                server_ = new quarl::testing::LoopbackHttp([] { return 0.0; });
                server_->answer = [this](const quarl::testing::LoopbackHttp::Request& request) {
                    {
                        std::lock_guard lock(mutex_);
                        seen_.push_back({request.target, request.userAgent()});
                    }
                    if (request.path == QStringLiteral("/api/get")) {
                        return quarl::testing::LoopbackHttp::Reply{200, record_};
                    }
                    return quarl::testing::LoopbackHttp::Reply{404, "{}"};
                };
                base_ = server_->base() + QStringLiteral("/");
            },
            Qt::BlockingQueuedConnection);
    }
    ~LrclibStandIn() {
        QMetaObject::invokeMethod(
            &context_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    LrclibStandIn(const LrclibStandIn&) = delete;
    LrclibStandIn& operator=(const LrclibStandIn&) = delete;

    // The service's base address, ending in "/".
    QString base() const { return base_; }
    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    QByteArray record_;
    QThread thread_;
    QObject context_;
    quarl::testing::LoopbackHttp* server_ = nullptr;
    QString base_;
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
};
