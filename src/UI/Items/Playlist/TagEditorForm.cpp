/*
 * Fills the tag editor's fields, turns what was typed into an edit, prepares a new cover and
 * paints its preview. A form needs its player and item id before load(), which copies the same
 * texts into the shown and the original fields; edit() later compares the two, and save() passes
 * the result to the library concern. File properties that arrive after loading are merged into the
 * untouched fields. Each route to a new cover ends in the same pair, the cover change to save and
 * the preview image, announced by coverChanged, on which the preview item drops its scaled copy
 * and repaints. The random cover is rendered on a pool thread and handed back through the
 * application's event loop, where a showing counter decides whether it still counts.
 */
#include "UI/Items/Playlist/TagEditorForm.h"

#include "Media/CoverProduction.h"
#include "Media/ImageDecoding.h"
#include "PlayerCore/Covers/DefaultCoverRenderer.h"
#include "PlayerCore/Covers/DefaultCoverSpec.h"
#include "PlayerCore/Covers/DefaultCoverStyle.h"
#include "System/TestHooks/TestHooks.h"
#include "System/Text/QtText.h"
#include "UI/Items/Shared/CoverImageProvider.h"
#include "UI/Items/Shared/FileDialogLocale.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Window/WindowControl.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QThreadPool>

#include <array>
#include <vector>

namespace quarl {

namespace {

// The field keys in load order, with the tag read when the key's own is missing, the field's text
// and the part of the edit it makes.
struct FieldKey {
    // Must match the property name in TagFields, since the sheet reads `fields[key]` and passes
    // the same key to setField().
    const char* key;
    const char* fallback;
    QString TagFields::*text;
    // Stays unset in an edit unless the field's text changed. The names need not agree: the "date"
    // row fills TagEdit::year.
    std::optional<std::string> TagEdit::*edit;
};
// The size is written out, so it must equal the number of rows: with 8 and seven rows, the last
// would hold null pointers that the loops below go on to use.
constexpr std::array<FieldKey, 7> fieldKeys = {{
    {"title", nullptr, &TagFields::title, &TagEdit::title},
    {"artist", nullptr, &TagFields::artist, &TagEdit::artist},
    {"album", nullptr, &TagFields::album, &TagEdit::album},
    {"album_artist", "albumartist", &TagFields::albumArtist, &TagEdit::albumArtist},
    {"track", nullptr, &TagFields::track, &TagEdit::track},
    {"date", "year", &TagFields::date, &TagEdit::year},
    {"genre", nullptr, &TagFields::genre, &TagEdit::genre},
}};

// The result points into the constant table, so it stays valid for the whole run; an unknown key
// gives null.
const FieldKey* fieldKey(const QString& key) {
    for (const FieldKey& field : fieldKeys) {
        if (key == QLatin1String(field.key)) {
            return &field;
        }
    }
    return nullptr;
}

// A tag that is present but empty still wins over its fallback: with "date" = "" and "year" =
// "1999" the result is "", not "1999". Only a missing tag leads to the fallback, and nullopt means
// neither exists.
std::optional<std::string> tagValue(const std::map<std::string, std::string>& tags, const FieldKey& key) {
    if (const auto own = tags.find(key.key); own != tags.end()) {
        return own->second;
    }
    if (key.fallback) {
        if (const auto other = tags.find(key.fallback); other != tags.end()) {
            return other->second;
        }
    }
    return std::nullopt;
}

// Returns an empty array when encoding fails; callers test for that before they touch the cover
// choice.
QByteArray jpegBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 96)) {
        return {};
    }
    return bytes;
}

// A line of the random cover, cut at the end with "…" to `width`, drawn with a soft shadow.
void drawLine(QPainter& painter, const QString& text, const QFont& font, const QColor& colour, const QColor& shadow,
              double x, double baseline, double width) {
    painter.save();
    painter.setFont(font);
    // Cut once and used for both the shadow and the line, so the two always show the same letters.
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
    // The shadow: the line itself a little lower, in the shadow colour, spread over a few offsets.
    painter.setPen(shadow);
    for (const QPointF& spread : {QPointF(0, 4.6), QPointF(-3, 7), QPointF(3, 7), QPointF(0, 10)}) {
        painter.drawText(QPointF(x, baseline) + spread, shown);
    }
    painter.setPen(colour);
    painter.drawText(QPointF(x, baseline), shown);
    painter.restore();
}

