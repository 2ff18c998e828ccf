// UnicodeText: unicode operations on UTF-8 texts: NFC, trimming, case folding, graphemes, UTF-8
// scanning, natural order and regular expressions.
#include "PlayerCore/Foundation/UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <mutex>

namespace quarl::text {

namespace {

// Wraps ICU for callers that hold UTF-8: most functions convert to UTF-16 with toIcu, do the work
// there and convert back with fromIcu. toIcu replaces invalid bytes with U+FFFD and takes its
// length as int32, so texts must stay below 2 GiB. Where ICU cannot supply a service, simpler
// results stand in, such as the text unchanged or a byte comparison. The collators and the break
// iterator are kept per thread, while a Regex holds one compiled pattern and makes a matcher per
// call. utf8SequenceLength works on the bytes without ICU and is the base of isValidUtf8.
icu::UnicodeString toIcu(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string fromIcu(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The predicate sees whole code points on both paths, so a space of several bytes, such as U+3000,
// is tested as one character. When everything is trimmed the two ends meet and the result is
// empty.
template <typename Pred> std::string trimIf(std::string_view text, Pred isTrimmed) {
    // ASCII, the common case, is trimmed byte by byte (each byte is its own character), without
    // the round trip through UTF-32.
    if (isAscii(text)) {
        size_t begin = 0;
        size_t end = text.size();
        while (begin < end && isTrimmed(static_cast<char32_t>(text[begin]))) {
            ++begin;
        }
        while (end > begin && isTrimmed(static_cast<char32_t>(text[end - 1]))) {
            --end;
        }
        return std::string(text.substr(begin, end - begin));
    }
    const std::u32string chars = toUtf32(text);
    size_t begin = 0;
    size_t end = chars.size();
    while (begin < end && isTrimmed(chars[begin])) {
        ++begin;
    }
    while (end > begin && isTrimmed(chars[end - 1])) {
        --end;
    }
    return fromUtf32(std::u32string_view(chars).substr(begin, end - begin));
}

// The root collator is costly to create; clones are cheap and not shared between threads.
std::unique_ptr<icu::Collator> makeNaturalCollator(bool caseInsensitive) {
    static std::once_flag once;
    static std::unique_ptr<icu::Collator> prototype;
    // Runs once for all threads. A failed creation also counts as done: the prototype stays null
    // and is not tried again, and each caller gets a null collator.
    std::call_once(once, [] {
        UErrorCode status = U_ZERO_ERROR;
        prototype.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            prototype.reset();
            return;
        }
        // Compares runs of digits by their value, so "Track 2" sorts before "Track 10". Clones
        // take this setting over from the prototype.
        prototype->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    });
    if (!prototype) {
        return nullptr;
    }
    std::unique_ptr<icu::Collator> collator(prototype->clone());
    UErrorCode status = U_ZERO_ERROR;
    // Secondary strength ignores case but still tells accents apart: "a" equals "A" and differs
    // from "á". Tertiary strength tells case apart as well.
    collator->setStrength(caseInsensitive ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
    collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    return collator;
}

int compareWith(bool caseInsensitive, std::string_view a, std::string_view b) {
    // Each thread makes its own pair on its first comparison and keeps it, so later comparisons
    // need neither a lock nor a new clone.
    thread_local std::unique_ptr<icu::Collator> sensitive = makeNaturalCollator(false);
    thread_local std::unique_ptr<icu::Collator> insensitive = makeNaturalCollator(true);
    icu::Collator* collator = caseInsensitive ? insensitive.get() : sensitive.get();
    if (!collator) {
        // Without a collator the order is by bytes, brought to the same -1, 0 and 1. Digits then
        // no longer sort by value.
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                              icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    // A result of 0 does not mean equal bytes: composed and decomposed "é" compare as equal. A
    // sort that needs a fixed order for such texts must break the tie itself.
    return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

} // namespace

std::string nfc(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    const icu::UnicodeString source = toIcu(text);
    // Text already in NFC is returned with its own bytes, which spares the conversion back.
    if (normalizer->isNormalized(source, status) && U_SUCCESS(status)) {
        return std::string(text);
    }
    // A failure left over from the check would turn normalize into a no-op, so the status starts
    // afresh.
    status = U_ZERO_ERROR;
    const icu::UnicodeString result = normalizer->normalize(source, status);
    return U_SUCCESS(status) ? fromIcu(result) : std::string(text);
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    // Equal bytes settle it without normalizing. Otherwise "e" followed by U+0301 matches the
    // single character U+00E9.
    return a == b || nfc(a) == nfc(b);
}

bool isSpaceSeparator(char32_t c) {
    // The tab is named separately because Unicode classes it as a control character. Line breaks
    // are not matched, so trimSpaces keeps them, while the no-break space U+00A0 is trimmed.
    return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

std::string trimSpaces(std::string_view text) {
    return trimIf(text, isSpaceSeparator);
}

std::string trimWhitespace(std::string_view text) {
    // The White_Space property also covers line breaks, which is how this differs from trimSpaces.
    return trimIf(text, [](char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; });
}

std::string lowercased(std::string_view text) {
    icu::UnicodeString s = toIcu(text);
    // The root locale keeps the result the same on every machine; under Turkish rules "I" would
    // become a dotless i.
    s.toLower(icu::Locale::getRoot());
    return fromIcu(s);
}

std::string uppercased(std::string_view text) {
    icu::UnicodeString s = toIcu(text);
    // The result can be longer than the input: "ß" becomes "SS".
    s.toUpper(icu::Locale::getRoot());
    return fromIcu(s);
}

std::string caseFolded(std::string_view text) {
    icu::UnicodeString s = toIcu(text);
    // Folding is meant for comparing, not for display: "ß" and "ss" both fold to "ss", which
    // lowercasing would keep apart.
    s.foldCase();
    return fromIcu(s);
}

namespace {

// Creating a character break iterator costs several times more than walking a short text with
// one, and names are measured in loops, so each thread keeps one. Nothing when ICU cannot make it.
icu::BreakIterator* characterBreaks() {
    thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

} // namespace

size_t graphemeCount(std::string_view text) {
    icu::BreakIterator* it = characterBreaks();
    if (!it) {
        // Without an iterator, code points are counted instead, so "e" followed by U+0301 counts
        // as two rather than one.
        return toUtf32(text).size();
    }
    const icu::UnicodeString s = toIcu(text);
    // The iterator keeps a reference to s, not a copy. It outlives this call, so every use must
    // set a new text before moving it.
    it->setText(s);
    size_t count = 0;
    it->first();
    while (it->next() != icu::BreakIterator::DONE) {
        ++count;
    }
    return count;
}

std::string truncateGraphemes(std::string_view text, size_t count) {
    icu::BreakIterator* it = characterBreaks();
    if (!it) {
        // With no boundaries to cut at, the text is returned whole and may be longer than asked
        // for.
        return std::string(text);
    }
    const icu::UnicodeString s = toIcu(text);
    it->setText(s);
    // end is the last boundary reached, as a UTF-16 offset. A count of 0 leaves it at the start
    // and gives an empty text; running out of boundaries returns the whole text.
    int32_t end = it->first();
    for (size_t i = 0; i < count; ++i) {
        const int32_t next = it->next();
        if (next == icu::BreakIterator::DONE) {
            return fromIcu(s);
        }
        end = next;
    }
    return fromIcu(icu::UnicodeString(s, 0, end));
}

// Gives the byte length, 1 to 4, of the character starting at `at`, or 0 at the end of the text or
// where no valid sequence starts. Callers that step by the result must handle 0, or they would
// never move on.
size_t utf8SequenceLength(std::string_view text, size_t at) {
    if (at >= text.size()) {
        return 0;
    }
    const auto b0 = static_cast<unsigned char>(text[at]);
    if (b0 < 0x80) {
        return 1;
    }
    // Checks the bounds first, so a sequence cut off by the end of the text is invalid and nothing
    // is read past it.
    auto continuation = [&](size_t k) {
        return at + k < text.size() && (static_cast<unsigned char>(text[at + k]) & 0xC0) == 0x80;
    };
    // Starts at C2 because C0 and C1 could only begin overlong forms of ASCII. Those two, and
    // stray continuation bytes 80 to BF, fall through to the final 0.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        return continuation(1) ? 2 : 0;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!continuation(1) || !continuation(2)) {
            return 0;
        }
        const auto b1 = static_cast<unsigned char>(text[at + 1]);
        // For example, E0 9F BF would spell U+07FF, which fits in two bytes, and ED A0 80 would
        // spell the surrogate U+D800.
        if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 > 0x9F)) {
            return 0; // overlong form or a UTF-16 surrogate
        }
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) {
            return 0;
        }
        const auto b1 = static_cast<unsigned char>(text[at + 1]);
        // F4 90 80 80 would spell U+110000, one past the last code point.
        if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 > 0x8F)) {
            return 0; // overlong form or past U+10FFFF
        }
        return 4;
    }
    return 0;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t length = utf8SequenceLength(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::u32string toUtf32(std::string_view text) {
    const icu::UnicodeString s = toIcu(text);
    std::u32string out;
    // The count of UTF-16 units is an upper bound, as each code point takes one or two of them.
    out.reserve(static_cast<size_t>(s.length()));
    for (int32_t i = 0; i < s.length();) {
        const UChar32 c = s.char32At(i);
        out.push_back(static_cast<char32_t>(c));
        // Steps over both halves of a surrogate pair, so the low half is not read as a character
        // of its own.
        i += U16_LENGTH(c);
    }
    return out;
}

std::string fromUtf32(std::u32string_view text) {
    icu::UnicodeString s;
    for (const char32_t c : text) {
        // A lone surrogate is stored as it is here and becomes U+FFFD when fromIcu writes UTF-8.
        s.append(static_cast<UChar32>(c));
    }
    return fromIcu(s);
}

int naturalCompare(std::string_view a, std::string_view b) {
    return compareWith(false, a, b);
}

int naturalCompareCaseInsensitive(std::string_view a, std::string_view b) {
    return compareWith(true, a, b);
}

struct Regex::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
};

// A pattern that does not compile throws nothing: impl_ stays empty and isValid returns false.
// Matching then finds nothing, and replaceAll returns its text unchanged.
Regex::Regex(std::string_view pattern, bool caseInsensitive) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        toIcu(pattern), caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, parseError, status));
    if (U_SUCCESS(status) && compiled) {
        impl_ = std::make_unique<Impl>();
        impl_->pattern = std::move(compiled);
    }
}

