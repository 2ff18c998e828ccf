// ActionTable: the rows, and the menu items, key texts and firing made from them.
#include "Menus/ActionTable.h"

#include "Menus/CardTable.h"
#include "Menus/GreyedReasons.h"
#include "Menus/KeyTable.h"
#include "Menus/MenuActions.h"
#include "Player/PlayerController.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Settings/SettingsControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "PlayerCore/Foundation/Numbers.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace quarl::ActionTable {

namespace {

using P = PlayerController;
using Look = std::pair<std::string, std::string>;

// Looks at the list alone, so it can hold while no entry is current; rows that act on the current
// entry use hasCurrent instead.
bool queued(const P& c) { return !c.queue().items().empty(); }
bool hasCurrent(const P& c) { return c.queue().current().has_value(); }
// False both when nothing is current and when the current entry has a non-file URL, so a row using
// this rule has to tell the two cases apart in its own reason. The optional is tested before its
// URL is read.
bool currentIsFile(const P& c) {
    const auto current = c.queue().current();
    return current && current->url.isFileUrl();
}
// The duration is optional: loaded media whose length is not known fails here, because a region to
// loop needs a known length as well as media.
bool loopable(const P& c) {
    return c.transport()->hasMedia() && c.transport()->duration().has_value();
}
bool videoAvailable(const P& c) {
    return c.isVideo() && c.transport()->hasMedia();
}
bool fullScreen(const P& c) { return c.window()->windowIsFullScreen(); }

// A row with the fields every row has; the optional ones are set on the result.
ActionRow make(std::string name, std::string title, std::optional<std::string> symbol, std::function<void(P&)> run) {
    ActionRow row;
    row.name = std::move(name);
    row.title = std::move(title);
    row.symbol = std::move(symbol);
    row.run = std::move(run);
    return row;
}

// A row enabled by `rule`; `why` says what is missing while it fails: a fixed text, or a function
// of the controller where the reason depends on the state.
template <typename F, typename Why> ActionRow enabledWhen(ActionRow row, F rule, Why why) {
    // The wrappers take the row by value and hand it back, so they nest around make() in one
    // expression and each fills in its own fields.
    row.enabled = std::move(rule);
    // The choice has to be made at compile time: a text cannot be stored as the reason function,
    // and a function cannot be turned into a string, so the branch not taken would not compile. A
    // literal arrives as a character pointer and takes this first branch.
    if constexpr (std::is_convertible_v<Why, std::string>) {
        // The text is copied into the closure, so the row owns it and does not depend on how long
        // the caller's string lives.
        row.whyDisabled = [text = std::string(why)](const P&) { return text; };
    } else {
        row.whyDisabled = std::move(why);
    }
    return row;
}
template <typename F> ActionRow checkedWhen(ActionRow row, F rule) {
    row.checked = std::move(rule);
    return row;
}
template <typename F> ActionRow lookOf(ActionRow row, F rule) {
    row.look = std::move(rule);
    return row;
}
ActionRow alsoTitled(ActionRow row, std::string title) {
    row.altTitle = std::move(title);
    return row;
}

// A seek item's title and symbol for a step: the numbered symbol exists for 15 seconds only.
Look seekLook(const std::string& verb, const std::string& symbol, double seconds) {
    // The comparison with 15 is exact. For "gobackward", a step of 15 gives "gobackward.15", while
    // a step of 5 gives the plain "gobackward"; the title names the actual step in both cases.
    return {verb + " " + seekStepText(seconds) + " 秒", seconds == 15 ? symbol + ".15" : symbol};
}

void abLoopStep(P& p) {
    // One key walks the loop: the first press sets A, the second sets B and loops, the third clears.
    LoopControl& loop = *p.loop();
    // Both ends are tested first because the next branch looks at A alone: with the order swapped,
    // a third press would set B again and the loop could never be cleared by this key.
    if (loop.abA() && loop.abB()) {
        loop.clearABLoop();
    } else if (loop.abA()) {
        loop.setLoopEnd(std::nullopt);
    } else if (loopable(p)) {
        // Just this first press asks whether the media can loop. Once A is set, later presses go
        // on without that test, which matches the enabled rule of the "abLoop" row.
        loop.setLoopStart(std::nullopt);
    }
}

// A card's open-and-close command from its card-table row: its title says whether the card is open.
ActionRow cardToggle(const CardRow& card) {
    // The card table's texts are copied into strings of the row's own, and its toggle function
    // becomes the row's run.
    ActionRow row = make(std::string(card.name), std::string(card.openTitle), std::string(card.symbol), card.toggle);
    // A card without a rule leaves both functions empty, which available() reads as always
    // enabled. The reason is copied along with the rule, since it is asked for when that rule
    // fails.
    if (card.enabled) {
        row.enabled = card.enabled;
        row.whyDisabled = card.whyDisabled;
    }
    // The closure keeps copies of the card's id and texts rather than a reference to the card row,
    // because it lives on in the action table after this function returns.
    row.look = [which = card.card, open = std::string(card.openTitle), close = std::string(card.closeTitle),
                symbol = std::string(card.symbol)](const P& c) {
        return c.cards()->activeCard() == which ? Look{close, symbol} : Look{open, symbol};
    };
    return row;
}

// The rows are made without a controller: each function is handed one when called, so nothing here
// holds player state. Names must be unique, since find() stops at the first match and a second row
// of the same name would never be reached. The push order is the order rows() gives.
std::vector<ActionRow> buildRows() {
    std::vector<ActionRow> r;
    // ---- Playback ----
    r.push_back(
        lookOf(enabledWhen(make("playPause", "播放", "play.fill",
                                [](P& p) { p.transport()->togglePlay(); }),
                           queued, GreyedReasons::emptyQueue()),
               [](const P& c) {
                   // This pair takes the place of the fixed title and symbol whenever the row is
                   // shown; the ones given to make() remain in the row's own fields.
                   return c.transport()->isPlaying() ? Look{"暂停", "pause.fill"} : Look{"播放", "play.fill"};
               }));
    r.push_back(enabledWhen(make("previous", "上一首", "backward.fill",
                                 [](P& p) { p.transport()->previous(); }),
                            queued, GreyedReasons::emptyQueue()));
    r.push_back(enabledWhen(make("next", "下一首", "forward.fill",
                                 [](P& p) { p.transport()->next(); }),
                            queued, GreyedReasons::emptyQueue()));
    // The seek items step by the arrow keys' step setting, and their titles say by how much.
    r.push_back(lookOf(enabledWhen(make("seekBackward", "快退 15 秒", "gobackward.15",
                                        [](P& p) { p.transport()->seekBy(-p.settings()->seekStepSeconds()); }),
                                   [](const P& c) { return c.transport()->hasMedia(); }, GreyedReasons::nothingPlaying),
                       [](const P& c) { return seekLook("快退", "gobackward", c.settings()->seekStepSeconds()); }));
    // The step is read from the settings both when the command runs and when its title is made, so
    // a changed setting shows up in both without rebuilding the table. The "15 秒" given to make()
    // is passed over by appearance(), because the row has a look.
    r.push_back(lookOf(enabledWhen(make("seekForward", "快进 15 秒", "goforward.15",
                                        [](P& p) { p.transport()->seekBy(p.settings()->seekStepSeconds()); }),
                                   [](const P& c) { return c.transport()->hasMedia(); }, GreyedReasons::nothingPlaying),
                       [](const P& c) { return seekLook("快进", "goforward", c.settings()->seekStepSeconds()); }));
    r.push_back(
        enabledWhen(make("stop", "停止", "stop.fill", [](P& p) { p.transport()->stop(); }),
                    [](const P& c) { return c.transport()->hasMedia(); }, GreyedReasons::nothingPlaying));
    r.push_back(enabledWhen(make("jumpToTime", "跳转到时间…", "clock",
                                 [](P& p) { p.transport()->jumpToTimePrompt(); }),
                            [](const P& c) { return c.transport()->hasMedia(); }, GreyedReasons::nothingPlaying));
    // No enabled rule is set, so the repeat mode can be changed with an empty queue too.
    r.push_back(
        make("cycleRepeat", "循环模式", "repeat", [](P& p) { p.transport()->cycleRepeat(); }));
    r.push_back(checkedWhen(make("shuffle", "随机播放", "shuffle",
                                 [](P& p) { p.transport()->toggleShuffle(); }),
                            [](const P& c) { return c.queue().shuffle(); }));
    // The second half of the rule keeps the key working once A is set: even if the media stops
    // being loopable, the command can still go on to clear the region. The reason is therefore
    // shown when the media cannot loop and no A is set.
    r.push_back(enabledWhen(make("abLoop", "A-B 循环", "repeat.circle", abLoopStep),
                            [](const P& c) { return loopable(c) || c.loop()->abA().has_value(); },
                            GreyedReasons::noLoop));
    // The step is taken from the speed at the moment of the press, so repeated presses add up:
    // 1.00, then 0.99, then 0.98.
    r.push_back((make("speedDown", "减速", "tortoise",
                               [](P& p) { p.transport()->setSpeed(p.transport()->speed() - 0.01, true); })));
    r.push_back((make("speedUp", "加速", "hare",
                               [](P& p) { p.transport()->setSpeed(p.transport()->speed() + 0.01, true); })));
    // The tolerance is half of the 0.01 speed step. Steps up and back down can leave a tiny
    // rounding error that an exact comparison would take for another speed, while a real step,
    // such as 0.99, is 0.01 away and clears the check.
    r.push_back(checkedWhen(make("speedNormal", "正常（1×）", std::nullopt,
                                 [](P& p) { p.transport()->setSpeed(1.0, true); }),
                            [](const P& c) { return std::abs(c.transport()->speed() - 1.0) < 0.005; }));
    r.push_back((make("pitchUp", "升高 1 半音", "arrow.up",
                               [](P& p) { p.audio()->pitchStepSemitones(1); })));
    r.push_back((make("pitchDown", "降低 1 半音", "arrow.down",
                               [](P& p) { p.audio()->pitchStepSemitones(-1); })));
    // The speed-and-pitch card's finer keys.
    r.push_back((make("centsUp", "升高 10 音分", "arrow.up",
                               [](P& p) { p.audio()->pitchStepCents(10); })));
    r.push_back((make("centsDown", "降低 10 音分", "arrow.down",
                               [](P& p) { p.audio()->pitchStepCents(-10); })));
    r.push_back(make("resetPitch", "恢复原调", "arrow.counterclockwise",
                     [](P& p) { p.audio()->setPitch(0, 0, true); }));
    r.push_back(enabledWhen(make("resetSpeedPitch", "恢复正常速度与原调", "arrow.counterclockwise", [](P& p) { p.audio()->resetSpeedPitch(); }),
                            [](const P& c) {
                                // One value off its neutral setting is enough: speed 1.0 with 0
                                // semitones and -10 cents enables the command. These comparisons
                                // are exact, without the tolerance the "speedNormal" check has.
                                return c.transport()->speed() != 1.0 || c.audio()->pitchSemitones() != 0 ||
                                       c.audio()->pitchCents() != 0;
                            },
                            "已是正常速度与原调"));
    // This asks for loopable media every time, unlike "abLoop", whose rule also accepts a start
    // that is already set.
    r.push_back(enabledWhen(make("loopStart", "把当前位置设为起点", "a.circle",
                                 [](P& p) { p.loop()->setLoopStart(std::nullopt); }),
                            loopable, GreyedReasons::noLoop));
    r.push_back(enabledWhen(make("loopEnd", "把当前位置设为终点并开始循环", "b.circle",
                                 [](P& p) { p.loop()->setLoopEnd(std::nullopt); }),
                            loopable, GreyedReasons::noLoop));
    // Only A is asked for, so a region that has a start but no end yet can be cleared as well.
    r.push_back(enabledWhen(make("clearLoop", "取消区间循环", "xmark.circle",
                                 [](P& p) { p.loop()->clearABLoop(); }),
                            [](const P& c) { return c.loop()->abA().has_value(); }, "还没有设循环区间"));
    r.push_back(lookOf(enabledWhen(make("findChorus", "找副歌并循环", "music.note.list",
                                        [](P& p) { p.loop()->findChorusAndLoop(); }),
                                   [](const P& c) {
                                       // Three conditions must hold: loopable media, no analysis
                                       // already running, and a current entry that is a local
                                       // file. The running analysis disables the command, so it
                                       // cannot be started a second time from here.
                                       return loopable(c) && !c.loop()->analyzingSections() && currentIsFile(c);
                                   },
                                   [](const P& c) -> std::string {
                                       // The reasons are tried in the same order as the rule's
                                       // conditions. Since whyUnavailable() asks only after the
                                       // rule has failed, reaching the last text means the media
                                       // is loopable and no analysis is running, which leaves the
                                       // missing local file as the cause.
                                       if (!loopable(c)) {
                                           return GreyedReasons::noLoop(c);
                                       }
                                       return c.loop()->analyzingSections() ? "正在找副歌，请稍候"
                                                                            : "只能在本地文件里找副歌";
                                   }),
                       [](const P& c) {
                           // While the analysis runs the item is greyed, so its title reports the
                           // progress and its tip, from the reason above, asks the user to wait.
                           return c.loop()->analyzingSections() ? Look{"正在找副歌…", "music.note.list"}
                                                                : Look{"找副歌并循环", "music.note.list"};
                       }));
    r.push_back(checkedWhen(make("loopSeam", "无缝接缝", "waveform.path",
                                 [](P& p) { p.loop()->toggleLoopSeamAlign(); }),
                            [](const P& c) { return c.loop()->loopSeamAlign(); }));
    // ---- Keys that are no menu's ----
    // Escape leaves the top layer; with nothing open it has nothing to do, and says so.
    {
        // The result is dropped here because run returns nothing. fire() prefers attempt, so this
        // form serves code that calls run directly.
        ActionRow escape = make("escape", "返回上一层", "arrow.uturn.backward", [](P& p) { (void)p.escapeOnce(); });
        // When there is no layer to leave, escapeOnce() gives an empty optional, this returns
        // false, and fire() passes that on to its caller as "nothing was done".
        escape.attempt = [](P& p) { return p.escapeOnce().has_value(); };
        r.push_back(std::move(escape));
    }
    // Return on Now Playing is the centred card's own action: an audio card turns, a video whose
    // stage was left comes back to it. A video on its stage or another page has no card to turn.
    r.push_back(enabledWhen(make("activateCard", "翻转中心卡片", std::nullopt,
                                 [](P& p) { p.carousel()->activateCurrentCard(); }),
                            [](const P& c) {
                                // For audio the page alone decides. For video the stage must also
                                // have been dismissed, because until then the carousel's card is
                                // not what the user sees.
                                return c.window()->tab() == MainTab::nowPlaying &&
                                       (!c.isVideo() || c.window()->videoStageDismissed());
                            },
                            [](const P& c) {
                                // The page is tested first: if it is the right one, the rule can
                                // only have failed on the video half, so the second text fits
                                // without testing it again.
                                return c.window()->tab() != MainTab::nowPlaying ? "只在「正在播放」页能翻卡片"
                                                                                : "视频画面上没有可翻的卡片";
                            }));
    // ---- Audio ----
    r.push_back(checkedWhen(
        make("mute", "静音", "speaker.slash", [](P& p) { p.transport()->toggleMute(); }),
        [](const P& c) { return c.transport()->muted(); }));
    r.push_back((make("volumeUp", "音量增大", "speaker.wave.3",
                               [](P& p) { p.transport()->setVolume(p.transport()->volume() + 5, true); })));
    r.push_back((make("volumeDown", "音量减小", "speaker.wave.1",
                               [](P& p) { p.transport()->setVolume(p.transport()->volume() - 5, true); })));
    // This makes the same call as "volumeUp" under a name of its own. Rows and keys are looked up
    // by name, so the two can be given different keys and placed separately.
    r.push_back((make("volumeUpStep", "音量增大", "speaker.wave.3",
                               [](P& p) { p.transport()->setVolume(p.transport()->volume() + 5, true); })));
    r.push_back((make("volumeDownStep", "音量减小", "speaker.wave.1",
                               [](P& p) { p.transport()->setVolume(p.transport()->volume() - 5, true); })));
    // The check reads the same flag that the command flips. The second title appears when a
    // placement asks for it, and the plain one otherwise.
    r.push_back(alsoTitled(checkedWhen(make("equalizer", "均衡器", "slider.vertical.3",
                                            [](P& p) { p.audio()->setEQEnabled(!p.audio()->eqEnabled(), true); }),
                                       [](const P& c) { return c.audio()->eqEnabled(); }),
                           "开启均衡器"));
    // ---- Video ----
    r.push_back(lookOf(make("fullScreen", "全屏", "arrow.up.left.and.arrow.down.right",
                            [](P& p) { p.window()->toggleFullScreen(); }),
                       [](const P& c) {
                           return fullScreen(c) ? Look{"退出全屏", "arrow.down.right.and.arrow.up.left"}
                                                : Look{"全屏", "arrow.up.left.and.arrow.down.right"};
                       }));
    r.push_back(alsoTitled(checkedWhen(make("miniWindow", "迷你窗", "pip",
                                            [](P& p) { p.window()->togglePinnedMini(); }),
                                       [](const P& c) { return c.window()->isPinnedMini(); }),
                           "迷你窗（置顶小窗）"));
    // The result is dropped, so fire() reports true once the screenshot has been asked for,
    // whatever came of it.
    r.push_back(enabledWhen(make("screenshot", "截图", "camera",
                                 [](P& p) { (void)p.window()->screenshot(true); }),
                            videoAvailable, GreyedReasons::noVideo));
    // The angle is not wrapped here: a right turn from 270 passes 360 to setRotation, and a left
    // turn from 0 passes -90.
    r.push_back(enabledWhen(make("rotateRight", "顺时针旋转 90°", "rotate.right",
                                 [](P& p) { p.window()->setRotation(p.window()->videoRotate() + 90); }),
                            videoAvailable, GreyedReasons::noVideo));
    r.push_back(enabledWhen(make("rotateLeft", "逆时针旋转 90°", "rotate.left",
                                 [](P& p) { p.window()->setRotation(p.window()->videoRotate() - 90); }),
                            videoAvailable, GreyedReasons::noVideo));
    r.push_back(checkedWhen(enabledWhen(make("noRotation", "不旋转", std::nullopt,
                                             [](P& p) { p.window()->setRotation(0); }),
                                        videoAvailable, GreyedReasons::noVideo),
                            [](const P& c) { return c.window()->videoRotate() == 0; }));
    r.push_back(enabledWhen(make("loadSubtitle", "加载外挂字幕…", "doc.badge.plus",
                                 [](P& p) { p.queueing()->presentSubtitlePanel(); }),
                            videoAvailable, GreyedReasons::noVideo));
    // ---- Parameter cards ----
    for (const CardRow& card : CardTable::rows()) {
        // The card rows land at this point of the table in the card table's order, so a card added
        // there becomes a command without a line here.
        r.push_back(cardToggle(card));
    }
    // ---- File ----
    r.push_back(make("openFile", "打开文件…", "doc", [](P& p) { p.queueing()->presentOpenPanel(false); }));
    r.push_back(make("openFolder", "打开文件夹…", "folder",
                     [](P& p) { p.queueing()->presentOpenPanel(true); }));
    r.push_back(make("openURL", "打开网址…", "globe", [](P& p) { p.queueing()->openURLPrompt(); }));
    r.push_back(make("addSongs", "添加歌曲…", "plus", [](P& p) { p.queueing()->addSongs(false); }));
    r.push_back(make("addFolder", "添加文件夹…", "folder.badge.plus",
                     [](P& p) { p.queueing()->addSongs(true); }));
    r.push_back(enabledWhen(make("savePlaylist", "保存播放列表…", "square.and.arrow.down",
                                 [](P& p) { p.queueing()->savePlaylistPanel(); }),
                            queued, GreyedReasons::emptyQueue()));
    r.push_back(make("loadPlaylist", "载入播放列表…", "music.note.list",
                     [](P& p) { p.queueing()->loadPlaylistPanel(); }));
    // ---- Edit ----
    // The tag editor's sheet is not in this player yet.
    r.push_back(enabledWhen(make("editTags", "编辑标签与封面…", "pencil",
                                          [](P& p) {
                                              // The enabled rule has already asked for a current
                                              // entry when the call comes through fire(), but run
                                              // can also be called on its own, and an empty
                                              // optional must not be read.
                                              if (const auto current = p.queue().current()) {
                                                  p.library()->openTagEditor(QString::fromStdString(current->id()));
                                              }
                                          }),
                                     [](const P& c) {
                                         // An entry qualifies when it exists, is a local file and
                                         // is audio. The optional comes first, so the other two
                                         // tests never read an empty one.
                                         const auto current = c.queue().current();
                                         return current && current->url.isFileUrl() &&
                                                current->kind == MediaKind::audio;
                                     },
                                     [](const P& c) {
                                         const auto current = c.queue().current();
                                         // The entry itself is handed over when there is one, so
                                         // the reason can depend on what it is; without one, the
                                         // reason is the general one for having no current entry.
                                         return current ? GreyedReasons::noTagEdit(*current) : GreyedReasons::noCurrent(c);
                                     }));
    r.push_back(enabledWhen(
        make("copyInfo", "拷贝曲目信息", "doc.on.doc", [](P& p) { p.copyInfo(std::nullopt); }),
        hasCurrent, GreyedReasons::noCurrent));
    r.push_back(enabledWhen(make("reveal", "在文件管理器中显示", "folder",
                                 [](P& p) {
                                     if (const auto current = p.queue().current()) {
                                         p.revealInFinder(*current);
                                     }
                                 }),
                            currentIsFile,
                            [](const P& c) { return hasCurrent(c) ? GreyedReasons::notAFile() : GreyedReasons::noCurrent(c); }));
    // ---- Playlist ----
    // The play-history panel is not in this player yet.
    r.push_back(checkedWhen(make("playHistory", "播放记录", "clock.arrow.circlepath",
                                          [](P& p) {
                                              // One command both opens and closes the panel, going
                                              // by the same flag that the row's check mark reads.
                                              if (p.history()->showPlayHistory()) {
                                                  p.history()->closePlayHistory();
                                              } else {
                                                  p.history()->openPlayHistory();
                                              }
                                          }),
                                     [](const P& c) { return c.history()->showPlayHistory(); }));
    r.push_back(enabledWhen(make("clearPlayHistory", "清空播放记录…", "trash",
                                 [](P& p) { p.history()->promptClearPlayHistory(); }),
                            [](const P& c) { return !c.history()->playHistory().items.empty(); }, "播放记录是空的"));
    r.push_back(enabledWhen(
        make("locate", "定位当前曲目", "scope", [](P& p) { p.queueing()->locateCurrent(); }),
        hasCurrent, GreyedReasons::noCurrent));
    r.push_back(enabledWhen(make("removeCurrent", "移除当前曲目", "minus.circle",
                                 [](P& p) { p.queueing()->removeCurrent(); }),
                            hasCurrent, GreyedReasons::noCurrent));
    r.push_back(enabledWhen(make("clearQueue", "清空播放列表", "trash",
                                 [](P& p) {
                                     // The queue is cleared before the message goes up, as the
                                     // message says it has been done. The row's rule asks for a
                                     // non-empty queue, so through fire() the message does not
                                     // appear for a queue that was already empty.
                                     p.queueing()->clearQueue(false);
                                     p.hud()->show("trash", "已清空播放列表");
                                 }),
                            queued, GreyedReasons::emptyQueue()));
    // ---- View ----
    r.push_back(checkedWhen(make("tabNowPlaying", "正在播放", "play.circle",
                                 [](P& p) { p.window()->selectTab(MainTab::nowPlaying); }),
                            [](const P& c) { return c.window()->tab() == MainTab::nowPlaying; }));
    r.push_back(checkedWhen(make("tabPlaylist", "播放列表", "list.bullet",
                                          [](P& p) { p.window()->selectTab(MainTab::playlist); }),
                                     [](const P& c) { return c.window()->tab() == MainTab::playlist; }));
    r.push_back(checkedWhen(make("tabEqualizer", "均衡器", "slider.vertical.3",
                                 [](P& p) { p.window()->selectTab(MainTab::equalizer); }),
                            [](const P& c) { return c.window()->tab() == MainTab::equalizer; }));
    r.push_back(make("toggleEqualizerTab", "均衡器", "slider.vertical.3",
                     [](P& p) { p.toggleEqualizerTab(); }));
    r.push_back(make("togglePlaylistTab", "播放列表", "list.bullet", [](P& p) {
        // Leaving the playlist goes to Now Playing, not to the page shown before it: from the
        // equalizer, one press gives the playlist and a second gives Now Playing. The
        // "tabPlaylist" row, by contrast, stays on the playlist when pressed again.
        p.window()->selectTab(p.window()->tab() == MainTab::playlist ? MainTab::nowPlaying : MainTab::playlist);
    }));
    r.push_back(enabledWhen(make("coverViewer", "观赏封面", "photo.artframe",
                                 [](P& p) { p.viewer()->toggleCoverViewer(); }),
                            [](const P& c) {
                                const auto current = c.queue().current();
                                // The open viewer is accepted first, so it can still be closed
                                // after the current entry has become a video or has gone away.
                                // Opening it needs an audio entry.
                                return c.viewer()->isOpen() || (current && current->kind == MediaKind::audio);
                            },
                            [](const P& c) {
                                // This is asked only when the viewer is closed and the current
                                // entry is not audio, so any entry present gets the video text.
                                return hasCurrent(c) ? std::string("视频没有封面可观赏") : GreyedReasons::noCurrent(c);
                            }));
    r.push_back(make("carouselPrevious", "上一张卡片", "chevron.left",
                     [](P& p) { p.carousel()->carouselStep(-1); }));
    r.push_back(make("carouselNext", "下一张卡片", "chevron.right",
                     [](P& p) { p.carousel()->carouselStep(1); }));
    // ---- Window ----
    r.push_back(checkedWhen(
        make("floating", "窗口置顶", "pin", [](P& p) { p.window()->toggleFloating(); }),
        [](const P& c) { return c.window()->isFloating(); }));
    // ---- Help ----
    r.push_back(make("shortcutsHelp", "键盘快捷键", "keyboard",
                     [](P& p) { p.window()->toggleShortcutsHelp(); }));
    r.push_back(make("formats", "支持的格式", "doc.text.magnifyingglass", [](P& p) {
        p.hud()->show("music.note", "FLAC · ALAC · APE · DSD · WAV · MP3 · AAC · OPUS\nMKV · MP4 · MOV · WEBM · AVI · TS");
    }));
    // ---- The application menu ----
    r.push_back(make("about", "关于丹霓", "info.circle", [](P& p) { p.showAbout(); }));
    r.push_back(make("checkUpdates", "检查更新…", "arrow.clockwise",
                     [](P& p) { p.checkForUpdates(); }));
    r.push_back(make("settings", "设置…", "gearshape", [](P& p) { p.openSettings(); }));
    // Quitting goes through the application's usual end (its about-to-quit step saves).
    r.push_back(make("quit", "退出丹霓", "power", [](P&) { QCoreApplication::quit(); }));
    return r;
}

} // namespace

