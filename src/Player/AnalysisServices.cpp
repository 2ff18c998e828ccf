// The controller's analyses on the worker pool, with their results handed back to the GUI thread.
#include "Player/AnalysisServices.h"

#include "Media/MetadataReader.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Loop/LoopControl.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

namespace quarl {

namespace {

// Runs blocking analyses on the global thread pool and gathers them into the set of functions the
// controller calls. Work has two halves: the outer function runs on a pool thread, and the closure
// it returns is queued to the application object's thread, so GUI state belongs in the closure
// alone. An empty closure, or an application object that is already gone, ends the work without a
// second half.
void runOnPool(AnalysisServices::Work work) {
    QThreadPool::globalInstance()->start([work = std::move(work)] {
        std::function<void()> done = work();
        QCoreApplication* app = QCoreApplication::instance();
        if (done && app) {
            QMetaObject::invokeMethod(app, std::move(done), Qt::QueuedConnection);
        }
    });
}

} // namespace

AnalysisServices AnalysisServices::standard() {
    AnalysisServices services;
    services.runInBackground = runOnPool;
    services.alignSeam = &LoopControl::alignSeam;
    services.detectSections = &LoopControl::detectSections;
    services.computeSpectrum = &AudioControl::computeSpectrum;
    services.readDetails = [](const MediaItem& item, const CustomTags& tags) {
        return MetadataReader::read(item, tags);
    };
    return services;
}

// Starts from the full standard set and lets each filled member replace its default, so a value
// holding only a runInBackground keeps the real analyses.
AnalysisServices AnalysisServices::completed() const {
    AnalysisServices services = standard();
    if (runInBackground) {
        services.runInBackground = runInBackground;
    }
    if (alignSeam) {
        services.alignSeam = alignSeam;
    }
    if (detectSections) {
        services.detectSections = detectSections;
    }
    if (computeSpectrum) {
        services.computeSpectrum = computeSpectrum;
    }
    if (readDetails) {
        services.readDetails = readDetails;
    }
    return services;
}

} // namespace quarl
