#pragma once
// What the loaded libmpv's commands accept, by its client API version.

#include "PlayerCore/Audio/MPVEqualizerGraph.h"

namespace quarl {

// What the loaded libmpv's commands accept, decided by its client API version, so that one build
// works on mpv 0.35 and on newer versions.
struct MPVCapabilities {
    // "loadfile <url> <flags> <index> <options>": the index argument came with client API 2.3
    // (mpv 0.38); 0.35 takes the options third and refuses an index there.
    bool loadfileIndex = false;
    // "af-command <label> <command> <argument> <target>": the target came with client API 2.2
    // (mpv 0.37). Without it a command reaches every filter of the labelled lavfi graph.
    bool afCommandTarget = false;

    static MPVCapabilities forApiVersion(unsigned long version);
    // The capabilities of the libmpv this process runs with (mpv_client_api_version()).
    static MPVCapabilities ofLoadedLibrary();

    // The equalizer filter form this engine can change live: one graph whose filters af-command
    // addresses by target, or, without a target, one labelled filter per stage.
    MPVEqualizerGraph::Form equalizerGraphForm() const {
        return afCommandTarget ? MPVEqualizerGraph::Form::singleGraph : MPVEqualizerGraph::Form::perStage;
    }

    friend bool operator==(const MPVCapabilities&, const MPVCapabilities&) = default;
};

} // namespace quarl
