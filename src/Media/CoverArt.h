#pragma once
// CoverArt: one display-ready cover with its thumbnail, blurred variants and palette.

#include "PlayerCore/Covers/DefaultCoverStyle.h"
#include "PlayerCore/Style/AmbientPalette.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>

namespace quarl {

// One display-ready cover at the sizes views show it: the picture (the thumbnail itself, at most
// the shown side of CoverProduction), a softly blurred (`frosted`) and a strongly blurred, darker
// (`backdrop`) small variant, and the palette drawn from it. The images are implicitly shared: copying a CoverArt shares them, and two fields
// hold "the same image" when their `cacheKey()`s are equal.
struct CoverArt {
    QImage image;
    QImage thumbnail;
    QImage frosted;
    QImage backdrop;
    AmbientPalette palette = AmbientPalette::fallback;
    bool isGenerated = false;
    std::optional<DefaultCoverStyle> style; // only for a generated cover
    std::string origin;                     // "file", "online" or "generated"
    uint64_t seedHash = 0;                  // the DefaultCoverSpec hash of a generated cover; 0 for a picture
    // The encoded picture the art was made from, for art that other items showing the same bytes
    // may share (CoverStore::madeFrom); empty when nothing else may take it.
    std::string pictureKey;

    // The identity of the cover's look: origin, "-" and the style's case name when there is a
    // style, then "-" and the seed hash in decimal ("file-0", "generated-mesh-123…").
    std::string fadeID() const;
};

} // namespace quarl
