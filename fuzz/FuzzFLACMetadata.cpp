// FuzzFLACMetadata: FLAC bytes through the metadata parser and rewriter; a rewritten file must
// parse again, carry the edited title and keep the audio frames byte for byte.
#include "PlayerCore/Tags/FLACWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const auto payload = quarl::FLACWriter::payload(file);
    (void)quarl::FLACWriter::readComments(file);
    (void)quarl::FLACWriter::hasFrontCover(file);
    quarl::TagEdit edit;
    edit.title = "Fuzz";
    edit.albumArtist = "";
    edit.cover = (size % 3 == 0) ? quarl::TagEdit::CoverChange::set("img", "image/png")
                                 : (size % 3 == 1 ? quarl::TagEdit::CoverChange::remove()
                                                  : quarl::TagEdit::CoverChange::keep());
    const auto out = quarl::FLACWriter::rewrite(file, edit);
    if (out.ok() && !payload.ok()) {
        std::abort();
    }
    if (!out) {
        return 0;
    }
    const auto again = quarl::FLACWriter::payload(*out);
    const auto comments = quarl::FLACWriter::readComments(*out);
    if (!again || *again != *payload || !comments || comments->at("TITLE") != "Fuzz") {
        std::abort();
    }
    return 0;
}
