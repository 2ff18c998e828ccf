#pragma once
// SelfTest: the built-in self-test driver: its run, the sequencer, input, menus, shots and instruments.

#include "Menus/MenuNode.h"
#include "Player/ExitState.h"
#include "Player/Cards/ParamCard.h"
#include "SelfTest/Audits/ClosureRow.h"
#include "SelfTest/Awaitables.h"
#include "SelfTest/Task.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QQuickItem;
class QQuickWindow;
class QWindow;

namespace quarl {

class MPVGLLayer;
class PlaybackEngine;
class FrameStats;
class WindowFrameProbe;
class PlayerController;

// The one self-test object of a run in self-test mode: it drives the real player and its windows
// through check groups, writes every observation to the self-test log and quits when it is done.
// Everything runs on the main thread in one coroutine; a pause suspends it, so the event loop,
// animations and the engine's events go on between steps. The run is cancelled (its frames
// destroyed, never resumed) when the application quits or the object goes.
class SelfTest : public QObject {
    Q_OBJECT
public:
    using Snapshot = std::map<std::string, std::string>;

    // The figures of a measured stretch of frames.
    struct FrameFigures {
        double fps = 0;
        double p95 = 0;   // ms
        double maxDt = 0; // ms
        int slow = 0;
        int n = 0;
        double median = 0; // ms
    };

    // A menu item found by its title path: the menu and the item's index among its actions.
    struct Located {
        QMenu* menu = nullptr;
        int index = -1;
        QAction* action() const;
    };

    // A check group: its name and its steps; a selector without its groups built logs so.
    using Group = std::function<selftest::Task<>(SelfTest&)>;

    // `engine` is the controller's engine (none: the libmpv property steps are left out).
    SelfTest(PlayerController& player, PlaybackEngine* engine, QObject* parent = nullptr);
    ~SelfTest() override;

    // Starts the sequencer and returns at once. Called once, by the application delegate.
    void run();
    bool running() const;

    // ---- Primitives of every group ----
    static selftest::SleepAwaiter sleep(double seconds) { return selftest::sleepFor(seconds); }
    // The run's wait factor: every bounded wait (a poll's number of looks, a time a verdict
    // allows) is its written limit times this. 1 unless the launch switch "waitScale" names a
    // factor for a loaded machine; the run's first line prints it.
    static double waitScale();
    // Sets the factor; false (and the factor left at 1) for a value that is not a number from 1
    // to 20.
    static bool setWaitScale(double factor);
    // A limit of `seconds` as this run applies it: `seconds` × the wait factor.
    static double limit(double seconds);
    // Whether a measured time of `seconds` kept to a limit of `allowed` seconds (× the factor).
    static bool within(double seconds, double allowed);
    // The factor as the run's lines print it ("×1", "×2.5").
    static std::string waitScaleText();
    // Checks `condition` up to `checks` × the wait factor times, `step` seconds apart; whether it
    // came true.
    static selftest::Task<bool> poll(double step, int checks, std::function<bool()> condition);
    // The main window draws and swaps one more frame, so that what changed is on screen: up to
    // five seconds × the wait factor; false at once without a shown window.
    selftest::Task<bool> frameDrawn();
    // Polls `condition` every 20 ms for up to `seconds` × the wait factor, then waits for a frame
    // drawn after it: a state change settled and shown instead of a fixed pause. Whether it came true.
    selftest::Task<bool> settled(std::function<bool()> condition, double seconds);
    // Whether the item of that object name in `window` is shown at rest: visible, and its fade and
    // scale (or an enclosing item's) ended.
    static bool layerAtRest(QQuickWindow* window, const QString& name);
    // Whether the carousel has come to rest centred on queue item `index`.
    bool carouselAt(int index) const;
    // The closure audits' song plays from 20 s: settled once it plays past 20.2 s with the carousel
    // at rest on it, within `seconds` × the wait factor.
    selftest::Task<bool> playClosureItemFrom20(double seconds);
    // The playlist tab chosen and its list shown at rest, within `seconds` × the wait factor.
    selftest::Task<bool> showPlaylistTab(double seconds);
    // The shortcuts panel toggled open and shown at rest, within `seconds` × the wait factor.
    selftest::Task<bool> showShortcutsPanel(double seconds);
    // Makes every finished frame of `window` ask for the next, so that it is drawn as often as it
    // can be; disconnect the returned connection to stop. Nothing without a window.
    static QMetaObject::Connection redrawEveryFrame(QQuickWindow* window);
    // Logs the end, writes "selftest.done" and quits the application half a second later.
    void finish();
    // The user's own stored value of a preference as text, or "（没有）"; the sandbox is never read.
    static std::string realPref(const std::string& key);
    static void log(const std::string& message);
    // The test output folder (TestHooks.outDir).
    static std::filesystem::path outDir();
    // Writes a file of the output folder atomically. False, with the reason in `error`, on failure.
    static bool writeOutput(const std::string& name, const std::string& bytes, std::string* error = nullptr);
    // Writes a report and logs `doneLine` ("已写出 …"), or a failure line that names the file and why.
    static bool writeReport(const std::string& name, const std::string& text, const std::string& doneLine);
    // The registered check groups by name; the sequencer runs them, or logs that one is missing.
    static void registerGroup(const std::string& name, Group group);
    selftest::Task<> runGroup(std::string name);

