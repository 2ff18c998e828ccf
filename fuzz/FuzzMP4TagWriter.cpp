// FuzzMP4TagWriter: crafted M4A bytes through the box check and TagLib's rewrite in memory. The
// rewrite must end (the bounded stream caps what TagLib may write), and whatever it returns must
// itself pass the box check.
#include "Media/MP4TagWriter.h"
#include "PlayerCore/Tags/MP4Boxes.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarl;
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    (void)MP4Boxes::check(file);
    TagEdit edit;
    edit.title = "Fuzzed";
    edit.track = "3/12";
    edit.cover = TagEdit::CoverChange::remove();
    const auto result = MP4TagWriter::rewrite(file, edit);
    if (result && MP4Boxes::check(*result).kind != MP4Boxes::Verdict::Kind::sound) {
        std::abort();
    }
    // Growth is bounded by the edit and the margin.
    if (result && result->size() > size + (2u << 20)) {
        std::abort();
    }
    return 0;
}