std::string seekStepText(double seconds) {
    // The sign is dropped, so a step forward and a step back read alike: 15 and -15 both give
    // "15".
    return numtext::shortest(std::abs(seconds));
}

const std::vector<ActionRow>& rows() {
    // The table is built once, on the first call, and is constant afterwards, so the pointers from
    // find() and the references from row() stay valid. It also means the card table is read at
    // that moment and not again.
    static const std::vector<ActionRow> table = buildRows();
    return table;
}

const ActionRow* find(std::string_view name) {
    // The names are compared exactly, including case, in a plain walk through the table.
    for (const ActionRow& row : rows()) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

const ActionRow& row(std::string_view name) {
    const ActionRow* found = find(name);
    if (!found) {
        // The abort happens in every build, unlike an assert. Names that may be unknown belong in
        // find() or fire(), which report them instead.
        std::abort();
    }
    return *found;
}

bool available(const ActionRow& row, const PlayerController& c) {
    // An empty rule must be tested before the call, because calling an empty std::function throws.
    // A row that is not built is unavailable whatever its rule says.
    return row.built && (!row.enabled || row.enabled(c));
}

std::string whyUnavailable(const ActionRow& row, const PlayerController& c) {
    if (!row.built) {
        return "丹霓还没有这项功能";
    }
    // The rule is checked again here before the reason is asked for. The reason functions rely on
    // this: several name the last possible cause without testing it.
    if (row.enabled && !row.enabled(c)) {
        return row.whyDisabled ? row.whyDisabled(c) : std::string();
    }
    return {};
}

// The rules are read at the moment of firing, not when the menu or key was set up. An unknown name
// gives false rather than the abort that row() makes.
bool fire(PlayerController& c, std::string_view name) {
    const ActionRow* found = find(name);
    if (!found || !available(*found, c)) {
        return false;
    }
    if (found->attempt) {
        // The attempt stands in for run, so just one of the two is called, and its answer becomes
        // the result.
        return found->attempt(c);
    }
    found->run(c);
    // Run gives no answer, so true here means that the command was called, not that it changed
    // anything.
    return true;
}

Appearance appearance(const ActionRow& row, const PlayerController& c, bool altTitle) {
    // A look wins over both fixed titles, so asking for the second title has no effect on a row
    // that has one.
    if (row.look) {
        auto [shown, picture] = row.look(c);
        return {std::move(shown), std::move(picture)};
    }
    // A request for the second title falls back to the main one when the row has none, so the
    // title is not left blank by the request.
    return {altTitle && !row.altTitle.empty() ? row.altTitle : row.title, row.symbol};
}

MenuNode node(PlayerController& c, std::string_view name, Placement placement) {
    const ActionRow& r = row(name);
    auto [title, symbol] = appearance(r, c, placement.altTitle);
    // The placement's override replaces the rule but cannot enable a row that is not built. It
    // changes the item's looks alone: "screenshot" placed with true and no video appears enabled,
    // yet choosing it does nothing, as fire() asks the rule again. The rule is evaluated even when
    // an override is given.
    const bool enabled = r.built && placement.enabled.value_or(!r.enabled || r.enabled(c));
    // The closure keeps a copy of the name and is handed the controller when it runs. It goes
    // through fire(), so an item chosen from a menu that has gone stale is judged by the state at
    // that time.
    MenuNode item = MenuNode::item(std::move(title), std::move(symbol),
                                   MenuActions::on(c, [command = r.name](PlayerController& p) { fire(p, command); }),
                                   enabled);
    item.command = r.name;
    // The key is added when the table has a binding and the placement wants it shown; otherwise
    // the item is made without one.
    if (const KeyBinding* key = KeyTable::forCommand(r.name); key && placement.withKey) {
        item = std::move(item).withKey(key->key, key->mods);
    }
    // The check is read once, for this item. A later change of state shows when the node is made
    // again.
    if (r.checked) {
        item = std::move(item).withChecked(r.checked(c));
    }
    // If the placement greyed the item while the row's own rule holds, whyUnavailable() has
    // nothing to report and the tip text is empty.
    if (!enabled) {
        item = std::move(item).withTip(whyUnavailable(r, c));
    }
    return item;
}

std::string keyText(std::string_view name) {
    const KeyBinding* key = KeyTable::forCommand(name);
    return key ? shortcutText(key->key, key->mods) : std::string();
}

std::string keyGlyphs(std::string_view name) {
    // This takes the same binding as keyText(), so the two forms name the same key and differ just
    // in how it is written.
    const KeyBinding* key = KeyTable::forCommand(name);
    return key ? shortcutGlyphs(key->key, key->mods) : std::string();
}

} // namespace quarl::ActionTable
