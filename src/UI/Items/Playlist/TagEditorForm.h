#pragma once
// TagEditorForm: what the tag editor sheet holds for one item: the typed fields against the loaded
// ones, the cover choice and its preview, the random cover being rendered, and the save.

#include "Player/PlayerController.h"
#include "UI/Items/Playlist/TagFields.h"
#include "UI/Items/Shared/PlayerBinding.h"
#include "PlayerCore/Covers/DefaultCoverStyle.h"
#include "PlayerCore/Tags/TagEdit.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <set>

namespace quarl {

// Made afresh for each showing of the sheet (the sheet is made per item and dropped on close).
// A field is saved only when its text differs from the loaded one; properties that arrive later
// refresh the fields nobody typed into. A random cover renders on a worker; its result is taken
// only while the same showing of the sheet is still open.
class TagEditorForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(QString itemID READ itemID WRITE setItemID NOTIFY itemChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY itemChanged)
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)
    Q_PROPERTY(quarl::TagFields fields READ fields NOTIFY fieldsChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool generatingCover READ generatingCover NOTIFY coverChanged)
    // "keep", "set" or "remove".
    Q_PROPERTY(QString coverChoice READ coverChoice NOTIFY coverChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY coverChanged)
    // The item's current cover ("" without one).
    Q_PROPERTY(QString currentCover READ currentCover NOTIFY currentCoverChanged)

public:
    explicit TagEditorForm(QObject* parent = nullptr);
    ~TagEditorForm() override;

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    QString itemID() const { return itemID_; }
    void setItemID(const QString& id);
    QString fileName() const;
    QString note() const;
    TagFields fields() const { return fields_; }
    bool loaded() const { return loaded_; }
    bool generatingCover() const { return generating_; }
    QString coverChoice() const;
    bool hasPreview() const { return !preview_.isNull(); }
    QString currentCover() const;
    const QImage& preview() const { return preview_; }

    // Fills the fields once: from the file's tags when known, else from the item.
    Q_INVOKABLE void load();
    // The text typed into the field of `key` ("title", "album_artist", …); another key is ignored.
    Q_INVOKABLE void setField(const QString& key, const QString& text);
    // The image file chosen in the open panel (or the self-test's answer) becomes the cover.
    Q_INVOKABLE void pickCover();
    // A cover file at `path` becomes the cover; false when it cannot be read or decoded.
    Q_INVOKABLE bool useCoverFile(const QString& path);
    Q_INVOKABLE void generateRandomCover();
    Q_INVOKABLE void removeCover();
    // Hands the edit to the controller, which writes it and reports where it went.
    Q_INVOKABLE void save();

    // The edit the fields and the cover choice make now.
    TagEdit edit() const;

signals:
    void playerChanged();
    void itemChanged();
    void noteChanged();
    void fieldsChanged();
    void loadedChanged();
    void coverChanged();
    void currentCoverChanged();

private:
    std::optional<MediaItem> item() const;
    void mergeProbed();
    void setPreview(QImage image);

    PlayerBinding player_;
    QString itemID_;
    TagFields fields_;
    TagFields original_;
    std::set<QString> dirty_;
    TagEdit::CoverChange cover_;
    QImage preview_;
    bool loaded_ = false;
    bool generating_ = false;
    std::optional<DefaultCoverStyle> lastStyle_;
    // Bumped when the sheet's showing ends: a rendering begun before is dropped when it lands.
    uint64_t showing_ = 0;
};

// The cover tile of the sheet: the form's preview, scaled to fill the tile (aspect kept, cropped).
class TagCoverPreview : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::TagEditorForm* form READ form WRITE setForm NOTIFY formChanged)

public:
    explicit TagCoverPreview(QQuickItem* parent = nullptr);
    TagEditorForm* form() const { return form_; }
    void setForm(TagEditorForm* form);
    void paint(QPainter* painter) override;

signals:
    void formChanged();

private:
    QPointer<TagEditorForm> form_;
    QImage scaled_;
    QSize scaledFor_;
};

} // namespace quarl
