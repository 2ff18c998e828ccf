// The queue's sort keys: HUD texts and the "goes before" rule of each ordering key.
#include "PlayerCore/Media/QueueSortKey.h"

#include "PlayerCore/Foundation/UnicodeText.h"

#include <unicode/coll.h>
#include <unicode/stringpiece.h>

#include <cmath>
#include <memory>

namespace quarl {

namespace {

// A missing or non-finite duration counts as 0, so the order stays a strict weak order.
double durationOf(const MediaItem& item) {
    return item.duration && std::isfinite(*item.duration) ? *item.duration : 0.0;
}

// Names as a Chinese reader orders them: the Chinese collation (Han characters by their pinyin,
// Latin names after them), case ignored, digit runs by their value. Each thread has its own
// collator; creating one is costly, comparing is not.
int nameCompare(std::string_view a, std::string_view b) {
    thread_local const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale("zh"), status));
        if (U_FAILURE(status) || !made) {
            return std::unique_ptr<icu::Collator>();
        }
        made->setStrength(icu::Collator::SECONDARY);
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        made->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
        return U_FAILURE(status) ? std::unique_ptr<icu::Collator>() : std::move(made);
    }();
    if (!collator) {
        return text::naturalCompareCaseInsensitive(a, b);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                              icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status)) {
        return text::naturalCompareCaseInsensitive(a, b);
    }
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

} // namespace

std::string_view hudText(QueueSortKey key) {
    switch (key) {
    case QueueSortKey::title:
        return "按标题";
    case QueueSortKey::artist:
        return "按艺人";
    case QueueSortKey::album:
        return "按专辑与曲序";
    case QueueSortKey::filename:
        return "按文件名";
    case QueueSortKey::duration:
        return "按时长";
    case QueueSortKey::reverse:
        return "倒序";
    case QueueSortKey::scramble:
        return "随机打乱";
    }
    return "按标题";
}

bool sortsBefore(QueueSortKey key, const MediaItem& a, const MediaItem& b) {
    switch (key) {
    case QueueSortKey::title:
        return nameCompare(a.title, b.title) < 0;
    case QueueSortKey::artist:
        return nameCompare(a.displayArtist() + a.title, b.displayArtist() + b.title) < 0;
    case QueueSortKey::album: {
        // Plain text order: UTF-8 bytes of the canonical forms compare like their scalar values.
        const std::string albumA = text::nfc(a.album.value_or(""));
        const std::string albumB = text::nfc(b.album.value_or(""));
        if (albumA != albumB) {
            return albumA < albumB;
        }
        if (a.discNumber.value_or(0) != b.discNumber.value_or(0)) {
            return a.discNumber.value_or(0) < b.discNumber.value_or(0);
        }
        if (a.trackNumber.value_or(0) != b.trackNumber.value_or(0)) {
            return a.trackNumber.value_or(0) < b.trackNumber.value_or(0);
        }
        return text::nfc(a.title) < text::nfc(b.title);
    }
    case QueueSortKey::filename:
        return nameCompare(a.url.lastPathComponent(), b.url.lastPathComponent()) < 0;
    case QueueSortKey::duration:
        return durationOf(a) < durationOf(b);
    case QueueSortKey::reverse:
    case QueueSortKey::scramble:
        return false;
    }
    return false;
}

} // namespace quarl
