#pragma once
// The desktop's dark-mode setting.

#include <QDBusVariant>
#include <QObject>

#include <optional>

namespace quarl {

// The desktop's dark-mode setting through the settings portal
// (org.freedesktop.appearance "color-scheme": 1 prefers dark), and its changes.
class DesktopAppearance : public QObject {
    Q_OBJECT
public:
    explicit DesktopAppearance(QObject* parent = nullptr);

    // The current setting; nothing when no portal answers within the time-out (the portal is
    // never started just for this).
    static std::optional<bool> readDark(int timeoutMs = 300);

signals:
    void darkChanged(bool dark);

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

} // namespace quarl
