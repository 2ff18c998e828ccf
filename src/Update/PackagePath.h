#pragma once

// Places inside an update package as lists of parts from its top folder, and the one walk of a
// symbolic link's target from the folder that holds the link.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quarl::PackagePath {

// The parts of an entry's name, without a leading "./" or a trailing "/".
QStringList placeOf(const QString& name);

// Whether a link target can stay inside the package at all: not empty, relative, no NUL.
bool relativeTarget(const QString& target);

// One step of a walk: `where` is the place reached after a part ("..", or a name when `named`);
// `more` tells whether parts follow. A step may move `where` (to where a link there leads) or
// refuse the whole walk by returning false.
using Step = std::function<bool(QStringList& where, bool named, bool more)>;

// Walks `target` part by part from the folder `from` ("" and "." parts stay put). Nothing when the
// walk climbs above the top folder or a step refuses; otherwise the place it ends at.
std::optional<QStringList> walk(QStringList from, const QString& target, const Step& step = {});

} // namespace quarl::PackagePath