// The 4K random cover: the generated picture in `style`, the title and artist lines near the lower
// left, and a small ring near the upper right. Runs on a worker.
QImage renderRandomCover(const std::string& seed, DefaultCoverStyle style, const QString& title, const QString& artist) {
    constexpr int side = 3840;
    const DefaultCoverSpec spec = DefaultCoverSpec::make(seed);
    const CoverBytes pixels = DefaultCoverRenderer::render(spec, style, side);
    std::optional<QImage> base = MetadataReader::makeImage(pixels.data(), pixels.size(), side, side);
    if (!base) {
        return {};
    }
    // A 32-bit format gives the painter a surface it can draw on, whatever format the rendered
    // picture came in.
    QImage canvas = base->convertToFormat(QImage::Format_RGB32);
    QPainter painter(&canvas);
    if (!painter.isActive()) {
        return *base; // the cover without its text and ring
    }
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const bool light = coverstyle::isLight(style, spec);
    // Light styles get near-black text with a faint white shadow, the others white text with a
    // faint black one.
    const int grey = light ? 20 : 255;
    const QColor shadow = light ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 30);
    // Drawn before the two lines, so the text lies over the monogram where they meet.
    if (style == DefaultCoverStyle::monogram) {
        CoverProduction::drawMonogram(painter, title.toStdString(), side, light);
    }
    QFont artistFont;
    artistFont.setPixelSize(127);
    artistFont.setWeight(QFont::Medium);
    artistFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2672);
    QFont titleFont;
    titleFont.setPixelSize(215);
    titleFont.setWeight(QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 2.1504);
    // Positions measured from the bottom edge, as the layout gives them.
    drawLine(painter, artist, artistFont, QColor(grey, grey, grey, 184), shadow, 288, side - 261.12, 3148.8);
    drawLine(painter, title, titleFont, QColor(grey, grey, grey, 245), shadow, 288, side - 476.16, 3148.8);
    QPen ring(QColor(grey, grey, grey, 97));
    ring.setWidthF(side / 520.0);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    // The top is 3840 - 3444.48 - 138.24 = 257.28, and the right edge at 3582.72 leaves the same
    // 257.28, so the ring is equally far from both sides of the corner.
    painter.drawEllipse(QRectF(3444.48, side - 3444.48 - 138.24, 138.24, 138.24));
    // Painting must be finished before the image is handed on.
    painter.end();
    return canvas;
}

} // namespace

TagEditorForm::TagEditorForm(QObject* parent) : QObject(parent) {}

TagEditorForm::~TagEditorForm() { ++showing_; }

void TagEditorForm::setPlayer(PlayerController* player) {
    if (!player_.rebind(player)) {
        return;
    }
    // Without a player there is nothing to connect, yet the signals below still go out, so that
    // bindings drop what they read from the former one.
    if (player_) {
        CoverImageProvider::installFor(this, player_);
        player_ << connect(player_->covers(), &CoverControl::filePropertiesChanged, this, [this] {
            // Before load() there is nothing to merge: load() reads the same file properties
            // itself.
            if (loaded_) {
                mergeProbed();
            }
        });
        player_ << connect(player_->covers(), &CoverControl::coverVersionChanged, this,
                            &TagEditorForm::currentCoverChanged);
        player_ << connect(player_->library(), &LibraryControl::tagSavingChanged, this, &TagEditorForm::noteChanged);
        // The showing ends when the editor closes or turns to another item.
        player_ << connect(player_->library(), &LibraryControl::tagEditorItemIDChanged, this, [this] {
            if (player_->library()->tagEditorItemIDText() != itemID_) {
                // Makes a rendering under way stale. Its result will return early without clearing
                // generating_, so the flag is cleared here.
                ++showing_;
                if (generating_) {
                    generating_ = false;
                    emit coverChanged();
                }
            }
        });
    }
    emit playerChanged();
    emit noteChanged();
    emit currentCoverChanged();
}

