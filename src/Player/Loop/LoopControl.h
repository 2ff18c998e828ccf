#pragma once
// LoopControl: the A-B loop, its seam alignment and the repeated sections of the current file.

#include "Player/AnalysisServices.h"
#include "Player/Hud/HudControl.h"
#include "Player/Loop/LoopAnalysisState.h"
#include "PlayerCore/Analysis/ChorusDetector.h"
#include "PlayerCore/Analysis/LoopSeamResult.h"
#include "System/Prefs/PreferenceStore.h"
#include "System/Time/Clock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarl {

class CancelToken;
class PlaybackEngine;
class CardControl;
class QueueModel;
class TransportControl;

// Holds the loop points A and B and writes them to the engine, moves them to the least audible
// seam off the GUI thread ("loopSeamAlign", stored), finds the repeated sections of a local file
// and loops one, and gives the loop card its values. Unset points and no preview read as NaN.
class LoopControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(double abA READ abASeconds NOTIFY abLoopChanged)
    Q_PROPERTY(double abB READ abBSeconds NOTIFY abLoopChanged)
    Q_PROPERTY(bool hasLoopA READ hasLoopA NOTIFY abLoopChanged)
    Q_PROPERTY(bool hasLoopB READ hasLoopB NOTIFY abLoopChanged)
    Q_PROPERTY(double loopPreviewA READ loopPreviewA NOTIFY loopPreviewChanged)
    Q_PROPERTY(double loopPreviewB READ loopPreviewB NOTIFY loopPreviewChanged)
    Q_PROPERTY(bool loopSeamAlign READ loopSeamAlign NOTIFY loopSeamAlignChanged)
    Q_PROPERTY(bool analyzingSections READ analyzingSections NOTIFY analyzingSectionsChanged)
    Q_PROPERTY(QString loopSeamHelp READ loopSeamHelp NOTIFY loopCardChanged)
    Q_PROPERTY(bool chorusLooped READ chorusLooped NOTIFY loopCardChanged)
    Q_PROPERTY(bool canFindChorus READ canFindChorus NOTIFY loopCardChanged)

public:
    // `queue` gives the current item; `transport` its position and duration, and seeks and plays;
    // `cards` the open parameter card. `services` and `engine` outlive the loop. The seam
    // preference is read here.
    LoopControl(const QueueModel& queue, TransportControl& transport, CardControl& cards, Clock& clock,
                PreferenceStore& prefs, HudControl& hud,
                const AnalysisServices& services, PlaybackEngine* engine, bool selfTest,
                QObject* parent = nullptr);
    ~LoopControl() override;

    // ---- A-B loop and seam alignment ----
    const std::optional<double>& abA() const { return abA_; }
    const std::optional<double>& abB() const { return abB_; }
    bool hasLoopA() const { return abA_.has_value(); }
    bool hasLoopB() const { return abB_.has_value(); }
    double abASeconds() const;
    double abBSeconds() const;
    // A or B at a time in seconds; none: at the current position.
    void setLoopStart(std::optional<double> seconds);
    void setLoopEnd(std::optional<double> seconds);
    void setLoopRange(double a, double b, bool quiet);
    // Sets A (start) or B to a time in seconds, as `setLoopStart` / `setLoopEnd` do.
    Q_INVOKABLE void setLoopPoint(bool start, double seconds);
    Q_INVOKABLE void clearABLoop();
    Q_INVOKABLE void nudgeLoop(bool start, double by);
    bool loopSeamAlign() const { return loopSeamAlign_; }
    // Stored under "loopSeamAlign".
    Q_INVOKABLE void setLoopSeamAlign(bool align);
    Q_INVOKABLE void toggleLoopSeamAlign();
    Q_INVOKABLE void toggleLoopEditor();
    void scheduleLoopSeam();
    const std::optional<LoopSeamResult>& loopSeamInfo() const { return analysis_.loopSeamInfo; }
    // Blocking, never on the GUI thread: the seam-aligned points of the loop A → B of a file.
    static std::optional<LoopSeamResult> alignSeam(const std::string& path, double a, double b,
                                                   const CancelToken* cancel);

    // ---- Repeated sections (+Sections) ----
    Q_INVOKABLE void findChorusAndLoop();
    void analyzeSections(std::function<void(const std::vector<ChorusDetector::Section>&)> completion);
    void loopSection(int index);
    const std::vector<ChorusDetector::Section>& sections() const { return analysis_.sections; }
    bool analyzingSections() const { return analysis_.analyzingSections; }
    // Blocking, never on the GUI thread: the sections of a file; nothing when it could not be
    // rendered or read.
    static std::optional<std::vector<ChorusDetector::Section>> detectSections(const std::string& path,
                                                                              std::optional<double> duration,
                                                                              const CancelToken* cancel);

    // ---- The loop card ----
    const std::optional<std::pair<double, double>>& loopPreview() const { return loopPreview_; }
    double loopPreviewA() const;
    double loopPreviewB() const;
    // The range being drawn on the seek bar (either order); non-finite bounds clear it.
    Q_INVOKABLE void setLoopPreview(double a, double b);
    Q_INVOKABLE void clearLoopPreview();
    QString loopSeamHelp() const;
    bool chorusLooped() const;
    bool canFindChorus() const;

    // ---- From the controller ----
    // A new file was loaded: the loop, its seam and the sections belonged to the previous one.
    void fileChanged();
    // Stops the seam and section analyses still running; their results are dropped.
    void cancelAnalyses();

signals:
    void abLoopChanged();
    void loopPreviewChanged();
    // The loop card's chips or seam help may read differently.
    void loopCardChanged();
    void loopSeamInfoChanged();
    void sectionsChanged();
    void analyzingSectionsChanged();
    void loopSeamAlignChanged();

private:
    void applySections(const Url& url, std::vector<ChorusDetector::Section> list);

    const QueueModel& queue_;
    TransportControl& transport_;
    CardControl& cards_;
    Clock& clock_;
    PreferenceStore& prefs_;
    HudControl& hud_;
    const AnalysisServices& services_;
    PlaybackEngine* engine_;
    bool selfTest_;

    std::optional<double> abA_;
    std::optional<double> abB_;
    bool loopSeamAlign_ = true;
    std::optional<std::pair<double, double>> loopPreview_;
    LoopAnalysisState analysis_;
};

} // namespace quarl
