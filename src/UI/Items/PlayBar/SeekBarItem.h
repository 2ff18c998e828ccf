#pragma once
// SeekBarItem: the seek bar's geometry and pointer handling; its QML view draws the parts at the
// places it publishes.

#include "PlayerCore/ViewMath/PlayBar/SeekBarLayout.h"
#include "PlayerCore/ViewMath/PlayBar/SeekDrag.h"
#include "UI/Items/PlayBar/SeekMark.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quarl {

class DriftGrid;
class PlayerController;

// The seek bar's state over the controller: the places of the progress, thumb, marks, loop range
// and start marker on the device-pixel grid (they signal only when a pixel changes, so the bar
// redraws only then), the hover line, and one press at a time: seeking while the loop card is
// closed, drawing or adjusting the loop range while it is open.
class SeekBarItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged)
    // The pointer is over the host (the pill or the mini player).
    Q_PROPERTY(bool hover READ hover WRITE setHover NOTIFY hoverChanged)
    // Playback's progress moves the bar only when the remaining-time text changes (once a second),
    // in the frame that text draws anyway: for the mini player's small bar beside that text.
    Q_PROPERTY(bool stepsWithTheTime READ stepsWithTheTime WRITE setStepsWithTheTime NOTIFY stepsWithTheTimeChanged)
    Q_PROPERTY(bool expanded READ expanded NOTIFY layoutChanged)
    Q_PROPERTY(double trackHeight READ trackHeight NOTIFY layoutChanged)
    Q_PROPERTY(double progressWidth READ progressWidth NOTIFY layoutChanged)
    Q_PROPERTY(double thumbX READ thumbX NOTIFY layoutChanged)
    Q_PROPERTY(bool thumbShown READ thumbPublished NOTIFY layoutChanged)
    Q_PROPERTY(bool showsRange READ showsRange NOTIFY layoutChanged)
    Q_PROPERTY(double rangeX READ rangeX NOTIFY layoutChanged)
    Q_PROPERTY(double rangeWidth READ rangeWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool showsRangeView READ showsRangeView NOTIFY layoutChanged)
    Q_PROPERTY(double rangeViewX READ rangeViewX NOTIFY layoutChanged)
    Q_PROPERTY(double rangeViewWidth READ rangeViewWidth NOTIFY layoutChanged)
    Q_PROPERTY(double rangeViewHeight READ rangeViewHeight NOTIFY layoutChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY layoutChanged)
    Q_PROPERTY(bool showsStartMarker READ showsStartMarker NOTIFY layoutChanged)
    Q_PROPERTY(double startMarkerX READ startMarkerX NOTIFY layoutChanged)
    // The section marks.
    Q_PROPERTY(QList<quarl::SeekMark> marks READ marks NOTIFY marksChanged)
    Q_PROPERTY(bool showsHoverLine READ showsHoverLine NOTIFY hoverLineChanged)
    Q_PROPERTY(double hoverX READ hoverX NOTIFY hoverLineChanged)
    Q_PROPERTY(bool loopCardOpen READ loopCardOpen NOTIFY loopCardOpenChanged)
    Q_PROPERTY(QString helpText READ helpText NOTIFY loopCardOpenChanged)
    // How often the published places changed (the seek bar redraws at most this often).
    Q_PROPERTY(int layoutChanges READ layoutChanges NOTIFY layoutChanged)

public:
    explicit SeekBarItem(QQuickItem* parent = nullptr);

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    bool hover() const { return hover_; }
    void setHover(bool hover);
    bool stepsWithTheTime() const { return stepsWithTheTime_; }
    void setStepsWithTheTime(bool steps);

    bool expanded() const { return g_.expanded; }
    double trackHeight() const { return g_.trackHeight; }
    double progressWidth() const { return g_.progressWidth; }
    double thumbX() const { return g_.thumbX; }
    bool thumbShown() const;
    bool thumbPublished() const { return thumb_; }
    bool showsRange() const { return g_.showsRange; }
    double rangeX() const { return g_.rangeX; }
    double rangeWidth() const { return g_.rangeWidth; }
    bool showsRangeView() const { return g_.showsRangeView; }
    double rangeViewX() const { return g_.rangeViewX; }
    double rangeViewWidth() const { return g_.rangeViewWidth; }
    double rangeViewHeight() const { return g_.rangeViewHeight; }
    bool editing() const { return editing_; }
    bool showsStartMarker() const { return g_.showsStartMarker; }
    double startMarkerX() const { return g_.startMarkerX; }
    QList<SeekMark> marks() const { return marks_; }
    bool showsHoverLine() const { return hover_ && hoverX_.has_value(); }
    double hoverX() const { return hoverX_.value_or(0); }
    bool loopCardOpen() const;
    QString helpText() const;
    int layoutChanges() const { return layoutChanges_; }

signals:
    void playerChanged();
    void hoverChanged();
    void stepsWithTheTimeChanged();
    void layoutChanged();
    void marksChanged();
    void hoverLineChanged();
    void loopCardOpenChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

private:
    SeekDrag::Context context() const;
    void apply(const std::vector<SeekDrag::Effect>& effects);
    void relayout();
    void setHoverX(std::optional<double> x);
    void positionMoved();

    QPointer<PlayerController> player_;
    DriftGrid* positionGrid_; // child object
    bool hover_ = false;
    bool stepsWithTheTime_ = false;
    SeekDrag drag_;
    bool pressed_ = false;
    double pressX_ = 0;
    double lastX_ = 0;
    std::optional<double> hoverX_;
    SeekBarLayout::Geometry g_;
    QList<SeekMark> marks_;
    bool editing_ = false;
    bool thumb_ = false;
    int layoutChanges_ = 0;
};

} // namespace quarl
