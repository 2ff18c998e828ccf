// FFT: the general forward FFT of the chroma analysis.
#include "PlayerCore/Analysis/FFT.h"

#include "PlayerCore/Analysis/FFTPlan.h"

namespace quarl::FFT {

// Sizes up to 2^16 run on a plan shared between calls, larger powers of two on one built here;
// mismatched lists or other lengths return false before either list is touched.
bool forward(std::vector<float>& re, std::vector<float>& im) {
    if (re.size() != im.size()) {
        return false;
    }
    if (re.size() == 1) {
        return true;
    }
    if (const FFTPlan* plan = FFTPlan::shared(re.size())) {
        plan->forward(re.data(), im.data());
        return true;
    }
    const FFTPlan plan(re.size());
    if (!plan.isValid()) {
        return false;
    }
    plan.forward(re.data(), im.data());
    return true;
}

} // namespace quarl::FFT