// Only the id changes here; the fields wait for load(), which fills them a single time per form.
void TagEditorForm::setItemID(const QString& id) {
    if (itemID_ == id) {
        return;
    }
    itemID_ = id;
    ++showing_;
    emit itemChanged();
    emit noteChanged();
    emit currentCoverChanged();
}

// Looked up afresh on each call, so callers see the item as the cover concern knows it now;
// nullopt without a player or an id.
std::optional<MediaItem> TagEditorForm::item() const {
    if (!player_ || itemID_.isEmpty()) {
        return std::nullopt;
    }
    return player_->covers()->item(itemID_.toStdString());
}

QString TagEditorForm::fileName() const {
    const std::optional<MediaItem> found = item();
    return found ? toQString(found->url.lastPathComponent()) : QString();
}

QString TagEditorForm::note() const {
    // A running save takes precedence over the hint about where the tags will go.
    if (player_ && player_->library()->tagSaving()) {
        return QStringLiteral("正在保存…");
    }
    const std::optional<MediaItem> found = item();
    return found && LibraryControl::writesEmbeddedTags(*found) ? QStringLiteral("保存前会自动备份原文件")
                                                               : QStringLiteral("该格式无损保存在本地标签库，不改动原音频文件");
}

QString TagEditorForm::coverChoice() const {
    switch (cover_.kind) {
    case TagEdit::CoverChange::Kind::set: return QStringLiteral("set");
    case TagEdit::CoverChange::Kind::remove: return QStringLiteral("remove");
    case TagEdit::CoverChange::Kind::keep: break;
    }
    return QStringLiteral("keep");
}

QString TagEditorForm::currentCover() const {
    const std::optional<MediaItem> found = item();
    if (!found || !player_) {
        return {};
    }
    const std::optional<CoverArt> art = player_->covers()->art(*found);
    return art ? CoverImageProvider::source("image", *art, found->id()) : QString();
}

// A call without a player changes nothing and does not count as the one load, so it can be
// repeated once the player is set.
void TagEditorForm::load() {
    if (loaded_ || !player_) {
        return;
    }
    const std::optional<MediaItem> found = item();
    const auto& all = player_->covers()->fileProperties();
    const auto props = all.find(itemID_.toStdString());
    TagFields values;
    for (const FieldKey& key : fieldKeys) {
        std::optional<std::string> value;
        if (props != all.end()) {
            value = tagValue(props->second.tags, key);
        }
        // The item fills in only for a missing tag; an empty tag counts as a value and leaves the
        // field empty. Album artist, date and genre have no counterpart here and start empty.
        if (!value && found) {
            const std::string name = key.key;
            if (name == "title") {
                value = found->title;
            } else if (name == "artist") {
                value = found->knownArtist();
            } else if (name == "album") {
                value = found->album;
            } else if (name == "track" && found->trackNumber) {
                value = std::to_string(*found->trackNumber);
            }
        }
        values.*key.text = toQString(value.value_or(""));
    }
    fields_ = values;
    // Both copies start equal, so edit() holds no field changes until something is typed.
    original_ = values;
    loaded_ = true;
    emit fieldsChanged();
    emit loadedChanged();
}

// Takes over tags that became known after load(). Missing and empty tags are skipped, so they
// cannot wipe a text that load() took from the item.
void TagEditorForm::mergeProbed() {
    const auto& all = player_->covers()->fileProperties();
    const auto props = all.find(itemID_.toStdString());
    if (props == all.end()) {
        return;
    }
    bool changed = false;
    for (const FieldKey& key : fieldKeys) {
        const QString name = QString::fromLatin1(key.key);
        // A field once typed into keeps both its text and its original, so the comparison in
        // edit() still runs against what was there before the typing.
        if (dirty_.count(name) > 0) {
            continue;
        }
        const std::optional<std::string> value = tagValue(props->second.tags, key);
        if (!value || value->empty()) {
            continue;
        }
        fields_.*key.text = toQString(*value);
        // The original moves along with the text; otherwise the refreshed field would look edited
        // and be saved.
        original_.*key.text = toQString(*value);
        changed = true;
    }
    if (changed) {
        emit fieldsChanged();
    }
}

