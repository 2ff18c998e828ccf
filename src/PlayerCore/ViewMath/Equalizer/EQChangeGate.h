#pragma once
// EQChangeGate: fader moves collected between frames, so the engine gets one change per frame.

#include <optional>
#include <vector>

namespace quarl {

// A fader reports every pointer move, many between two frames; each change sent to the engine
// rebuilds a band's filter. The gate keeps only the newest value of each fader (a band's index, or
// `preamp`) until the frame takes it, and a drag's end takes it at once, so the last value always
// arrives and nothing older follows it.
class EQChangeGate {
public:
    static constexpr int preamp = -1;

    struct Change {
        int fader = 0;
        double value = 0;
        friend bool operator==(const Change&, const Change&) = default;
    };

    // The newest value of a fader; it replaces one still waiting.
    void propose(int fader, double value);
    // The waiting changes, oldest fader first, one per fader; the gate is empty afterwards.
    std::vector<Change> take();
    bool waiting() const { return !pending_.empty(); }

private:
    std::vector<Change> pending_;
};

} // namespace quarl
