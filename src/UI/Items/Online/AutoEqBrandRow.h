#pragma once
// AutoEqBrandRow: one brand as a row of the headphone-correction card's brand browser.

#include <QString>

namespace quarl {

// `section` is "major" for the popular brands, else the brand's letter; `count` is its models.
struct AutoEqBrandRow {
    QString section;
    QString name;
    int count = 0;
    friend bool operator==(const AutoEqBrandRow&, const AutoEqBrandRow&) = default;
};

} // namespace quarl
