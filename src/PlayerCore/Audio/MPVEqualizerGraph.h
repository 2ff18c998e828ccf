#pragma once
// MPVEqualizerGraph: the equalizer as libmpv audio filter text.

#include "PlayerCore/Audio/EQState.h"

#include <string>
#include <string_view>
#include <vector>

// The equalizer as libmpv audio filter text: a preamp volume stage followed by one peaking filter
// per band. While the equalizer is off the chain has no stages at all, so it costs nothing; switching
// it on puts the stages in silent (mix 0, preamp 0 dB, which leaves the signal as it is) and ramps them
// up with live "af-command" commands, switching it off ramps them down and then takes them out.
// Moving a fader or applying a preset only sends live commands and never rebuilds the chain. Every
// lavfi graph runs on the audio thread alone ("o=[threads=1]"): an equalizer stage is far too small
// to gain from the thread pool libavfilter would start for each graph.
//
// Two forms of the same filters exist because engines differ in how "af-command" reaches a filter:
// - `Form::singleGraph`: one lavfi graph labelled "kelmoeq" whose filters have instance names
//   ("volume@pre", "equalizer@b0" …); commands name the graph and the instance as their target. This
//   needs an engine whose "af-command" takes a target argument.
// - `Form::perStage`: one labelled lavfi filter per stage ("@kelmoeq-pre", "@kelmoeq-b0" …), for
//   libmpv 0.35, whose "af-command" has no target and sends the command to every filter of the
//   labelled graph. It works on newer engines as well.
namespace quarl::MPVEqualizerGraph {

enum class Form { singleGraph, perStage };

// "kelmoeq": the label of the graph (the prefix of every stage's label in the per-stage form).
inline constexpr std::string_view label = "kelmoeq";

// The label of a stage in the per-stage form: "kelmoeq-pre" and "kelmoeq-b" + band.
std::string preampLabel();
std::string bandLabel(int band);

// The lavfi graph option that keeps a graph on the thread that runs it.
inline constexpr std::string_view singleThreadOption = "o=[threads=1]";

// One labelled lavfi filter running `graph` on a single thread: "@<label>:lavfi=[<graph>]:o=[threads=1]".
std::string lavfi(const std::string& stageLabel, const std::string& graph);

// The equalizer's part of the engine's filter chain: the stages of an enabled state, nothing for a
// disabled one.
std::string filterString(const EQState& state, Form form = Form::singleGraph);
// The stages of a state whether it is enabled or not; a disabled state's stages have mix 0 and a 0 dB
// preamp, so they leave the signal as it is. The chain gets them when the equalizer is switched on.
std::string stagesString(const EQState& state, Form form = Form::singleGraph);

// Live commands: the arguments that follow the engine's filter command ("af-command") in its
// argument list; the caller puts the command's name first.
// singleGraph: "kelmoeq", "gain", fmt(db), "equalizer@b<band>"
// perStage:    "kelmoeq-b<band>", "gain", fmt(db)
std::vector<std::string> gainArguments(int band, double db, Form form = Form::singleGraph);
// As gainArguments with the filter command "mix" and the mix factor (nominally 0 … 1).
std::vector<std::string> mixArguments(int band, double mix, Form form = Form::singleGraph);
// singleGraph: "kelmoeq", "volume", fmt(db) + "dB", "volume@pre"
// perStage:    "kelmoeq-pre", "volume", fmt(db) + "dB"
std::vector<std::string> preampArguments(double db, Form form = Form::singleGraph);

// The number text of the filters and commands: rounded to 3 decimals (halves away from zero), an
// integral value as a plain integer, any other with its trailing zeros dropped. A non-finite value
// is written as 0, so that it never reaches the engine.
std::string fmt(double value);

} // namespace quarl::MPVEqualizerGraph
