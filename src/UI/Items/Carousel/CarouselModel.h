#pragma once
// CarouselModel: the carousel's cards as a list model: the queue indexes within reach of the position,
// each with its item, cover, colours and pose.

#include "Player/PlayerController.h"
#include "PlayerCore/Style/RGB.h"
#include "UI/Items/Shared/PlayerBinding.h"
#include "PlayerCore/Style/AmbientPalette.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace quarl {

struct CoverArt;

// One row per card that exists: the queue indexes from floor(position) − 4 to ceil(position) + 4.
// Rows keep their identity (the queue index) while the window slides, so cards are made only when
// they come within reach. The pose roles change while the carousel moves; everything else only
// when the queue, a cover, the lift or the theme changes. Installs the cover image provider.
class CarouselModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(double viewWidth READ viewWidth WRITE setViewWidth NOTIFY measuresChanged)
    Q_PROPERTY(double viewHeight READ viewHeight WRITE setViewHeight NOTIFY measuresChanged)
    Q_PROPERTY(double side READ side NOTIFY measuresChanged)
    Q_PROPERTY(double slot READ slot NOTIFY measuresChanged)
    Q_PROPERTY(int centeredIndex READ centeredIndex NOTIFY centeredIndexChanged)
    Q_PROPERTY(bool isLifted READ isLifted NOTIFY liftedChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(QColor appAccent READ appAccent NOTIFY colorsChanged)
    Q_PROPERTY(int cardCount READ cardCount NOTIFY cardCountChanged)

public:
    enum Role {
        IndexRole = Qt::UserRole + 1,
        TitleRole,
        ArtistRole,
        PathRole,
        IsVideoRole,
        CoverSourceRole,   // "image://quarlcover/image/…", empty without art
        FrostedSourceRole, // "image://quarlcover/frosted/…", empty without art
        TintRole,
        TopColorRole,      // body gradient without art: top, bottom; cover placeholder: first, last
        BottomColorRole,
        PlaceholderStartRole,
        PlaceholderEndRole,
        RingColorRole,
        CaptionInkRole,    // the ink of the captions, from the body's colour under them
        BackVeilRole,      // the black veil of the card back under its white text
        PoseXRole,
        PoseScaleRole,
        TurnRole,
        ZRole,
        DimRole,
        BlurRole,
        OpacityRole,
        LiftRole,
        IsCenterRole,
        IsCurrentRole,
        LiftedRole,
        AccessibleNameRole,
    };

    explicit CarouselModel(QObject* parent = nullptr);

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    double viewWidth() const { return width_; }
    void setViewWidth(double width);
    double viewHeight() const { return height_; }
    void setViewHeight(double height);
    double side() const;
    double slot() const;
    int centeredIndex() const;
    bool isLifted() const;
    bool isPlaying() const;
    QColor appAccent() const;
    int cardCount() const { return static_cast<int>(rows_.size()); }

    // A tap on empty space: a lifted card is put down.
    Q_INVOKABLE void emptyTap();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void playerChanged();
    void measuresChanged();
    void centeredIndexChanged();
    void liftedChanged();
    void playingChanged();
    void colorsChanged();
    void cardCountChanged();

private:
    void connectPlayer();
    // The rows follow the visible window; `reset` rebuilds them.
    void syncRows(bool reset);
    // The queue changed: rows whose index still holds the same item keep their cards (items
    // appended behind the window change nothing there); any other change rebuilds the rows.
    void queueEdited();
    void refreshPoses();
    void refreshLooks();
    AmbientPalette appPalette() const;
    // The body's colour where the captions sit, for the item's art (or none).
    RGB bodyTone(const CoverArt* art) const;

    PlayerBinding player_;
    std::vector<int> rows_; // queue index of each row, ascending and contiguous
    std::vector<std::string> rowIDs_; // the id of each row's item when the rows were last synced
    double width_ = 0;
    double height_ = 0;
    int lastCentred_ = -1;
    bool complete_ = false;
    // The mean colour of each frosted picture's caption band, by the picture's cache key.
    mutable QHash<qint64, RGB> captionBands_;
};

} // namespace quarl
