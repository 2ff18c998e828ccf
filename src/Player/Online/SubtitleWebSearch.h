#pragma once
// SubtitleWebSearch: one subtitle web site's search for the card's search words.

#include <QObject>
#include <QString>

namespace quarl {

// The site's menu label ("SubHD") and the address of its search.
class SubtitleWebSearch {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString url MEMBER url)

public:
    QString label;
    QString url;

    friend bool operator==(const SubtitleWebSearch&, const SubtitleWebSearch&) = default;
};

} // namespace quarl
