#pragma once
// FileFacts: what the back of a flipped playlist row shows of its file, the QML value type
// "fileFacts".

#include "UI/Items/Playlist/FactLine.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// Whether the file's properties have been read yet, its main tags that hold a value (in the
// panel's order) and its file facts; both lists are empty until the file is read.
class FileFacts {
    Q_GADGET
    QML_VALUE_TYPE(fileFacts)
    Q_PROPERTY(bool known MEMBER known)
    Q_PROPERTY(QList<quarl::FactLine> tags MEMBER tags)
    Q_PROPERTY(QList<quarl::FactLine> rows MEMBER rows)

public:
    bool known = false;
    QList<FactLine> tags;
    QList<FactLine> rows;

    friend bool operator==(const FileFacts&, const FileFacts&) = default;
};

} // namespace quarl
