/*
 * Forwards the playback interface to the MPVEngine it owns. Calls go straight through with
 * unchanged arguments, and the adapter keeps no state of its own besides the engine pointer.
 * Events travel the other way, through the handler stored in the engine.
 */
#include "Engine/MPVEngineAdapter.h"

#include "Engine/MPVEngine.h"

namespace quarl {

MPVEngineAdapter::MPVEngineAdapter(std::unique_ptr<MPVEngine> engine) : engine_(std::move(engine)) {}

// Defaulted here, where MPVEngine is a complete type; in the header, unique_ptr could not delete
// the merely declared class.
MPVEngineAdapter::~MPVEngineAdapter() = default;

bool MPVEngineAdapter::hasHandle() const {
    // Asks the engine for its handle and does not test engine_ itself, which must not be null.
    return engine_->handle() != nullptr;
}

void MPVEngineAdapter::load(const Url& url, std::optional<double> start, const std::string& mode) {
    engine_->load(url, start, mode);
}

void MPVEngineAdapter::command(const std::vector<std::string>& args) {
    engine_->command(args);
}

void MPVEngineAdapter::commandAsync(const std::vector<std::string>& args) {
    engine_->commandAsync(args);
}

void MPVEngineAdapter::setFlag(const std::string& name, bool value) {
    engine_->setFlag(name, value);
}

void MPVEngineAdapter::setDouble(const std::string& name, double value) {
    engine_->setDouble(name, value);
}

void MPVEngineAdapter::setString(const std::string& name, const std::string& value) {
    engine_->setString(name, value);
}

std::optional<bool> MPVEngineAdapter::getFlag(const std::string& name) {
    return engine_->getFlag(name);
}

std::optional<double> MPVEngineAdapter::getDouble(const std::string& name) {
    return engine_->getDouble(name);
}

std::optional<std::string> MPVEngineAdapter::getString(const std::string& name) {
    return engine_->getString(name);
}

std::vector<PlaybackEngine::Track> MPVEngineAdapter::tracks() {
    return engine_->tracks();
}

void MPVEngineAdapter::setEventHandler(EventHandler handler) {
    // Assigns the engine's one onEvent member, so a later handler replaces the earlier one.
    engine_->onEvent = std::move(handler);
}

void MPVEngineAdapter::shutdown() {
    engine_->shutdown();
}

} // namespace quarl
