#pragma once
// ScanControl: hold-to-scan, from the arrow keys and from the play bar's previous and next buttons.

#include "Player/Transport/ScanState.h"
#include "System/Time/Clock.h"

#include <QObject>

#include <cstddef>
#include <vector>

namespace quarl {

class PlaybackEngine;
class SettingsControl;
class TransportControl;

// Runs the scan: a held arrow key or button seeks by keyframes in its direction at a rate that
// grows from 2 to 32 media seconds per second, with the volume faded out while it runs, and one
// exact seek where it stops before the sound fades back in. The play bar reads the direction and
// rate; the transport holds back the engine's volume reports while `scanVolumeOverride` holds.
class ScanControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(int scanDirection READ scanDirection NOTIFY scanChanged)
    Q_PROPERTY(double scanRate READ scanRate NOTIFY scanChanged)

public:
    // `transport` gives the media, position, duration, volume and mute, steps and skips, moves the
    // shown position and holds back the engine's volume reports; `settings` gives the seek step.
    // They and `engine` (may be none) outlive the scan.
    ScanControl(TransportControl& transport, const SettingsControl& settings, Clock& clock,
                PlaybackEngine* engine, QObject* parent = nullptr);
    ~ScanControl() override;

    ScanControl(const ScanControl&) = delete;
    ScanControl& operator=(const ScanControl&) = delete;

    int scanDirection() const { return scan_.direction; }
    double scanRate() const { return scan_.rate; }
    double scanEndedAt() const { return scan_.endedAt; }
    bool scanVolumeOverride() const;

    // ---- Arrow keys (the keyboard monitor) ----
    // A first key-down steps by the seek step; its auto-repeat scans once the key was held long enough.
    void arrowKeyDown(int direction, bool isRepeat);
    void arrowKeyUp(int direction);

    // ---- The scan ----
    void beginScan(int direction);
    // Ends a running scan with its exact seek and the fade-in; nothing when none runs.
    void endScan();

    // ---- Play bar buttons ----
    // A click on the previous (-1) or next (+1) button: ends a running scan, is ignored right
    // after one, else skips.
    Q_INVOKABLE void tapScanButton(int direction);
    // The button was held past the hold threshold.
    Q_INVOKABLE void holdScanButton(int direction);
    // The button was let go or went away: a running scan of its direction ends.
    Q_INVOKABLE void releaseScanButton(int direction);

signals:
    void scanChanged();
    // A scan tick moved the position.
    void scanMoved();

private:
    void setScanRate(double rate);
    void scanTick(int generation, int direction, double t0, double lastTick, double p);
    void scanMove(double t);
    void runFade(int generation, std::vector<double> steps, size_t next, bool restoreAtEnd);

    TransportControl& transport_;
    const SettingsControl& settings_;
    Clock& clock_;
    PlaybackEngine* engine_;

    ScanState scan_;
};

} // namespace quarl
