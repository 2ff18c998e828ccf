#pragma once
// TagFields: the texts of the tag editor's fields, the QML value type "tagFields".

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// One text per field, each property named by its field key ("title", "album_artist", …), so a
// field of the sheet reads `fields[key]`. An empty text is an empty field.
class TagFields {
    Q_GADGET
    QML_VALUE_TYPE(tagFields)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString artist MEMBER artist)
    Q_PROPERTY(QString album MEMBER album)
    Q_PROPERTY(QString album_artist MEMBER albumArtist)
    Q_PROPERTY(QString track MEMBER track)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString genre MEMBER genre)

public:
    QString title;
    QString artist;
    QString album;
    QString albumArtist;
    QString track;
    QString date;
    QString genre;

    friend bool operator==(const TagFields&, const TagFields&) = default;
};

} // namespace quarl
