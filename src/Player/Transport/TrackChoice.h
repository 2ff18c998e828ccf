#pragma once
// TrackChoice: one subtitle or audio track the track menu offers.

#include <QObject>
#include <QString>

namespace quarl {

// The engine's track id (the value to choose it by), its menu title and whether it plays now.
class TrackChoice {
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool selected MEMBER selected)

public:
    int id = 0;
    QString title;
    bool selected = false;

    friend bool operator==(const TrackChoice&, const TrackChoice&) = default;
};

} // namespace quarl
