// The resolution audit's pure parts.
#include "SelfTest/Audits/ResolutionRule.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace quarl::resolution {

std::string sizeText(Size size) {
    return std::to_string(size.width) + "×" + std::to_string(size.height);
}

int64_t keptBytes(const KeptSides& sides) {
    // The LL factors make the products 64-bit before they can overflow int. With sides of 600 and
    // 100 this is 1,440,000 + 80,000 = 1,520,000 bytes.
    return 4LL * sides.shown * sides.shown + 2 * 4LL * sides.variant * sides.variant;
}

Verdict judge(const HeldCover& cover, const KeptSides& sides) {
    Verdict verdict;
    auto fault = [&verdict](std::string what) {
        verdict.passed = false;
        verdict.faults.push_back(std::move(what));
    };
    const int card = cover.card.longEdge();
    // A missing picture is reported once here; the later card checks require card >= 1 so that
    // they don't add a second fault for it.
    if (card < 1) {
        fault("卡片没有图");
    } else if (card > sides.shown) {
        fault("卡片长边 " + std::to_string(card) + " 超过显示尺寸 " + std::to_string(sides.shown));
    }
    if (!cover.video && cover.origin == "file") {
        if (cover.fileCover && cover.fileCover->longEdge() >= 1) {
            const int original = cover.fileCover->longEdge();
            verdict.description = "原图 " + sizeText(*cover.fileCover);
            // The lower bound follows the original: with a shown side of 600, a 900 original needs
            // a card of 600, while a 300 original needs just 300.
            const int wanted = std::min(original, sides.shown);
            if (card >= 1 && card < wanted) {
                fault("卡片长边 " + std::to_string(card) + " 低于 " + std::to_string(wanted));
            }
            if (original < sides.shown) {
                verdict.smallOriginal = original;
                if (card > original) {
                    fault("卡片比原图还大（放大了）");
                }
            }
        }
    } else if (cover.origin == "generated") {
        verdict.description = "默认封面（程序画）";
        if (card >= 1 && card != sides.shown) {
            fault("卡片长边 " + std::to_string(card) + " 不是显示尺寸 " + std::to_string(sides.shown));
        }
    } else if (cover.video) {
        verdict.description = "视频截帧";
    }
    // The variants must match exactly, not just stay under a bound, so a missing one with long
    // edge 0 fails against a positive side.
    const auto variant = [&](const Size& size, const char* name) {
        if (size.longEdge() != sides.variant) {
            fault(std::string(name) + "长边 " + std::to_string(size.longEdge()) + " 不是 " +
                  std::to_string(sides.variant));
        }
    };
    variant(cover.frosted, "磨砂底");
    variant(cover.backdrop, "背景");
    if (cover.bytes > keptBytes(sides)) {
        fault("缓存占 " + std::to_string(cover.bytes) + " 字节，多于显示尺寸的 " + std::to_string(keptBytes(sides)));
    }
    return verdict;
}

double residentMB(const std::string& statusText) {
    std::istringstream lines(statusText);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("VmRSS:", 0) != 0) {
            continue;
        }
        // Six is the length of "VmRSS:", and strtoll skips the blanks after it. "VmRSS:  2048 kB"
        // gives 2.0; a line without a number leaves end at digits and returns -1.
        const char* digits = line.c_str() + 6;
        char* end = nullptr;
        const long long kB = std::strtoll(digits, &end, 10);
        if (end == digits || kB < 0) {
            return -1;
        }
        return static_cast<double>(kB) / 1024.0;
    }
    return -1;
}

} // namespace quarl::resolution
