// Remote commands: each handler calls the transport while it exists.
#include "Player/Transport/RemoteCommands.h"

#include "Player/Transport/TransportControl.h"

#include <QCoreApplication>

#include <utility>

namespace quarl {

namespace {

using Target = std::shared_ptr<QPointer<TransportControl>>;

// A handler that calls `call(transport, args…)` while the transport exists.
template <typename... Args, typename Call> std::function<void(Args...)> onTransport(const Target& target, Call call) {
    // The lambda copies the shared_ptr, so the cell outlives this RemoteCommands if need be, and
    // it looks the transport up at each call. The QPointer is null before `attach` and again once
    // the transport is destroyed, and the command is then dropped.
    return [target, call](Args... args) {
        if (TransportControl* transport = target->data()) {
            call(*transport, args...);
        }
    };
}

RepeatMode repeatFor(NowPlayingLoop loop) {
    switch (loop) {
    case NowPlayingLoop::track:
        return RepeatMode::one;
    case NowPlayingLoop::playlist:
        return RepeatMode::all;
    case NowPlayingLoop::none:
        break;
    }
    // Reached for `none`, and for a value outside the enum, which no case catches.
    return RepeatMode::off;
}

} // namespace

NowPlayingHandlers RemoteCommands::handlers(std::function<void()> raise) const {
    NowPlayingHandlers h;
    h.play = onTransport(target_, [](TransportControl& t) { t.play(); });
    h.pause = onTransport(target_, [](TransportControl& t) { t.pause(); });
    h.toggle = onTransport(target_, [](TransportControl& t) { t.togglePlay(); });
    h.next = onTransport(target_, [](TransportControl& t) { t.next(); });
    h.previous = onTransport(target_, [](TransportControl& t) { t.previous(); });
    h.stop = onTransport(target_, [](TransportControl& t) { t.stop(); });
    // The argument type is spelled out because it appears only in the returned std::function and
    // cannot be deduced; the handlers above get an empty list. seek goes to a position, while skip
    // moves by a signed number of seconds.
    h.seek = onTransport<double>(target_, [](TransportControl& t, double at) { t.seekTo(at); });
    h.skip = onTransport<double>(target_, [](TransportControl& t, double by) { t.seekBy(by); });
    h.setVolume = onTransport<double>(target_, [](TransportControl& t, double v) { t.setVolume(v, false); });
    h.setRate = onTransport<double>(target_, [](TransportControl& t, double rate) { t.setSpeed(rate, true); });
    h.setLoop = onTransport<NowPlayingLoop>(target_,
                                            [](TransportControl& t, NowPlayingLoop l) { t.setRepeat(repeatFor(l)); });
    h.setShuffle = onTransport<bool>(target_, [](TransportControl& t, bool on) { t.setShuffle(on); });
    // raise and quit do not go through target_, so they work without a transport.
    h.raise = std::move(raise);
    // Quitting goes through the application's usual end, whose about-to-quit step saves.
    h.quit = [] { QCoreApplication::quit(); };
    return h;
}

// Writes into the shared cell instead of replacing target_, so handlers handed out earlier reach
// this transport too. The transport is not owned.
void RemoteCommands::attach(TransportControl& transport) {
    *target_ = &transport;
}

} // namespace quarl
