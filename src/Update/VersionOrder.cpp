// Comparing version texts.
#include "Update/VersionOrder.h"

#include <QStringList>

#include <vector>

namespace quarl {

namespace {

// Cuts each version text into parts and compares them pairwise; the first unequal pair decides,
// otherwise the longer text's next part does. Numbers stay digit strings without leading zeros,
// which the comparison relies on, so a long run of digits cannot overflow.
struct Part {
    bool number = false;
    QString text; // digits without leading zeros for a number
};

bool isSeparator(QChar c) {
    return c == u'.' || c == u'-' || c == u'_' || c == u'+' || c.isSpace();
}

std::vector<Part> partsOf(const QString& version) {
    std::vector<Part> parts;
    int i = 0;
    while (i < version.size()) {
        const QChar c = version.at(i);
        if (isSeparator(c)) {
            ++i;
            continue;
        }
        const bool digit = c >= u'0' && c <= u'9';
        int j = i;
        // A part also ends where digits meet other characters: "1.0b2" gives 1, 0, b, 2.
        while (j < version.size() && !isSeparator(version.at(j)) &&
               ((version.at(j) >= u'0' && version.at(j) <= u'9') == digit)) {
            ++j;
        }
        Part part{digit, version.mid(i, j - i)};
        if (digit) {
            // The last digit stays, so "00" becomes "0", not an empty text.
            while (part.text.size() > 1 && part.text.startsWith(u'0')) {
                part.text.remove(0, 1);
            }
        }
        parts.push_back(std::move(part));
        i = j;
    }
    return parts;
}

int compareParts(const Part& a, const Part& b) {
    if (a.number && b.number) {
        // Without leading zeros, more digits mean a larger number: "10" beats "9", though as text
        // it sorts first.
        if (a.text.size() != b.text.size()) {
            return a.text.size() < b.text.size() ? -1 : 1;
        }
        return a.text.compare(b.text);
    }
    if (a.number != b.number) {
        return a.number ? 1 : -1;
    }
    return a.text.compare(b.text);
}

} // namespace

int compareVersions(const QString& a, const QString& b) {
    const std::vector<Part> left = partsOf(a);
    const std::vector<Part> right = partsOf(b);
    const size_t common = std::min(left.size(), right.size());
    for (size_t i = 0; i < common; ++i) {
        if (int order = compareParts(left[i], right[i]); order != 0) {
            return order < 0 ? -1 : 1;
        }
    }
    if (left.size() == right.size()) {
        return 0;
    }
    // The longer one goes on with a number (newer) or with text (a pre-release: older).
    const bool leftLonger = left.size() > right.size();
    // Only the first extra part counts: "1.0" against "1.0b2" looks at "b" and returns 1. An empty
    // version has no parts, so it is older than "1" but newer than "beta".
    const Part& next = leftLonger ? left[common] : right[common];
    const int longerIsNewer = next.number ? 1 : -1;
    return leftLonger ? longerIsNewer : -longerIsNewer;
}

} // namespace quarl
