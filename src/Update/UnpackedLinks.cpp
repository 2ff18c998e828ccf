// Resolving a package's symbolic links through the links unpacked before them.
#include "Update/UnpackedLinks.h"

namespace quarl {

namespace {

// The parts of an entry's name, without a leading "./" or a trailing "/".
QStringList placeOf(const QString& name) {
    QStringList parts = name.split(u'/');
    while (!parts.isEmpty() && (parts.first() == QStringLiteral(".") || parts.first().isEmpty())) {
        parts.removeFirst();
    }
    while (!parts.isEmpty() && parts.last().isEmpty()) {
        parts.removeLast();
    }
    return parts;
}

} // namespace

bool UnpackedLinks::add(const QString& entryName, const QString& target) {
    if (target.isEmpty() || target.startsWith(u'/') || target.contains(QChar(0))) {
        return false;
    }
    const QStringList place = placeOf(entryName);
    const QString key = place.join(u'/');
    if (place.isEmpty() || passed_.contains(key) || resolved_.contains(key)) {
        return false;
    }
    QStringList where = place.mid(0, place.size() - 1);
    QSet<QString> passed;
    // The link's own folders: none may be a link, and none may become one later.
    for (qsizetype k = 1; k < place.size(); ++k) {
        const QString folder = place.mid(0, k).join(u'/');
        if (resolved_.contains(folder)) {
            return false;
        }
        passed.insert(folder);
    }
    const QStringList parts = target.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part == QStringLiteral(".")) {
            continue;
        }
        if (part == QStringLiteral("..")) {
            if (where.isEmpty()) {
                return false;
            }
            where.removeLast();
        } else {
            where.append(part);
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
        if (i + 1 < parts.size()) {
            passed.insert(where.join(u'/'));
        }
    }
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
