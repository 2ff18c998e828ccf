#pragma once
// EmptyMarkItem: the mark of the empty library view (a folding fan, a play triangle, a note, a disc,
// or none), drawn as a filled path fitted into the item's square; and the style the command line
// chooses ("-emptyMarkStyle").

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quarl {

class EmptyMarkItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // "none", "fan", "play", "note" or "disc"; anything else draws the fan. Made with the style the
    // command line chooses.
    Q_PROPERTY(QString markStyle READ markStyle WRITE setMarkStyle NOTIFY markStyleChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit EmptyMarkItem(QQuickItem* parent = nullptr);

    QString markStyle() const { return style_; }
    void setMarkStyle(const QString& style);
    QColor color() const { return color_; }
    void setColor(const QColor& color);

    // The style the process's arguments choose: the value after the first "-emptyMarkStyle" when
    // it is one of the five, else "fan".
    static QString preview();
    static QString previewFrom(const QStringList& arguments);
    // The style's path fitted into `rect` (y downward), with its fill rule; empty for "none".
    static QPainterPath path(const QString& style, const QRectF& rect);

    void paint(QPainter* painter) override;

signals:
    void markStyleChanged();
    void colorChanged();

private:
    QString style_;
    QColor color_ = Qt::white;
};

} // namespace quarl
