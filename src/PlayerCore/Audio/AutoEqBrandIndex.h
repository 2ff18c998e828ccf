#pragma once
// AutoEqBrandIndex: the AutoEq index grouped by brand.

#include <cstdint>
#include <string>
#include <vector>

namespace quarl::AutoEq {

// The AutoEq index grouped by brand: the popular brands and every brand under its initial letter.
struct BrandIndex {
    struct Brand {
        std::string name;  // the written form most model names of the brand use
        int64_t count = 0; // distinct model names of the brand

        // The brand's key: its name lower-cased.
        std::string id() const;
        bool operator==(const Brand&) const = default;
    };

    struct Section {
        std::string letter; // "A" … "Z" or "#"
        std::vector<Brand> brands;
        bool operator==(const Section&) const = default;
    };

    std::vector<Brand> major;      // popular brands present in the index, in the fixed major order
    std::vector<Section> sections; // letters A to Z, then "#"

    std::vector<std::string> letters() const;

    bool operator==(const BrandIndex&) const = default;
};

} // namespace quarl::AutoEq

template <> struct std::hash<quarl::AutoEq::BrandIndex::Brand> {
    size_t operator()(const quarl::AutoEq::BrandIndex::Brand& brand) const noexcept;
};