    // ---- Synthetic input (Qt's own input path into the main window) ----
    // The main window: the top-level window whose object name begins with "main", else none.
    QQuickWindow* mainWindow() const;
    void postKey(int key);
    void postKeyMods(int key, const QString& text, Qt::KeyboardModifiers mods);
    void postKeyCode(int key);
    void postArrow(int key, bool down, bool isRepeat);
    void postKeyToTestWindow(int key);
    void postClick(double fromTop, std::optional<double> x = std::nullopt);
    void postDoubleClick(double fromTop, std::optional<double> x = std::nullopt);
    selftest::Task<> humanClick(double fromTop, double x);
    selftest::Task<> humanDoubleClick(double fromTop, double x, double gap);
    selftest::Task<> humanDrag(double fromTop, double x, double dx, double dyFromTop);
    selftest::Task<> ensureKeyWindow();
    selftest::Task<> ensureWindow(std::string label);
    // Runs the action under `path` whose title begins with `prefix`, or logs that it is missing.
    void fireMenu(const std::vector<MenuNode>& nodes, const std::vector<std::string>& path,
                  const std::string& prefix);
    // An item of the menu bar (the application menu "丹霓", then the nine menus, built afresh).
    std::optional<Located> resolve(const std::vector<std::string>& path);
    // An item of a menu by its path "a ▸ b ▸ c".
    static std::optional<Located> find(const std::string& path, QMenu* menu);
    // The item's shortcut as the menus show it ("Ctrl+Shift+M"), empty without one.
    static std::string shortcut(const QAction* action);
    // A menu entry's title as written (the "&&" of the rendered text undone).
    static std::string titleOf(const QAction* action);

    // ---- Snapshots and menu sweeps ----
    Snapshot snapshot() const;
    static std::string diff(const Snapshot& before, const Snapshot& after);
    selftest::Task<> perform(std::string label, std::function<void()> action, std::string title);
    std::set<std::string> ourTitles() const;
    static void collectPaths(QMenu* menu, const std::vector<std::string>& prefix,
                             std::vector<std::vector<std::string>>& paths, const std::set<std::string>& ours);
    selftest::Task<> fireMain(std::vector<std::string> path);
    selftest::Task<> sweepMainMenu(std::string label, std::optional<std::set<std::string>> only);
    selftest::Task<> sweepContext(std::string label);
    selftest::Task<> closeOverlays(bool keepLoopEditor);
    // Closes what the sweeps' commands opened and the snapshot does not see (the questions before
    // clearing the history and deleting a playlist, the tag editor, every layer Escape leaves),
    // then `closeOverlays`.
    selftest::Task<> backToPlainState();

    // ---- Screenshots ----
    // Asks the capture program for a picture and waits up to 10 s; whether the answer came.
    selftest::Task<bool> requestShot(std::string name, bool menuWindow = false,
                                     std::optional<std::string> kind = std::nullopt);
    // Opens a menu built from `nodes` over the main window, has it captured, closes it.
    selftest::Task<> shootMenu(std::string name, std::vector<MenuNode> nodes, QPointF at,
                               std::vector<std::string> submenuPath = {});
    void startBurst(const std::string& name, double seconds);
    selftest::Task<bool> waitBurst(std::string name);
    // "burst " and the seconds, with at least one digit after the point.
    static std::string burstText(double seconds);

