#pragma once
// MPVEqualizerGraph: the equalizer as libmpv audio filter text.

#include "PlayerCore/Audio/EQState.h"

#include <string>
#include <string_view>
#include <vector>

// The equalizer as libmpv audio filter text: a preamp volume stage followed by one peaking filter
// per band, always with the same structure for a band count, so that switching the equalizer on or
// off, moving a fader or applying a preset only sends live "af-command" commands and never rebuilds
// the chain (a disabled state keeps the stages with mix 0 and a 0 dB preamp).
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

// The whole filter text of a state.
std::string filterString(const EQState& state, Form form = Form::singleGraph);

// Live commands, as argument lists for the engine's command call.
// singleGraph: "af-command", "kelmoeq", "gain", fmt(db), "equalizer@b<band>"
// perStage:    "af-command", "kelmoeq-b<band>", "gain", fmt(db)
std::vector<std::string> gainCommand(int band, double db, Form form = Form::singleGraph);
// As gainCommand with the command "mix" and the mix factor (nominally 0 … 1).
std::vector<std::string> mixCommand(int band, double mix, Form form = Form::singleGraph);
// singleGraph: "af-command", "kelmoeq", "volume", fmt(db) + "dB", "volume@pre"
// perStage:    "af-command", "kelmoeq-pre", "volume", fmt(db) + "dB"
std::vector<std::string> preampCommand(double db, Form form = Form::singleGraph);

// The number text of the filters and commands: rounded to 3 decimals (halves away from zero), an
// integral value as a plain integer, any other with its trailing zeros dropped. A non-finite value
// is written as 0, so that it never reaches the engine.
std::string fmt(double value);

} // namespace quarl::MPVEqualizerGraph
