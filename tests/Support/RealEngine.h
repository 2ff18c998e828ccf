#pragma once
// The engine maker of a controller over the real libmpv: the test's options set after the fixed
// ones (no picture, no sound device, …), the engine it made noted for the test to read.

#include "Engine/MPVEngine.h"

#include <functional>
#include <memory>
#include <string>

namespace quarl::testing {

inline std::function<std::unique_ptr<PlaybackEngine>(const std::string&)> realEngine(MPVEngine::OptionList options,
                                                                                   MPVEngine** made) {
    return [options = std::move(options), made](const std::string& initialAudioFilter) {
        MPVEngine::Settings settings;
        settings.initialAudioFilter = initialAudioFilter;
        settings.extraOptions = options;
        auto engine = std::make_unique<MPVEngine>(settings);
        *made = engine.get();
        return std::unique_ptr<PlaybackEngine>(std::move(engine));
    };
}

} // namespace quarl::testing
