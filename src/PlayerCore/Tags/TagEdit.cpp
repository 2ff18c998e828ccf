// TagEdit: one requested change of a file's tags and front cover, as the tag editor hands it over.
#include "PlayerCore/Tags/TagEdit.h"

#include "PlayerCore/Foundation/UnicodeText.h"

namespace quarl {

bool TagEdit::isEmpty() const {
    return !title && !artist && !album && !albumArtist && !track && !year && !genre &&
           cover.kind == CoverChange::Kind::keep;
}

std::string TagEdit::trimmed(const std::string& text) {
    // A NUL ends the value: the formats take it as a separator or an end, never as a character.
    return text::trimWhitespace(text.substr(0, text.find('\0')));
}

} // namespace quarl
