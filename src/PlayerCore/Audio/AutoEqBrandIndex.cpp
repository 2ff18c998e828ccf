// AutoEqBrandIndex: the AutoEq index grouped by brand.
#include "PlayerCore/Audio/AutoEqBrandIndex.h"

#include "PlayerCore/Foundation/UnicodeText.h"

#include <functional>

namespace quarl::AutoEq {

std::string BrandIndex::Brand::id() const {
    return text::lowercased(name);
}

// The captions keep the order of `sections`, one for each section, so index i here is also the
// index of its section.
std::vector<std::string> BrandIndex::letters() const {
    std::vector<std::string> out;
    out.reserve(sections.size());
    for (const auto& section : sections) {
        out.push_back(section.letter);
    }
    return out;
}

} // namespace quarl::AutoEq

size_t std::hash<quarl::AutoEq::BrandIndex::Brand>::operator()(
    const quarl::AutoEq::BrandIndex::Brand& brand) const noexcept {
    // The hash mixes the same two fields that the defaulted comparison reads, so equal brands hash
    // alike. The name counts as written, not lower-cased as in `id`.
    return std::hash<std::string>{}(brand.name) * 31 + std::hash<int64_t>{}(brand.count);
}
