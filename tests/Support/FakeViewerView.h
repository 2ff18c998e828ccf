#pragma once
// FakeViewerView: a cover-viewer view that records what the viewer's commands ask of it and lands
// its flights when the test says so.

#include "Player/Viewer/ViewerControl.h"
#include "Player/Viewer/ViewerViewPort.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace quarl::testing {

class FakeViewerView : public QObject, public ViewerViewPort {
public:
    struct Opened {
        QImage image;
        std::optional<ViewerFrost::Rect> from;
        double radius = 0;
        bool isDefaultCover = false;
    };
    struct Closed {
        std::optional<ViewerFrost::Rect> to;
        double radius = 0;
    };

    Phase phaseNow = Phase::idle;
    double scaleNow = 1;
    double fit = 1;
    std::vector<Opened> opens;
    std::vector<Closed> closes;
    std::vector<QImage> crossfades;
    std::vector<QImage> upgrades;
    std::vector<double> zooms;
    std::vector<std::pair<double, double>> pans;
    std::function<void()> done;

    Phase phase() const override { return phaseNow; }
    void open(const QImage& image, std::optional<ViewerFrost::Rect> from, double radius, bool isDefault) override {
        opens.push_back({image, from, radius, isDefault});
        phaseNow = Phase::flyingIn;
    }
    void close(std::optional<ViewerFrost::Rect> to, double radius, std::function<void()> whenDone) override {
        closes.push_back({to, radius});
        phaseNow = Phase::flyingOut;
        done = std::move(whenDone);
    }
    void crossfade(const QImage& image, bool) override { crossfades.push_back(image); }
    void upgrade(const QImage& image) override { upgrades.push_back(image); }
    void zoomTo(double scale, bool) override {
        zooms.push_back(scale);
        scaleNow = std::max(scale, fit);
    }
    void panByKey(double dx, double dy) override { pans.emplace_back(dx, dy); }
    double scale() const override { return scaleNow; }
    double fitScale() const override { return fit; }
    double actualScale() const override { return std::max(fit, 0.5); }
    bool isZoomed() const override { return phaseNow == Phase::open && scaleNow > 1.01 * fit; }
    QString pixelInfo() const override { return QStringLiteral("原图 1 × 1 像素"); }

    // The fly-in lands.
    void landIn(ViewerControl& viewer) {
        phaseNow = Phase::open;
        viewer.flyInLanded();
    }
    // The fly-out lands and the view hides.
    void landOut(ViewerControl& viewer) {
        viewer.flyOutLanded();
        phaseNow = Phase::idle;
        if (auto whenDone = std::move(done)) {
            whenDone();
        }
    }
};

} // namespace quarl::testing
