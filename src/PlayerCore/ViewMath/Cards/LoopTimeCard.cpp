// LoopTimeCard: the rules of the A-B loop card around its two time fields (the seam chip's help,
// the chorus chip's states).
#include "PlayerCore/ViewMath/Cards/LoopTimeCard.h"

#include "PlayerCore/Foundation/Numbers.h"

#include <cmath>

namespace quarl::LoopTimeCard {

namespace {

// "%+.1f": the sign always shown, also for zero.
std::string signedFixed(double value, int decimals) {
    const std::string digits = numtext::fixed(finiteOr(value, 0), decimals);
    return digits.front() == '-' ? digits : "+" + digits;
}

} // namespace

std::string seamHelp(bool seamAlign, const std::optional<LoopSeamResult>& info) {
    if (!seamAlign) {
        return "已关：按你设的位置直接跳回（可能有轻微咔声）";
    }
    if (!info) {
        return "开：自动把起点、终点挪到波形能连续接上的位置（各 ±12ms 内），接缝没有咔声";
    }
    return "已对齐：起点 " + signedFixed(info->shiftA, 1) + "ms、终点 " + signedFixed(info->shiftB, 1) +
           "ms；接缝跳变 " + numtext::fixed(finiteOr(info->jumpBefore, 0), 3) + " → " +
           numtext::fixed(finiteOr(info->jumpAfter, 0), 3);
}

bool chorusSelected(std::optional<double> firstSectionStart, std::optional<double> a) {
    return firstSectionStart && a && std::abs(*a - *firstSectionStart) < 0.05;
}

bool chorusEnabled(bool analyzing, bool hasCurrent, bool currentIsFile) {
    return !analyzing && hasCurrent && currentIsFile;
}

} // namespace quarl::LoopTimeCard
