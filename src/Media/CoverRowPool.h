#pragma once
// CoverRowPool: the thread pool the default-cover renderers hand their rows to.

#include "PlayerCore/Covers/RowExecutor.h"

#include <QThreadPool>

namespace quarl {

// Runs the rows of a cover rendering on its own pool, with the calling thread taking rows too, so a
// rendering never waits on a pool that other renderings keep busy.
class CoverRowPool final : public RowExecutor {
public:
    explicit CoverRowPool(int threads = QThread::idealThreadCount());

    void forEach(int count, const std::function<void(int)>& body) const override;

private:
    mutable QThreadPool pool_;
};

} // namespace quarl
