#pragma once
// SpectrumBarsItem: the equalizer's 32 live spectrum bars, drawn as one geometry node.

#include "PlayerCore/ViewMath/Equalizer/SpectrumBars.h"
#include "UI/Items/Shared/PlayerBinding.h"

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

namespace quarl {

// Moves the bars on the frame clock from the controller's state (the track's spectrum at the
// playback position, the equalizer, play state, mute and volume). It draws only while `running`
// (the tab is shown) and music plays: once paused the bars fall still to their resting level and
// the item stops asking for frames; not running, it asks for none at all.
class SpectrumBarsItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(QColor low READ low WRITE setLow NOTIFY colorsChanged)
    Q_PROPERTY(QColor mid READ mid WRITE setMid NOTIFY colorsChanged)
    Q_PROPERTY(QColor high READ high WRITE setHigh NOTIFY colorsChanged)
    // Subscribed to the frame clock now; the frames stepped so far (for tests).
    Q_PROPERTY(bool ticking READ ticking NOTIFY tickingChanged)
    Q_PROPERTY(int steps READ steps NOTIFY tickingChanged)

public:
    explicit SpectrumBarsItem(QQuickItem* parent = nullptr);
    ~SpectrumBarsItem() override;

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    bool running() const { return running_; }
    void setRunning(bool running);
    QColor low() const { return low_; }
    void setLow(const QColor& c);
    QColor mid() const { return mid_; }
    void setMid(const QColor& c);
    QColor high() const { return high_; }
    void setHigh(const QColor& c);
    bool ticking() const { return frameID_.has_value(); }
    int steps() const { return steps_; }
    // The bars' current levels (fractions of the height).
    const SpectrumBars& bars() const { return bars_; }

signals:
    void playerChanged();
    void runningChanged();
    void colorsChanged();
    void tickingChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    SpectrumBars::Inputs inputs() const;
    // Starts or stops the frame subscription as the state asks.
    void reconsider();
    void start();
    void stop();
    bool frame(double dt, double now);

    PlayerBinding player_;
    bool running_ = false;
    QColor low_{Qt::white};
    QColor mid_{Qt::white};
    QColor high_{Qt::white};
    SpectrumBars bars_;
    std::optional<std::string> frameID_;
    int steps_ = 0;
};

} // namespace quarl