void TagEditorForm::setField(const QString& key, const QString& text) {
    const FieldKey* field = fieldKey(key);
    if (!field) {
        return;
    }
    // Marked even if the text is the same, which shields the field from later merges. Whether it
    // is saved depends on the text alone: typing "A", then restoring the old text, leaves no
    // change.
    dirty_.insert(key);
    if (fields_.*field->text != text) {
        fields_.*field->text = text;
        emit fieldsChanged();
    }
}

TagEdit TagEditorForm::edit() const {
    TagEdit edit;
    for (const FieldKey& key : fieldKeys) {
        // Compared untrimmed, stored trimmed: "Blue" changed to "Blue " yields an edit with
        // "Blue". A cleared field yields an empty string, which differs from the unset value of an
        // untouched one.
        if (fields_.*key.text != original_.*key.text) {
            edit.*key.edit = (fields_.*key.text).trimmed().toStdString();
        }
    }
    edit.cover = cover_;
    return edit;
}

void TagEditorForm::save() {
    // While a cover is being rendered, cover_ does not hold it yet, so a save now would go out
    // without it.
    if (!player_ || !loaded_ || generating_ || player_->library()->tagSaving()) {
        return;
    }
    player_->library()->saveTags(itemID_.toStdString(), edit());
}

// Emits coverChanged, so cover_ must be set before the call: listeners read the choice and the
// preview together.
void TagEditorForm::setPreview(QImage image) {
    preview_ = std::move(image);
    emit coverChanged();
}

void TagEditorForm::removeCover() {
    cover_ = TagEdit::CoverChange::remove();
    preview_ = QImage();
    emit coverChanged();
}

void TagEditorForm::pickCover() {
    QString path;
    // An answer from the hook replaces the dialog, and an empty list stands for a cancelled panel.
    // Without an answer the dialog runs.
    if (const std::optional<std::vector<Url>> answered = TestHooks::openPanel(false)) {
        if (answered->empty()) {
            return;
        }
        path = toQString(answered->front().path());
    } else {
        QFileDialog dialog;
        FileDialogLocale::apply(dialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(QStringLiteral("图片 (*.jpg *.jpeg *.png *.heic *.webp *.tif *.tiff)"));
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("用作封面"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return;
        }
        path = dialog.selectedFiles().front();
    }
    useCoverFile(path);
}

// Everything that can fail comes before cover_ is assigned, so a false return leaves the earlier
// choice and preview in place.
bool TagEditorForm::useCoverFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    const std::optional<QImage> decoded = MetadataReader::decodeImage(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (!decoded) {
        return false;
    }
    const QString ext = QFileInfo(path).suffix().toLower();
    // JPEG and PNG files keep their own bytes, with no second compression. Other formats, such as
    // webp or heic, are encoded anew as JPEG from the decoded picture.
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("png")) {
        cover_ = TagEdit::CoverChange::set(bytes.toStdString(),
                                           ext == QLatin1String("png") ? "image/png" : "image/jpeg");
    } else {
        const QByteArray jpeg = jpegBytes(*decoded);
        if (jpeg.isEmpty()) {
            return false;
        }
        cover_ = TagEdit::CoverChange::set(jpeg.toStdString(), "image/jpeg");
    }
    setPreview(*decoded);
    return true;
}

