// LegacyText: strict decoding of text files in the older Chinese encoding GB 18030.

#include "PlayerCore/Foundation/LegacyText.h"

#include "PlayerCore/Foundation/UnicodeText.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <limits>
#include <memory>
#include <vector>

namespace quarl {

namespace {

// Decodes bytes to UTF-8 through ICU, refusing damaged input instead of repairing it.
// decodeUtf8OrGB18030 tries UTF-8 first and falls back to decodeGB18030, which goes from bytes to
// UTF-16, then to code points, then to UTF-8. The deleter here closes the ICU converter on each
// way out.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

} // namespace

std::optional<std::string> decodeGB18030(std::string_view bytes) {
    // Keeps the sizes cast to int32 below, including the extra unit, well within range.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4)) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open("GB18030", &status));
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // Stop at the first invalid sequence instead of substituting.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // GB 18030 needs at least one byte per UTF-16 unit, so this holds the whole result and a
    // terminator.
    std::vector<UChar> utf16(bytes.size() + 1);
    const int32_t length = ucnv_toUChars(converter.get(), utf16.data(), static_cast<int32_t>(utf16.size()),
                                         bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    // ICU calls do nothing once status holds a failure, so this check covers setting the callback
    // as well as the conversion.
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    std::u32string out;
    out.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D840 DC00 gives 0x10000 + (0x40 << 10) + 0 = U+20000.
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        out += c;
    }
    return text::fromUtf32(out);
}

std::optional<std::string> decodeUtf8OrGB18030(std::string_view bytes) {
    // UTF-8 must be tried first, because many UTF-8 byte sequences are also valid GB 18030 and
    // would decode to the wrong characters.
    if (text::isValidUtf8(bytes)) {
        constexpr std::string_view bom("\xEF\xBB\xBF", 3);
        if (bytes.substr(0, bom.size()) == bom) {
            bytes.remove_prefix(bom.size());
        }
        return std::string(bytes);
    }
    return decodeGB18030(bytes);
}

} // namespace quarl
