// CoverQuery: what is known of one media item when its album cover is searched.
#include "PlayerCore/CoverSearch/CoverQuery.h"

#include "PlayerCore/CoverSearch/CoverLookup.h"

namespace quarl {

bool CoverQuery::isSearchable() const {
    return !CoverLookup::isUnknownArtist(artist) &&
           !CoverLookup::fold(CoverLookup::cleanTitle(title)).empty();
}

bool CoverQuery::hasAlbum() const {
    return album && !CoverLookup::fold(*album).empty();
}

} // namespace quarl
