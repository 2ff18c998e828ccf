// Resolving a package's symbolic links through the links unpacked before them.
#include "Update/UnpackedLinks.h"

#include "Update/PackagePath.h"

namespace quarl {

bool UnpackedLinks::add(const QString& entryName, const QString& target) {
    if (!PackagePath::relativeTarget(target)) {
        return false;
    }
    const QStringList place = PackagePath::placeOf(entryName);
    const QString key = place.join(u'/');
    if (place.isEmpty() || passed_.contains(key) || resolved_.contains(key)) {
        return false;
    }
    QSet<QString> passed;
    // The link's own folders: none may be a link, and none may become one later.
    for (qsizetype k = 1; k < place.size(); ++k) {
        const QString folder = place.mid(0, k).join(u'/');
        if (resolved_.contains(folder)) {
            return false;
        }
        passed.insert(folder);
    }
    const auto end = PackagePath::walk(place.mid(0, place.size() - 1), target,
                                       [&](QStringList& where, bool named, bool more) {
        if (named) {
            // A part that is a link leads where that link leads (resolved when it was added).
            for (int hops = 0; hops < 40; ++hops) {
                const auto link = resolved_.constFind(where.join(u'/'));
                if (link == resolved_.constEnd()) {
                    break;
                }
                where = *link;
            }
            if (resolved_.contains(where.join(u'/'))) {
                return false; // a loop of links
            }
        }
        if (more) {
            passed.insert(where.join(u'/'));
        }
        return true;
    });
    if (!end) {
        return false;
    }
    const QStringList& where = *end;
    if (where.join(u'/') == key) {
        return false; // the link would lead to itself
    }
    // A link through itself, or through a place below it, is refused as well.
    for (const QString& through : passed) {
        if (through == key || through.startsWith(key + u'/')) {
            return false;
        }
    }
    resolved_.insert(key, where);
    passed_.unite(passed);
    return true;
}

} // namespace quarl
