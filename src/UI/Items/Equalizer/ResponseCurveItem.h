#pragma once
// ResponseCurveItem: the equalizer's response curve, a glowing line over a soft fill, drawn as
// three geometry nodes.

#include "PlayerCore/ViewMath/Shared/Spring.h"

#include <QColor>
#include <QList>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <vector>

namespace quarl {

// Draws the 128 samples of the gains' response across its width, padded by half a band column on
// each side so the ends sit over the first and last band. A change of the gains moves the curve
// from the old samples to the new with the panel spring, on the frame clock; at rest it asks for
// no frames.
class ResponseCurveItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> gains READ gains WRITE setGains NOTIFY gainsChanged)
    Q_PROPERTY(int bandCount READ bandCount WRITE setBandCount NOTIFY gainsChanged)
    Q_PROPERTY(double columnWidth READ columnWidth WRITE setColumnWidth NOTIFY columnWidthChanged)
    Q_PROPERTY(QColor low READ low WRITE setLow NOTIFY colorsChanged)
    Q_PROPERTY(QColor mid READ mid WRITE setMid NOTIFY colorsChanged)
    Q_PROPERTY(QColor high READ high WRITE setHigh NOTIFY colorsChanged)
    // The samples drawn now and their target, in dB (for tests).
    Q_PROPERTY(QList<double> shownSamples READ shownSamples NOTIFY shownChanged)
    Q_PROPERTY(QList<double> targetSamples READ targetSamples NOTIFY gainsChanged)
    Q_PROPERTY(bool moving READ moving NOTIFY shownChanged)

public:
    explicit ResponseCurveItem(QQuickItem* parent = nullptr);
    ~ResponseCurveItem() override;

    QList<double> gains() const { return gains_; }
    void setGains(const QList<double>& gains);
    int bandCount() const { return bandCount_; }
    void setBandCount(int count);
    double columnWidth() const { return columnWidth_; }
    void setColumnWidth(double width);
    QColor low() const { return low_; }
    void setLow(const QColor& c);
    QColor mid() const { return mid_; }
    void setMid(const QColor& c);
    QColor high() const { return high_; }
    void setHigh(const QColor& c);
    QList<double> shownSamples() const;
    QList<double> targetSamples() const;
    bool moving() const { return frameID_.has_value(); }

signals:
    void gainsChanged();
    void columnWidthChanged();
    void colorsChanged();
    void shownChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void retarget();
    void startMotion();
    void stopMotion();

    QList<double> gains_;
    int bandCount_ = 16;
    double columnWidth_ = 0;
    QColor low_{Qt::white};
    QColor mid_{Qt::white};
    QColor high_{Qt::white};
    std::vector<double> from_;
    std::vector<double> target_;
    std::vector<double> shown_;
    SpringState progress_{1, 0};
    std::optional<std::string> frameID_;
};

} // namespace quarl
