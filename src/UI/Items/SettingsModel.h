#pragma once
// SettingsModel: the settings window's rows over the controller: each value to show and each change.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quarl {

class PlayerController;

// What the settings window's rows show, read from the controller, and the controller operation
// each change goes through (those store the preference). The model keeps no setting of its own;
// `changed` fires only when a shown value differs.
class SettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged REQUIRED)
    // "fresh" or "resume".
    Q_PROPERTY(QString startupMode READ startupMode NOTIFY changed)
    // "minimize" or "quit".
    Q_PROPERTY(QString closeAction READ closeAction NOTIFY changed)
    Q_PROPERTY(bool floating READ floating NOTIFY changed)
    // The chosen theme's raw value, the themes in the user's order and the theme in effect.
    Q_PROPERTY(QString theme READ theme NOTIFY changed)
    Q_PROPERTY(QStringList themeOrder READ themeOrder NOTIFY changed)
    Q_PROPERTY(QString look READ look NOTIFY changed)
    // The current cover's five colours, for surfaces of the theme that follows the cover.
    Q_PROPERTY(QList<QColor> coverPalette READ coverPalette NOTIFY changed)
    // "off", "all" or "one".
    Q_PROPERTY(QString repeatMode READ repeatMode NOTIFY changed)
    Q_PROPERTY(bool shuffle READ shuffle NOTIFY changed)
    Q_PROPERTY(bool equalizer READ equalizer NOTIFY changed)
    Q_PROPERTY(bool loopSeamAlign READ loopSeamAlign NOTIFY changed)
    // Whole seconds of one arrow-key step.
    Q_PROPERTY(int seekStep READ seekStep NOTIFY changed)
    Q_PROPERTY(bool onlineCovers READ onlineCovers NOTIFY changed)
    Q_PROPERTY(bool iTunesCovers READ iTunesCovers NOTIFY changed)
    Q_PROPERTY(bool lyricsAutoSearch READ lyricsAutoSearch NOTIFY changed)
    // "版本 " and the application's version ("?" when it has none).
    Q_PROPERTY(QString versionTitle READ versionTitle CONSTANT)

public:
    explicit SettingsModel(QObject* parent = nullptr);
    ~SettingsModel() override;

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);

    QString startupMode() const { return shown_.startupMode; }
    QString closeAction() const { return shown_.closeAction; }
    bool floating() const { return shown_.floating; }
    QString theme() const { return shown_.theme; }
    QStringList themeOrder() const { return shown_.themeOrder; }
    QString look() const { return shown_.look; }
    QList<QColor> coverPalette() const { return shown_.coverPalette; }
    QString repeatMode() const { return shown_.repeatMode; }
    bool shuffle() const { return shown_.shuffle; }
    bool equalizer() const { return shown_.equalizer; }
    bool loopSeamAlign() const { return shown_.loopSeamAlign; }
    int seekStep() const { return shown_.seekStep; }
    bool onlineCovers() const { return shown_.onlineCovers; }
    bool iTunesCovers() const { return shown_.iTunesCovers; }
    bool lyricsAutoSearch() const { return shown_.lyricsAutoSearch; }
    QString versionTitle() const;
    // The row title for an application version text.
    static QString versionTitleFor(const QString& version);

    // Changes from the rows. Texts that name no choice are ignored.
    Q_INVOKABLE void chooseStartupMode(const QString& mode);
    Q_INVOKABLE void chooseCloseAction(const QString& action);
    // Toggles the window's floating only when the value differs.
    Q_INVOKABLE void requestFloating(bool on);
    // Every delivered theme goes to the controller (which ignores the theme in use).
    Q_INVOKABLE void chooseTheme(const QString& theme);
    // Every delivered mode goes to the controller, also the mode in use.
    Q_INVOKABLE void chooseRepeat(const QString& mode);
    // Toggles shuffle only when the value differs.
    Q_INVOKABLE void requestShuffle(bool on);
    Q_INVOKABLE void requestEqualizer(bool on);
    Q_INVOKABLE void requestLoopSeamAlign(bool on);
    // 5, 10, 15 or 30; other values are ignored.
    Q_INVOKABLE void chooseSeekStep(int seconds);
    // The cover and lyrics switches are quiet: no HUD.
    Q_INVOKABLE void requestOnlineCovers(bool on);
    // Refused while online covers are off.
    Q_INVOKABLE void requestITunesCovers(bool on);
    Q_INVOKABLE void requestLyricsAutoSearch(bool on);
    Q_INVOKABLE void clearCache();
    Q_INVOKABLE void viewShortcuts();

signals:
    void playerChanged();
    void changed();

private:
    struct Shown {
        QString startupMode;
        QString closeAction;
        bool floating = false;
        QString theme;
        QStringList themeOrder;
        QString look;
        QList<QColor> coverPalette;
        QString repeatMode;
        bool shuffle = false;
        bool equalizer = false;
        bool loopSeamAlign = true;
        int seekStep = 15;
        bool onlineCovers = true;
        bool iTunesCovers = false;
        bool lyricsAutoSearch = false;
        bool operator==(const Shown&) const = default;
    };
    // Reads the controller again and says when anything shown changed.
    void refresh();

    QPointer<PlayerController> player_;
    QList<QMetaObject::Connection> connections_;
    Shown shown_;
};

} // namespace quarl