    // ---- Frame and busy instruments, window and item-tree dumps ----
    selftest::Task<FrameFigures> measureFrames(std::function<selftest::Task<>()> body);
    // The main window redrawn on every frame for `seconds` with nothing moving: the rate this
    // renderer reaches at this moment, under this machine's load, the reference a motion's frames
    // are judged against. The frame clock's intervals go to `intervals` when given.
    selftest::Task<FrameFigures> measureRedraws(double seconds, std::vector<double>* intervals = nullptr);
    static FrameFigures figures(std::span<const double> intervals);
    void logWindows(const std::string& label);
    void dumpLayers(const std::string& name);
    // The item-tree lines of the dump below `item`, `level` deep.
    static void dumpItem(QQuickItem* item, int level, std::vector<std::string>& lines);

    // ---- Screenshot sets ----
    selftest::Task<> shots();
    selftest::Task<> yunwenShots();
    selftest::Task<> demoShots();

    // ---- The exit-table audit ----
    // Enters every transient state, leaves it visibly and with Escape, one row each, then checks
    // that one Escape leaves one layer and writes "进出闭环表.md".
    selftest::Task<> closureTests();

    // ---- The entry and context-menu audits (SelfTest+EntryAudit.cpp, SelfTest+MenuAudit.cpp) ----
    // The clicks, double clicks and keys on the carousel, the playlist and the video picture each
    // enter one state or none, and Escape leads back to the plain window.
    selftest::Task<> entryAudit();
    // The context menus against their rules, the two menu reports, band switching on the
    // equalizer page and pictures of eleven context menus.
    selftest::Task<> menuAuditTests();

    // ---- The resolution audit (SelfTest+Resolution.cpp) ----
    // Every queue item's held cover at the sizes the views show (card, frosted, backdrop), the
    // memory and cover-store figures, and the viewer's swap to the full-resolution picture.
    selftest::Task<> resolutionAudit();

    // ---- The parameter card, full-screen fit and resize checks (SelfTest+CardChecks.cpp, SelfTest+WindowChecks.cpp) ----
    // One card at a time, the speed/pitch toggle, Escape and a click outside, refresh and black
    // video frames while cards switch, the cards' screenshots and the memory before and after.
    selftest::Task<> cardTests();
    // A full-screen video fills the window by its own aspect alone, and full screen is left again.
    selftest::Task<> videoFullscreenFitTest();
    // No black video frame while the window is resized, goes full screen, mini and back, and while
    // the picture's aspect changes.
    selftest::Task<> resizeTests();

    // ---- The A-B loop checks (SelfTest+LoopChecks.cpp) ----
    // The loop from the controller's side on an audio and a video item, its pictures, the video
    // screenshot and what the engine holds once the loop is cleared.
    selftest::Task<> loopTests();
    // Hard against aligned seams of a loop rendered offline, over a tone and over "雾中灯".
    selftest::Task<> loopSeamWaveTest();
    // The loop start typed as a time text and the end nudged, with the loop card open.
    selftest::Task<> loopEditorTest();
    // The loop card: closed by default, a loop without it, the play bar's menu, no black frames.
    selftest::Task<> loopPanelTests();
    // A drag over the seek bar stays a loop on the song's own timeline.
    selftest::Task<> loopDragOnOriginalTimelineTest();

    // ---- The scan, speed and pitch, and chorus checks (SelfTest+ScanChecks.cpp, SelfTest+SpeedPitchChecks.cpp, SelfTest+ChorusChecks.cpp) ----
    // Repeat button, tap and hold on next, forward and rewind, arrow keys, a click-free replay of a
    // scan on raw samples and a video scan without black frames.
    selftest::Task<> scanTests();
    // Pitch swaps in offline renders, 1 % speed steps, the pitch stage, one reset, video under changes.
    selftest::Task<> speedPitchTests();
    // The section analysis and "找副歌并循环" on a track whose choruses are known.
    selftest::Task<> chorusTests();

    // ---- The online service checks: covers, offline, lyrics, speech to text, subtitles, AutoEq (SelfTest+ServiceChecks.cpp and beside it) ----
    // Online covers: file first, then MusicBrainz and the Cover Art Archive, iTunes only when asked.
    selftest::Task<> coverTests();
    // The player without a network (simulated): covers, lyrics, subtitles, no stalls.
    selftest::Task<> offlineTests();
    // Automatic online lyrics (LRCLIB).
    selftest::Task<> lyricsTests();
    // Local speech-to-text subtitles, with the online subtitle search on the English clip.
    selftest::Task<> asrTests();
    // The online subtitle search through the subtitle card.
    selftest::Task<> subtitleSearchTests();
    // Headphone correction (AutoEq) into the engine's chain and through an offline render.
    selftest::Task<> autoEqTests();

