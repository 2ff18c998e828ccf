// CoverQuery: what is known of one media item when its album cover is searched.
#include "PlayerCore/CoverSearch/CoverQuery.h"

#include "PlayerCore/CoverSearch/CoverLookup.h"
#include "PlayerCore/Lyrics/LyricsLookup.h"

namespace quarl {

bool CoverQuery::isSearchable() const {
    return !LyricsLookup::isUnknownArtist(artist) &&
           !CoverLookup::fold(LyricsLookup::cleanTitle(title)).empty();
}

bool CoverQuery::hasAlbum() const {
    return album && !CoverLookup::fold(*album).empty();
}

} // namespace quarl
