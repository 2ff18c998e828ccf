// Package places and the walk of a link's target.
#include "Update/PackagePath.h"

namespace quarl::PackagePath {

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

bool relativeTarget(const QString& target) {
    return !target.isEmpty() && !target.startsWith(u'/') && !target.contains(QChar(0));
}

std::optional<QStringList> walk(QStringList from, const QString& target, const Step& step) {
    const QStringList parts = target.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part == QStringLiteral(".")) {
            continue;
        }
        const bool named = part != QStringLiteral("..");
        if (named) {
            from.append(part);
        } else if (from.isEmpty()) {
            return std::nullopt; // above the top folder
        } else {
            from.removeLast();
        }
        if (step && !step(from, named, i + 1 < parts.size())) {
            return std::nullopt;
        }
    }
    return from;
}

} // namespace quarl::PackagePath