    // ---- The cover style, updater, add-songs, drop and theme checks (SelfTest+FlowChecks.cpp and beside it) ----
    // Every default-cover style exported for four seeds, and the style assignment on the queue.
    selftest::Task<> coverStyleTests();
    // Cancelled panels, a folder add with subfolders, adds from context menus, no duplicate, the
    // empty library's add entry.
    selftest::Task<> addFlowTests();
    // Drops on the main window, a playlist row, the video picture and the mini window.
    selftest::Task<> dropTests();
    // The updater on a test copy against a loopback feed: nothing automatic, a public key, no
    // updater before the first check, an unreachable feed, a wrongly signed package refused, and
    // the new version installed and relaunched (SelfTest+UpdateChecks.cpp).
    selftest::Task<> updateTests();
    // The 朱青 theme: offered, chosen, its palette, the other palettes unchanged.
    selftest::Task<> zhuqingTests();

    // ---- Test signals ----
    // A RIFF/WAVE file of mono 32-bit float samples; false when it cannot be written.
    static bool writeWAV(std::span<const float> samples, int rate, const std::filesystem::path& to);

    PlayerController& p;
    int64_t changed = 0;
    int64_t unchanged = 0;
    int64_t skipped = 0;
    std::set<std::string> toggleBack;
    bool lyricsDefaultAtStart = false;
    std::string realLyricsPref = "-";
    bool coversDefaultAtStart = false;
    bool iTunesDefaultAtStart = true;
    std::string realCoversPref = "-";

private:
    selftest::Task<> sequencer();
    selftest::Task<> defaultRun();
    void cancel();
    void reopenTestMedia(bool playNow);
    bool flag(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    QPointF windowPoint(QWindow* window, double fromTop, std::optional<double> x) const;
    void sendMouse(QWindow* window, QPointF local, Qt::MouseButtons state, Qt::MouseButton button, int type);
    void pauseEngine();
    // An engine property read straight, or the fallback without a handle or a value.
    double engineDouble(const char* name, double fallback) const;
    std::string engineText(const char* name, const std::string& fallback) const;
    // The video surface's layer, whose frame probe counts frames; none without the surface.
    MPVGLLayer* videoLayer() const;
    int firstVideoIndex() const;
    int firstAudioIndex(const std::string& title, bool audioOnly) const;
    QRectF contentBox() const;
    selftest::Task<> fullScreen(bool on);

    // The exit-table audit's steps and shared routines (SelfTest+Closure.cpp).
    selftest::Task<> exitBlock(ExitState state);
    selftest::Task<> exitParamCard();
    selftest::Task<> exitShortcuts();
    selftest::Task<> exitScrubbing();
    selftest::Task<> exitScanning();
    selftest::Task<> exitFullScreen();
    selftest::Task<> exitMini();
    selftest::Task<> exitTab(ExitState state);
    selftest::Task<> exitVideoStageBlock();
    selftest::Task<> exitLiftedBlock();
    // The cover viewer's block (SelfTest+ClosureViewer.cpp).
    selftest::Task<> exitCoverViewerBlock();
    // Its three stretches: the ways in and out from the carousel (with the opening's and the
    // closing's frame figures), the shortcut, zoom, pan and click rules, and the other entrances.
    selftest::Task<std::pair<FrameFigures, FrameFigures>> viewerEntryChecks();
    selftest::Task<> viewerZoomChecks();
    selftest::Task<> viewerOtherChecks();
    // The viewer's transport row works and is no way out: in the window, hit, play and pause,
    // progress, a drag on the progress line.
    selftest::Task<> viewerTransportCheck(std::string tag, std::string shotPrefix);
    // Whether the lifted card was seen dropped during the next `seconds`.
    selftest::Task<bool> watchFlipBack(double seconds);
    // Once the viewer stands open, one Escape, then until it has flown back and closed.
    selftest::Task<> viewerEscapeAndWait();
    // Polls every 50 ms until `ready` holds, at most `polls` times; whether it held.
    selftest::Task<bool> viewerUntil(std::function<bool()> ready, int polls);
    // The viewer is open and neither opening, closing nor flying.
    bool viewerStablyOpen() const;
    // Until the viewer stands open (generously bounded); whether it does.
    selftest::Task<bool> viewerWaitOpen();
    // Until the viewer has closed and its flight landed (generously bounded); whether it has.
    selftest::Task<bool> viewerWaitClosed();
    // What keeps the player from its plain state, for a failed mark's detail.
    std::string viewerStateDetail() const;
    // Until queue item `index` has its cover (generously bounded, logged when it had to wait).
    selftest::Task<bool> viewerCoverReady(int index);
    // Until the picture stands still: no flight, zoom, glide, settle or press (generously bounded).
    selftest::Task<bool> viewerWaitStill();
    // The double-click on the centre card and the wait until the viewer is stably open.
    selftest::Task<> viewerOpenByDoubleClick(double fromTop, double x);
    // Until the viewer's picture stands still (flight, zoom, glide, settle, cross-fade), at most 3 s.
    selftest::Task<> viewerSettle();
    // Whether the shown cover has the viewer's corner radius.
    void viewerCornerOK(const std::string& label);
    // The main window's content box, else the viewer view's.
    QRectF viewerArea() const;
    // Recognition, A-B loop, speed and pitch, the update window and play history
    // (SelfTest+ClosureWork.cpp).
    selftest::Task<> exitWorkBlock(ExitState state);
    selftest::Task<> exitAsr();
    selftest::Task<> exitAbLoop();
    selftest::Task<> exitSpeedPitch();
    selftest::Task<> exitAuxWindow();
    selftest::Task<> exitPlayHistory();
    // Plays the audio test item from 20 s unless an audio item is current.
    selftest::Task<> playWorkItem();
    // The scene centre of the main window's visible item named `objectName`, or none.
    std::optional<QPointF> workItemCentre(const QString& objectName) const;
    // Shows the chrome and clicks the item named `objectName`; false when it is not there.
    selftest::Task<bool> clickWorkItem(QString objectName);
    // Playlist browse and rename, theme reorder, file properties, the tag editor and the AutoEq
    // brand (SelfTest+ClosureLibrary.cpp).
    selftest::Task<> exitLibraryBlock(ExitState state);
    selftest::Task<> exitPlaylistBrowse();
    selftest::Task<> exitPlaylistRename();
    selftest::Task<> exitThemeReorder();
    selftest::Task<> exitProperties();
    // The tag editor is opened on the self-test's media only, and closing it must leave the file's
    // bytes as they were.
    selftest::Task<> exitTagEditor();
    selftest::Task<> exitAutoEqBrand();
    // Whether `path` lies inside the self-test's media folder ("testMedia").
    bool underTestMedia(const std::string& path) const;
    // Clicks the centre of the visible main-window item named `name`; false when there is none.
    bool clickNamed(const QString& name);
    // Plays item `index` (a video) from 2 s, until its stage is open and it plays past 2.2 s
    // (1.8 s × the wait factor at most).
    selftest::Task<> enterVideo(int index);
    // The carousel in front again with item `index` centred: no video stage, the Now Playing tab,
    // no full screen.
    bool backOnCarousel(int index) const;
    // Appends a state's row and logs it.
    void closureRow(ExitState state, bool passed, std::string note);
    // A check line of a block; a failed one clears the block's all-passed flag.
    void closureMark(const std::string& label, bool passed, const std::string& detail);
    // No viewer, no hidden cover, the Now Playing tab, no full screen, no mini window.
    bool closureClean() const;
    // What `closureClean` found left over, in words ("" when clean).
    std::string closureLeftText() const;
    bool mainFullScreen() const;
    selftest::Task<bool> waitViewerOpen();
    selftest::Task<bool> waitViewerClosed();
    selftest::Task<> waitViewerAnim();
    // The plain state with the carousel on queue item `index`, playing from 10 s.
    selftest::Task<> atA(int index);
    // Whether the centre card was seen lifted during the next `seconds`.
    selftest::Task<bool> watchFlip(double seconds);
    // One Escape on the main window, then 0.9 s.
    selftest::Task<> esc();

    // The entry and context-menu audits: their steps.
    // The UI states active now, "无" for none.
    std::string entrySig() const;
    // The main window to the front and, unless "noActivate", key.
    void entryFront();
    // Until the carousel stands on `index` (at most 5 s), then 0.4 s; the settle text.
    selftest::Task<std::string> entrySettle(int index);
    // The carousel on the audio item, playing it from 10 s.
    selftest::Task<> entryAtAudio();
    // The carousel on the video item's card without playing it, with its diagnostic lines.
    selftest::Task<> entryAtVideoCard();
    // The main window in front, then one press of `key`.
    selftest::Task<> entryPress(int key);
    // Probe `probe` (1 to 12): its gesture; and the whole probe with its verdict line.
    selftest::Task<> entryAction(int probe);
    selftest::Task<> entryProbe(int probe);
    int entryAudio_ = -1;
    int entryVideo_ = -1;

    // The resolution audit: their steps.
    // Queues the songs with covers of their own sizes that are not queued yet; their ids.
    selftest::Task<std::vector<std::string>> resolutionAddSongs();
    // Plays queue item `index` and opens the viewer on it: the full-resolution picture comes in at
    // the file cover's own size (`fileCover`, width and height) or at a generated cover's design
    // size, and the store still holds the cover at its shown size.
    selftest::Task<> resolutionViewerCheck(int index, std::optional<std::pair<int, int>> fileCover);
    selftest::Task<> resolutionRemoveSongs(std::vector<std::string> added);

    // The parameter card, full-screen fit and resize checks: their steps.
    // Everything of the card checks between the two memory lines.
    selftest::Task<> cardSteps();
    // The profiling stretches of "cardProfile", each begun by a request file for the profiler.
    selftest::Task<> cardProfile();
    // Opens `card` as the one card (none: closes the open card).
    void openCard(std::optional<ParamCard> card);
    void closeCardIfOpen();
    // Each step in turn, held `hold` seconds.
    selftest::Task<> cardSequence(std::vector<std::optional<ParamCard>> steps, double hold);
    selftest::Task<FrameFigures> measureCards(std::vector<std::optional<ParamCard>> steps, double hold);
    // One black-frame line of the resize checks: every frame the window showed since the last
    // line; it passes only when the picture took at least `sizes` sizes on the way.
    void resizeReport(FrameStats& stats, WindowFrameProbe& probe, const std::string& label, int sizes = 1);
    // Before each stage: the video item `video` current and playing before 6 s (started again
    // or sent back to 2 s), and the window showing frames again (`probe` counts them).
    selftest::Task<> videoReady(const WindowFrameProbe& probe, int video);

    // The A-B loop checks: their steps.
    // Renders one seam variant off the GUI thread, measures it and writes its line.
    selftest::Task<> seamVariant(std::string label, std::string input, std::string output, double a, double b,
                                 bool aligned, std::string alignedNote);
    // Plays queue item `index` from `from` and waits (up to `settle` × the wait factor) until the
    // engine has loaded it and its sound runs: a loop set before that would belong to the file
    // that was playing. Whether it loaded.
    selftest::Task<bool> playLoaded(int index, double from, double settle);
    // The engine's "pause", restored by a group that found it so.
    std::optional<bool> enginePaused() const;
    void restorePause(std::optional<bool> paused);

    // The scan, speed and pitch, and chorus checks: their steps.
    // The scan checks' test song: "雾中灯", else the first audio item longer than 90 s, else the
    // first audio item; -1 without one.
    int scanTestIndex() const;
    // The repeat button, next, forward and rewind, the arrow keys and the menu pictures.
    selftest::Task<> scanHoldChecks(int index);
    // The click-free replay on the song's samples, then the video scan.
    selftest::Task<> scanReplayChecks(int index);
    // The offline renders with pitch swaps, one line per source.
    selftest::Task<> pitchRenderChecks();
    // A file of the "testmedia-extra" folder beside the media folder; none without "testMedia".
    std::optional<std::filesystem::path> extraMedia(const std::string& name) const;
    // The click-free replay of a scan on `path`'s samples from 10 s: its judged line, or (`judged`
    // false) the same figures as an information line.
    selftest::Task<> scanReplayLine(std::string path, std::string title, bool judged);

    // The online service checks: covers, offline, lyrics, speech to text, subtitles, AutoEq: their steps.

    // The cover style, updater, add-songs, drop and theme checks: their steps.
    // The file path of the current queue item, empty when none is current.
    std::string currentPath() const;
    // A file drag of `urls` dropped at `at` in the main window, through the window's own drop
    // handling; whether the window took it.
    bool dropOnWindow(const std::vector<QUrl>& urls, QPointF at);
    // The palette of every theme but 朱青, one text each, for comparing before and after.
    static std::vector<std::string> paletteSnapshot();

    PlaybackEngine* engine_;
    std::optional<selftest::Task<>> runTask_;
    std::unique_ptr<QMenu> mainMenu_;
    std::vector<ClosureRow> closureRows_;
    int closureItem_ = -1;
    std::vector<std::string> closureChecks_;
    bool closureAllPassed_ = true;
    // The block a check line belongs to, in its log line: "观赏" for the cover viewer, else the
    // state's name.
    std::string closureTag_ = "观赏";
};

} // namespace quarl