void TagEditorForm::generateRandomCover() {
    if (generating_ || !player_) {
        return;
    }
    const std::optional<MediaItem> found = item();
    if (!found) {
        return;
    }
    generating_ = true;
    emit coverChanged();
    quint64 draw = 0;
    // Zero is drawn again, so the seed never ends in "|edit:0".
    while (draw == 0) {
        draw = QRandomGenerator::system()->generate64();
    }
    const std::string seed = found->baseCoverSeed() + "|edit:" + std::to_string(draw);
    const QString album = fields_.album;
    const QString titleField = fields_.title;
    // The album names the cover, then the title field, then the item's own title. Fields are read
    // as typed, saved or not.
    const QString title = !album.isEmpty()        ? album
                          : !titleField.isEmpty() ? titleField
                                                  : toQString(found->title);
    const QString artistField = fields_.artist;
    const QString artist = !artistField.isEmpty() ? artistField : toQString(found->displayArtist());
    std::vector<DefaultCoverStyle> styles;
    for (DefaultCoverStyle style : coverstyle::allCases()) {
        // Leaves out the previous style, so two covers in a row differ in style. On the first call
        // lastStyle_ is empty and all styles qualify.
        if (style != lastStyle_) {
            styles.push_back(style);
        }
    }
    const DefaultCoverStyle style =
        styles.empty() ? DefaultCoverStyle::stainedQuarl
                       : styles[QRandomGenerator::system()->bounded(static_cast<quint32>(styles.size()))];
    lastStyle_ = style;

    const uint64_t showing = showing_;
    QPointer<TagEditorForm> self = this;
    // The worker gets copies of all it needs and never dereferences the form, which belongs to the
    // main thread and may be gone by then.
    QThreadPool::globalInstance()->start([self, showing, seed, style, title, artist] {
        QImage image = renderRandomCover(seed, style, title, artist);
        QByteArray jpeg = image.isNull() ? QByteArray() : jpegBytes(image);
        // Queued to the application object, the inner function runs on the main thread, where the
        // form can be checked and changed without a lock.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, showing, image = std::move(image), jpeg = std::move(jpeg)] {
                // A sheet closed, or shown again, since the rendering began takes nothing.
                if (!self || self->showing_ != showing) {
                    return;
                }
                self->generating_ = false;
                // A failed rendering or encoding keeps the earlier cover, but still ends the
                // generating state and tells the views.
                if (!jpeg.isEmpty()) {
                    self->cover_ = TagEdit::CoverChange::set(jpeg.toStdString(), "image/jpeg");
                    self->preview_ = image;
                }
                emit self->coverChanged();
            },
            Qt::QueuedConnection);
    });
}

TagCoverPreview::TagCoverPreview(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void TagCoverPreview::setForm(TagEditorForm* form) {
    if (form_ == form) {
        return;
    }
    // Cuts the old form's signal, so its cover changes no longer repaint this tile.
    if (form_) {
        disconnect(form_, nullptr, this, nullptr);
    }
    form_ = form;
    if (form_) {
        connect(form_, &TagEditorForm::coverChanged, this, [this] {
            // Clearing the copy forces paint() to scale again; the size alone would not reveal a
            // new picture.
            scaled_ = QImage();
            update();
        });
    }
    scaled_ = QImage();
    update();
    emit formChanged();
}

void TagCoverPreview::paint(QPainter* painter) {
    if (!form_ || form_->preview().isNull()) {
        return;
    }
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Measured in device pixels to stay sharp on scaled displays: a 100 x 100 tile at ratio 1.5
    // needs 150 x 150.
    const QSize target = (QSizeF(width(), height()) * ratio).toSize();
    if (target.isEmpty()) {
        return;
    }
    if (scaled_.isNull() || scaledFor_ != target) {
        // Scaled once per picture and size, not on every paint.
        scaled_ = form_->preview().scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        scaledFor_ = target;
    }
    // Takes the middle of the scaled picture. For a 150 x 150 target, a 300 x 200 picture becomes
    // 225 x 150, and the cut starts at x = 37.5, y = 0.
    const QRectF source((scaled_.width() - target.width()) / 2.0, (scaled_.height() - target.height()) / 2.0,
                        target.width(), target.height());
    painter->drawImage(QRectF(0, 0, width(), height()), scaled_, source);
}

} // namespace quarl