// The destructor and the moves are defaulted below Impl because destroying what impl_ owns needs
// the complete type. A Regex that was moved from has no impl_ and acts like an invalid one.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::isValid() const {
    return impl_ != nullptr;
}

namespace {

// Maps UTF-16 offsets of an ICU string back to UTF-8 byte offsets.
// UTF-8 byte offsets of UTF-16 positions met in increasing order: each call continues from the
// last, so the offsets of all matches in a text cost one pass over it.
class Utf8Cursor {
public:
    // Keeps only a reference, so the string must outlive the cursor.
    explicit Utf8Cursor(const icu::UnicodeString& s) : s_(s) {}
    // Only moves forward; an offset behind the current one returns the current position. U+1F600
    // takes two units and four bytes, so after "a" the offsets 1 and 3 give bytes 1 and 5. The
    // results fit the caller's bytes only if those were valid UTF-8, since toIcu replaces an
    // invalid byte with a three-byte character.
    size_t offset(int32_t utf16Offset) {
        while (utf16_ < utf16Offset) {
            const UChar32 c = s_.char32At(utf16_);
            // An unpaired surrogate becomes U+FFFD in UTF-8: three bytes, like any other BMP unit.
            utf8_ += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
            utf16_ += U16_LENGTH(c);
        }
        return utf8_;
    }

private:
    const icu::UnicodeString& s_;
    int32_t utf16_ = 0;
    size_t utf8_ = 0;
};

Regex::Match makeMatch(Utf8Cursor& cursor, icu::RegexMatcher& m) {
    UErrorCode status = U_ZERO_ERROR;
    Regex::Match match;
    // The start must be asked for before the end, because the cursor cannot go back.
    match.begin = cursor.offset(m.start(status));
    match.end = cursor.offset(m.end(status));
    // Group 0 is the whole match, so the list holds one entry more than the pattern has groups.
    for (int32_t g = 0; g <= m.groupCount(); ++g) {
        status = U_ZERO_ERROR;
        const int32_t start = m.start(g, status);
        // A group that took no part has start -1 and is stored as nothing, unlike one that matched
        // an empty text. "(a)|(b)" on "b" gives "b", nothing, "b".
        if (U_FAILURE(status) || start < 0) {
            match.groups.emplace_back(std::nullopt);
        } else {
            match.groups.emplace_back(fromIcu(m.group(g, status)));
        }
    }
    return match;
}

} // namespace

