#pragma once
// EQFaderLaw: how a pointer's height on a band or preamp fader becomes a gain, and back.

#include <string>

namespace quarl::EQFaderLaw {

// A band fader's gain for a pointer at `y` on a track `height` high (y grows downward): +12 dB at
// the top and above it, −12 dB at the bottom and below it, 0 within ±0.35 dB of the middle,
// otherwise in 0.5 dB steps (halves away from zero).
double bandGain(double y, double height);
// The top of the track (0) for +12 dB down to `height` for −12 dB.
double bandY(double gain, double height);
// The preamp fader's gain for a pointer at `y` on a track `height` high: +6 dB at the top, −12 dB at
// the bottom, 0.5 dB steps, no dead zone.
double preampGain(double y, double height);
double preampY(double gain, double height);

// "%+.1f" of a gain, under the C locale ("+3.0", "-0.5", "+0.0").
std::string signedGain(double db);
// The value pill's frequency: "12 kHz" from 10 kHz up, "1.2 kHz" from 1 kHz, else "63 Hz".
std::string pillFrequency(double hz);
// The value pill's text: "+3.0 dB · 1.2 kHz".
std::string pillText(double gain, double hz);
// A band fader's accessible name: its caption, "：", the signed gain and " dB".
std::string accessibleName(double gain, double hz);

} // namespace quarl::EQFaderLaw
