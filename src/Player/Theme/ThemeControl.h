#pragma once
// ThemeControl: the chosen theme, the look in effect, the picker's order and its reorder mode.

#include "PlayerCore/Style/AppTheme.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace quarl {

class PreferenceStore;

// Holds the chosen theme and the picker's order, both stored in the preferences, and follows the
// system's dark setting for the `system` theme. The views read the names and call the commands.
class ThemeControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString themeName READ themeName NOTIFY themeChanged)
    Q_PROPERTY(QString lookName READ lookName NOTIFY lookChanged)
    Q_PROPERTY(QStringList themeOrderNames READ themeOrderNames NOTIFY themeOrderChanged)
    Q_PROPERTY(bool isReorderingThemes READ isReorderingThemes NOTIFY isReorderingThemesChanged)

public:
    // Reads the stored theme and order; `systemDark` is the system's dark setting at start.
    ThemeControl(PreferenceStore& prefs, bool systemDark, QObject* parent = nullptr);

    bool systemDark() const { return systemDark_; }
    AppTheme theme() const { return theme_; }
    // The theme in effect: `system` follows the system's dark setting.
    AppTheme look() const { return theme_.resolved(systemDark_); }
    const std::vector<AppTheme>& themeOrder() const { return themeOrder_; }

    QString themeName() const;
    QString lookName() const;
    QStringList themeOrderNames() const;
    bool isReorderingThemes() const { return reorderingThemes_; }

    // Changes the theme and stores it; the same theme again does nothing.
    void setTheme(AppTheme theme);
    // The system's dark setting changed (the appearance watcher calls this).
    void setSystemDark(bool dark);
    // The theme whose raw value is `name` is chosen; any other text is ignored.
    Q_INVOKABLE void chooseTheme(const QString& name);
    // `theme` moved onto the place of `onto` in the order (raw values; other texts are ignored),
    // stored when the order changed.
    Q_INVOKABLE void moveTheme(const QString& theme, const QString& onto);
    Q_INVOKABLE void beginThemeReorder();
    Q_INVOKABLE void endThemeReorder();
    // Whether the theme picker opens by itself shortly after its button appears ("openThemePicker").
    Q_INVOKABLE bool opensThemePickerAtStart() const;

signals:
    void themeChanged();
    void lookChanged();
    void themeOrderChanged();
    void isReorderingThemesChanged();
    void systemDarkChanged();

private:
    PreferenceStore& prefs_;
    bool systemDark_ = false;
    AppTheme theme_ = AppTheme::system;
    std::vector<AppTheme> themeOrder_;
    bool reorderingThemes_ = false;
};

} // namespace quarl