std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const {
    if (!impl_) {
        return std::nullopt;
    }
    const icu::UnicodeString s = toIcu(text);
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to s without copying it, so s must stay alive and unchanged while the
    // matcher is in use.
    std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(s, status));
    // The status is tested before m is used, since a failed creation may leave no matcher. The
    // second test catches an error raised during the search itself.
    if (U_FAILURE(status) || !m->find(status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    Utf8Cursor cursor(s);
    return makeMatch(cursor, *m);
}

std::vector<Regex::Match> Regex::allMatches(std::string_view text) const {
    std::vector<Regex::Match> out;
    if (!impl_) {
        return out;
    }
    const icu::UnicodeString s = toIcu(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(s, status));
    // One cursor serves all matches, which is possible because find returns them from left to
    // right.
    Utf8Cursor cursor(s);
    // ICU steps past an empty match, so the loop ends even for a pattern like "x*". An error
    // midway ends it too, and the matches found so far are returned.
    while (U_SUCCESS(status) && m->find(status) && U_SUCCESS(status)) {
        out.push_back(makeMatch(cursor, *m));
    }
    return out;
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
    if (!impl_) {
        return std::string(text);
    }
    const icu::UnicodeString s = toIcu(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(s, status));
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    // Escape "$" and "\" so the replacement is taken literally.
    icu::UnicodeString literal;
    // A replacement of "$1" is passed on as "\$1", so those two characters are inserted and not
    // the text of the first group.
    for (const char32_t c : toUtf32(replacement)) {
        if (c == U'$' || c == U'\\') {
            literal.append(static_cast<UChar>(u'\\'));
        }
        literal.append(static_cast<UChar32>(c));
    }
    const icu::UnicodeString result = m->replaceAll(literal, status);
    // If ICU reports an error, the text comes back as it was, not partly replaced.
    return U_SUCCESS(status) ? fromIcu(result) : std::string(text);
}

} // namespace quarl::text
