#pragma once

// The symbolic links of one package unpacked so far, so that a link is judged by where it really
// leads, through the links before it.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quarl {

// Each link is resolved part by part from its own folder, every part that names a link already
// unpacked replaced by where that link leads; it is refused when the walk climbs above the top
// folder. A link is also refused at a place an earlier link's walk went through (the walk took it
// for a folder, which the link would change afterwards).
class UnpackedLinks {
public:
    // Whether the link at `entryName` to `target` stays inside the folder; when it does, it is
    // remembered for the links after it.
    bool add(const QString& entryName, const QString& target);

private:
    QHash<QString, QStringList> resolved_; // a link's place → where it leads, from the top folder
    QSet<QString> passed_;                 // the places walks went through on their way
};

} // namespace quarl
