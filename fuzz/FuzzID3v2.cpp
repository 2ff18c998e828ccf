// FuzzID3v2: MP3 bytes through the ID3v2 parser and rewriter; a rewritten file must parse again,
// carry the edited title and keep the old payload byte for byte.
#include "PlayerCore/Tags/ID3Writer.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const auto payload = quarl::ID3Writer::payload(file);
    (void)quarl::ID3Writer::readText(file);
    (void)quarl::ID3Writer::hasFrontCover(file);
    quarl::TagEdit edit;
    edit.title = "Fuzz";
    edit.year = "2024";
    edit.cover = (size % 3 == 0) ? quarl::TagEdit::CoverChange::set("img", "image/png")
                                 : (size % 3 == 1 ? quarl::TagEdit::CoverChange::remove()
                                                  : quarl::TagEdit::CoverChange::keep());
    const auto out = quarl::ID3Writer::rewrite(file, edit);
    if (out.ok() != payload.ok()) {
        std::abort();
    }
    if (!out) {
        return 0;
    }
    const auto again = quarl::ID3Writer::payload(*out);
    const auto texts = quarl::ID3Writer::readText(*out);
    if (!again || *again != *payload || !texts || texts->at("TIT2") != "Fuzz") {
        std::abort();
    }
    return 0;
}
