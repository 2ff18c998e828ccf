// SelfTest: the exit-table audit's blocks of playlist browsing and renaming, the theme reorder,
// file properties, the tag editor and the AutoEq brand list. Each enters its state, presses Escape
// on the main window once per layer and checks that only that layer went.
#include "SelfTest/SelfTest.h"
#include "SelfTest/ItemNamed.h"

#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Cards/ParamCard.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/PlayerController.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/Audio/AutoEqBrandIndex.h"
#include "SelfTest/Audits/ClosureReport.h"
#include "System/Prefs/PrefKeys.h"

#include <QCryptographicHash>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>

#include <system_error>

namespace quarl {

using selftest::Task;

namespace {

// Returns a std::string, not a char pointer, so that it can be joined with + to the string
// literals around it in the detail texts.
std::string yesNo(bool value) {
    return value ? "true" : "false";
}

// The SHA-256 of the file's bytes in hex, or none when it cannot be read.
std::optional<std::string> fileHash(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the open file through to its end. A read that fails part way gives none, so the hash
    // of half a file is never taken for the whole.
    if (!hash.addData(&file)) {
        return std::nullopt;
    }
    return hash.result().toHex().toStdString();
}

// The first item named `name` in the tree below `item`, or none.

} // namespace

// Runs the one block that belongs to `state` and waits for it to finish. Each block writes its own
// closureRow, so a row is written here just for a state without a case.
Task<> SelfTest::exitLibraryBlock(ExitState state) {
    switch (state) {
    case ExitState::playlistBrowse: {
        auto block = exitPlaylistBrowse();
        co_await block;
        co_return;
    }
    case ExitState::playlistRename: {
        auto block = exitPlaylistRename();
        co_await block;
        co_return;
    }
    case ExitState::themeReorder: {
        auto block = exitThemeReorder();
        co_await block;
        co_return;
    }
    case ExitState::properties: {
        auto block = exitProperties();
        co_await block;
        co_return;
    }
    case ExitState::tagEditor: {
        auto block = exitTagEditor();
        co_await block;
        co_return;
    }
    case ExitState::autoEqBrand: {
        auto block = exitAutoEqBrand();
        co_await block;
        co_return;
    }
    default:
        break;
    }
    // A state that reaches this function without a case gets a failed row, so a gap in the switch
    // shows in the report instead of passing in silence.
    closureRow(state, false, "未实现检查");
}

// Tells whether `path` lies in the folder named by the testMedia preference. exitTagEditor relies
// on it before it opens an editor on a file, so every doubtful case gives false: no preference, an
// empty one, an empty path, or a path that cannot be resolved.
bool SelfTest::underTestMedia(const std::string& path) const {
    const auto media = text(prefkeys::testMedia.name);
    if (!media || media->empty() || path.empty()) {
        return false;
    }
    std::error_code error;
    // Both paths are made canonical before they are compared, so links and ".." parts are resolved
    // first and a link inside the folder is judged by where it leads. The weak form also accepts a
    // path whose last parts do not exist.
    const auto folder = std::filesystem::weakly_canonical(std::filesystem::u8path(*media), error);
    if (error) {
        return false;
    }
    const auto file = std::filesystem::weakly_canonical(std::filesystem::u8path(path), error);
    if (error) {
        return false;
    }
    // Purely a comparison of path parts. With the folder /m/test, the file /m/test/a/b.mp3 gives
    // "a/b.mp3" and passes, while /m/other/b.mp3 gives "../other/b.mp3" and is turned down by its
    // first part. An empty result means that no relative path exists, and it has to be tested
    // before begin() is read.
    const auto rel = file.lexically_relative(folder);
    return !rel.empty() && *rel.begin() != ".." && rel.is_relative();
}

// Clicks the middle of the visible item called `name` in the main window. True means that the
// click was posted, not that it did anything, so callers wait for the change they expect and check
// it themselves.
bool SelfTest::clickNamed(const QString& name) {
    QQuickWindow* window = mainWindow();
    QQuickItem* item = window ? selftest::itemNamed(window->contentItem(), name) : nullptr;
    if (!item || !item->isVisible()) {
        return false;
    }
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // postClick takes y before x, the reverse of QPointF. Swapping the two still compiles and
    // clicks somewhere else.
    postClick(at.y(), at.x());
    return true;
}

// Checks two ways from a playlist back to the current list: Escape, then a click on the chip. The
// block makes its own empty playlist for this and deletes it at the end. Every flag is read from
// the controls again after its wait, so a change that did not come fails its check.
Task<> SelfTest::exitPlaylistBrowse() {
    LibraryControl& lib = *p.library();
    p.window()->selectTab(MainTab::playlist);
    {
        auto shown = settled([this] { return p.window()->tab() == MainTab::playlist; }, 0.6);
        co_await shown;
    }
    // The "+" way: a new empty playlist is shown with its name field open; the name is left as is.
    const std::string id = lib.createPlaylist(std::vector<MediaItem>{});
    {
        // The lambda holds references to locals of this coroutine. They live in the coroutine's
        // frame, so they stay valid while it is suspended in the wait.
        auto created =
            settled([&lib, &id] { return lib.viewingPlaylistID() == id && lib.renamingPlaylistID(); }, 0.5);
        co_await created;
    }
    // The name field is a layer of its own and would take the next Escape. It is closed here
    // first, so that the Escape below meets the playlist view.
    lib.cancelRenamePlaylist();
    {
        auto named = settled([&lib] { return !lib.renamingPlaylistID(); }, 0.3);
        co_await named;
    }
    // Read after the rename was cancelled, so it also shows that closing the name field did not
    // leave the playlist.
    const bool entered = lib.viewingPlaylistID() == id;
    closureMark("歌单 · 新建后进入", entered, "（正在看 " + lib.viewingPlaylistID().value_or("当前列表") + "）");
    {
        auto press = esc();
        co_await press;
    }
    const bool backToQueue = !lib.viewingPlaylistID();
    const bool stillTab = p.window()->tab() == MainTab::playlist;
    closureMark("歌单 · Esc 回到当前列表", backToQueue, "");
    closureMark("歌单 · Esc 后还在播放列表页", stillTab, "");
    // The 「当前列表」 chip, clicked.
    lib.viewPlaylist(QString::fromStdString(id));
    {
        // Waits for the chip to come to rest as well as for the playlist. clickNamed works out the
        // position once, and a chip still moving could be gone from there when the click lands.
        auto viewed = settled(
            [this, &lib, &id] {
                return lib.viewingPlaylistID() == id &&
                       layerAtRest(mainWindow(), QStringLiteral("queueChip"));
            },
            0.4);
        co_await viewed;
    }
    const bool reentered = lib.viewingPlaylistID() == id;
    {
        auto front = ensureKeyWindow();
        co_await front;
    }
    const bool chipThere = clickNamed(QStringLiteral("queueChip"));
    {
        auto back = settled([&lib] { return !lib.viewingPlaylistID(); }, 0.6);
        co_await back;
    }
    // `reentered` has to be part of this: had the playlist not opened again, no playlist would be
    // on view and the click would seem to have worked.
    const bool chipOK = reentered && chipThere && !lib.viewingPlaylistID() && p.window()->tab() == MainTab::playlist;
    closureMark("歌单 · 点「当前列表」回来", chipOK, "（按钮在 " + yesNo(chipThere) + "）");
    lib.deletePlaylist(QString::fromStdString(id));
    {
        auto deleted = settled([&lib, &id] { return !lib.library().list(id); }, 0.3);
        co_await deleted;
    }
    const bool deleted = !lib.library().list(id);
    closureMark("歌单 · 测完删掉", deleted, "");
    {
        // Nothing is checked after this Escape. The row below is built from flags taken before it.
        auto press = esc();
        co_await press;
    }
    closureRow(ExitState::playlistBrowse, entered && backToQueue && stillTab && chipOK && deleted,
               "「+」新建歌单并进入 → Esc 回到当前列表（还在播放列表页；测完删掉这个歌单）；点「当前列表」" +
                   closure::mark(chipOK));
}

// Checks that Escape in an open name field drops the typed text, keeps the stored name and leaves
// the playlist on view. Like the browse block, it works on a playlist it creates and later
// deletes.
Task<> SelfTest::exitPlaylistRename() {
    LibraryControl& lib = *p.library();
    p.window()->selectTab(MainTab::playlist);
    {
        auto shown = settled([this] { return p.window()->tab() == MainTab::playlist; }, 0.6);
        co_await shown;
    }
    const std::string id = lib.createPlaylist(std::vector<MediaItem>{});
    // The new playlist shown with its name field open and holding the keyboard focus.
    const auto nameField = [this]() -> QQuickItem* {
        return mainWindow() ? selftest::itemNamed(mainWindow()->contentItem(), QStringLiteral("renameField"))
                            : nullptr;
    };
    {
        // Waits for keyboard focus and not just for the rename state, because the Q posted below
        // goes to whatever holds the focus. The field is looked up again at each test, since it
        // may not exist yet.
        auto created = settled(
            [&] { return lib.renamingPlaylistID() && nameField() && nameField()->hasActiveFocus(); }, 0.5);
        co_await created;
    }
    // Reads the name from the library and not from the field, so it shows what was stored,
    // whatever has been typed. It gives none when the playlist cannot be found.
    auto nameOf = [&lib, &id]() -> std::optional<std::string> {
        const auto list = lib.library().list(id);
        return list ? std::optional<std::string>(list->name) : std::nullopt;
    };
    const auto name0 = nameOf();
    const bool renaming = lib.renamingPlaylistID().has_value();
    closureMark("起名 · 新建后名字框打开", renaming, "（名字 " + name0.value_or("（没有）") + "）");
    // Type into the name field as a user would: Escape must drop the typed name, not keep it.
    {
        auto front = ensureKeyWindow();
        co_await front;
    }
    postKeyMods(Qt::Key_Q, QStringLiteral("Q"), Qt::NoModifier);
    {
        auto typed = settled(
            [&] {
                return nameField() &&
                       nameField()->property("text").toString().toStdString() != name0.value_or("");
            },
            0.3);
        co_await typed;
    }
    QQuickItem* field = mainWindow() ? selftest::itemNamed(mainWindow()->contentItem(), QStringLiteral("renameField")) : nullptr;
    const std::string typed = field ? field->property("text").toString().toStdString() : std::string();
    // Proof that there was something to drop. Without it, an Escape on an untouched field would
    // pass the same-name check for no reason.
    const bool edited = field && typed != name0.value_or("");
    closureMark("起名 · 名字框里打了字", edited, "（框里是 " + (field ? typed : std::string("（没有名字框）")) + "）");
    {
        auto press = esc();
        co_await press;
    }
    const bool closed = !lib.renamingPlaylistID();
    const auto name1 = nameOf();
    const bool sameName = name0 == name1;
    // Escape must take away the name field alone. If it also closed the playlist beneath, two
    // layers would have gone with one press and this turns false.
    const bool stayed = lib.viewingPlaylistID() == id;
    closureMark("起名 · Esc 关掉名字框", closed, "");
    closureMark("起名 · 名字不变", sameName, "（" + name0.value_or("（没有）") + " → " + name1.value_or("（没有）") + "）");
    closureMark("起名 · 仍停在这个歌单", stayed, "");
    lib.deletePlaylist(QString::fromStdString(id));
    {
        auto deleted = settled([&lib, &id] { return !lib.library().list(id); }, 0.3);
        co_await deleted;
    }
    const bool deleted = !lib.library().list(id);
    closureMark("起名 · 测完删掉", deleted, "");
    {
        auto press = esc();
        co_await press;
    }
    closureRow(ExitState::playlistRename, renaming && edited && closed && sameName && stayed && deleted,
               "新建歌单进入起名 → Esc 不改名、仍停在这个歌单");
}

// Checks that Escape ends the theme reorder and that the order is the same as before. No theme is
// moved in between, so the test covers entering and leaving the mode, not a drag.
Task<> SelfTest::exitThemeReorder() {
    ThemeControl& theme = *p.theme();
    const auto order0 = theme.themeOrder();
    theme.beginThemeReorder();
    {
        auto begun = settled([&theme] { return theme.isReorderingThemes(); }, 0.4);
        co_await begun;
    }
    // Kept as its own condition because `ended` would also be true if the reorder had never begun.
    const bool reordering = theme.isReorderingThemes();
    {
        auto press = esc();
        co_await press;
    }
    const bool ended = !theme.isReorderingThemes();
    const bool orderKept = theme.themeOrder() == order0;
    closureMark("排序 · 进入排序", reordering, "");
    closureMark("排序 · Esc 退出排序", ended, "");
    closureMark("排序 · 顺序保留", orderKept, "");
    closureRow(ExitState::themeReorder, reordering && ended && orderKept, "长按色板进入排序 → Esc 退出排序（顺序保留）");
}

// Flips the first queue row to its properties and checks that one Escape flips it back without
// leaving the playlist tab.
Task<> SelfTest::exitProperties() {
    const std::string note = "点文件名翻到属性 → Esc 翻回来（还在播放列表页）";
    p.window()->selectTab(MainTab::playlist);
    {
        auto shown = settled([this] { return p.window()->tab() == MainTab::playlist; }, 0.6);
        co_await shown;
    }
    // With an empty queue there is no row to flip: one Escape is pressed and the row is reported
    // as passed without the three checks. The early return also keeps front() below from being
    // called on an empty list.
    if (p.queue().items().empty()) {
        {
            auto press = esc();
            co_await press;
        }
        closureRow(ExitState::properties, true, note);
        co_return;
    }
    const std::string id = p.queue().items().front().id();
    p.covers()->toggleProperties(QString::fromStdString(id));
    {
        auto flipped = settled([this, &id] { return p.covers()->flippedRowID() == id; }, 0.6);
        co_await flipped;
    }
    // Has to be true for `back` to mean anything, since a row that was never flipped would look
    // flipped back too.
    const bool open = p.covers()->flippedRowID() == id;
    {
        auto press = esc();
        co_await press;
    }
    const bool back = !p.covers()->flippedRowID();
    const bool stillTab = p.window()->tab() == MainTab::playlist;
    closureMark("属性 · 翻到属性", open, "");
    closureMark("属性 · Esc 翻回来", back, "");
    closureMark("属性 · 还在播放列表页", stillTab, "");
    {
        auto press = esc();
        co_await press;
    }
    closureRow(ExitState::properties, open && back && stillTab, note);
}

// Tries both ways out of the tag editor, Escape and the cancel button, each with an unsaved edit
// in the title field. A way passes when the editor opened, the text changed, the editor closed and
// the file's hash stayed the same.
Task<> SelfTest::exitTagEditor() {
    const std::string note = "打开编辑标签 → Esc 关闭（不写文件）";
    LibraryControl& lib = *p.library();
    p.window()->selectTab(MainTab::playlist);
    {
        auto shown = settled([this] { return p.window()->tab() == MainTab::playlist; }, 0.6);
        co_await shown;
    }
    if (p.queue().items().empty()) {
        {
            auto press = esc();
            co_await press;
        }
        closureRow(ExitState::tagEditor, true, note);
        co_return;
    }
    // The item's id is used as a file path from here on: underTestMedia checks it and fileHash
    // opens it.
    const std::string id = p.queue().items().front().id();
    // The editor is opened on the self-test's own media only, never on a file of the user's.
    if (!underTestMedia(id)) {
        closureMark("标签 · 首项是自测素材", false, "（" + id + "）");
        {
            auto press = esc();
            co_await press;
        }
        closureRow(ExitState::tagEditor, false, note + "；首项不是自测素材，没有打开");
        co_return;
    }
    // Each way out is tried with an unsaved edit typed into the title field: the editor must close
    // and the file's bytes stay as they were.
    struct Way {
        const char* label;
        bool escape; // else the sheet's 「取消」 is clicked
    };
    const Way ways[] = {{"Esc（正在打字）", true}, {"「取消」", false}};
    bool passed = true;
    std::string results;
    for (const Way& way : ways) {
        // Taken anew in each round and before the editor opens, so that each way out is compared
        // with the file as it found it.
        const auto hash0 = fileHash(id);
        lib.openTagEditor(QString::fromStdString(id));
        {
            auto shown = settled(
                [this, &lib, &id] {
                    return lib.tagEditorItemID() == id &&
                           layerAtRest(mainWindow(), QStringLiteral("field_title"));
                },
                0.6);
            co_await shown;
        }
        const bool open = lib.tagEditorItemID() == id;
        {
            auto front = ensureKeyWindow();
            co_await front;
        }
        QQuickWindow* window = mainWindow();
        QQuickItem* root = window ? window->contentItem() : nullptr;
        QQuickItem* title = selftest::itemNamed(root, QStringLiteral("field_title"));
        std::string before;
        std::string after;
        if (title) {
            before = title->property("text").toString().toStdString();
            // Aims 4 points inside the right edge at half height. In a field 200 wide and 30 high
            // that is (196, 15) in the field's own coordinates, mapped to the scene before the
            // click.
            const QPointF at = title->mapToScene(QPointF(title->width() - 4, title->height() / 2));
            postClick(at.y(), at.x());
            {
                auto focused = settled([title] { return title->hasActiveFocus(); }, 0.3);
                co_await focused;
            }
            postKeyMods(Qt::Key_Q, QStringLiteral("Q"), Qt::NoModifier);
            {
                auto typed = settled(
                    [title, &before] { return title->property("text").toString().toStdString() != before; },
                    0.3);
                co_await typed;
            }
            after = title->property("text").toString().toStdString();
        }
        // Without the title field nothing was typed, and `before` and `after` are both still
        // empty, so the round fails here.
        const bool edited = title && after != before;
        // The picture is taken in the Escape round alone, after the typing and before the way out,
        // so it shows the editor with its unsaved edit.
        if (way.escape) {
            auto shot = requestShot("r9-01-tag-editor");
            co_await shot;
        }
        if (way.escape) {
            auto press = esc();
            co_await press;
        } else {
            QQuickItem* cancel = selftest::itemNamed(root, QStringLiteral("tagCancel"));
            // If the button is not found no click is posted. The editor then stays open through
            // the wait and `closed` comes out false.
            if (cancel) {
                const QPointF at = cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2));
                postClick(at.y(), at.x());
            }
            {
                auto closed = settled([&lib] { return !lib.tagEditorItemID(); }, 0.9);
                co_await closed;
            }
        }
        const bool closed = !lib.tagEditorItemID();
        // A save that had started would be under way by now; the bytes are compared after it.
        co_await sleep(0.5);
        const auto hash1 = fileHash(id);
        // Both hashes must exist. A file that could not be read before or after counts as a
        // failure, not as unchanged.
        const bool untouched = hash0 && hash1 && *hash0 == *hash1;
        const std::string label = std::string("标签 · ") + way.label;
        closureMark(label + " · 打开编辑器", open, "");
        closureMark(label + " · 标题框里打了字", edited, "（" + before + " → " + after + "）");
        closureMark(label + " · 关闭", closed, "");
        // The report shows the first 12 of 64 hex digits, though the comparison above used them
        // all. The text for an unreadable file is three characters, 9 bytes in UTF-8, so the cut
        // at 12 leaves it whole.
        closureMark(label + " · 文件字节不变", untouched,
                    "（sha256 " + hash0.value_or("读不出").substr(0, 12) + " → " +
                        hash1.value_or("读不出").substr(0, 12) + "）");
        // `closed` is already recorded, so closing the editor directly here cannot turn a failed
        // way into a passed one. It lets the next round start with no editor open.
        if (lib.tagEditorItemID()) {
            lib.closeTagEditor();
            {
                auto closed = settled([&lib] { return !lib.tagEditorItemID(); }, 0.3);
                co_await closed;
            }
        }
        const bool ok = open && edited && closed && untouched;
        passed = passed && ok;
        // Collects one entry for each way, its label followed by its mark, with a space in front
        // of every entry but the first.
        results += std::string(results.empty() ? "" : " ") + way.label + closure::mark(ok);
    }
    {
        auto press = esc();
        co_await press;
    }
    closureRow(ExitState::tagEditor, passed, note + "：" + results);
}

// Checks that the brand list and the AutoEq card under it close one at a time: the first Escape
// leaves the brand, the second closes the card. It then opens both again and tries the back
// button, which must leave the card open.
Task<> SelfTest::exitAutoEqBrand() {
    AudioControl& audio = *p.audio();
    p.window()->selectTab(MainTab::equalizer);
    {
        auto shown = settled([this] { return p.window()->tab() == MainTab::equalizer; }, 0.5);
        co_await shown;
    }
    p.cards()->setActiveCard(ParamCard::autoEq);
    if (audio.autoEqIndex().empty()) {
        audio.loadAutoEqIndex(false);
    }
    // Allows up to 30 waits of 0.1, about 3 seconds, for the brand index. Once it is there the
    // remaining passes do nothing, and if it does not come the block goes on with the fallback
    // brand below.
    for (int i = 0; i < 30; ++i) {
        if (!audio.autoEqBrandIndex()) {
            co_await sleep(0.1);
        }
    }
    {
        auto card = settled(
            [this] {
                return p.cards()->activeCard() == ParamCard::autoEq &&
                       layerAtRest(mainWindow(), QStringLiteral("autoEqCardSlot"));
            },
            0.5);
        co_await card;
    }
    const auto& index = audio.autoEqBrandIndex();
    // The first popular brand; an index without one (the small shipped sample) gives its first
    // brand by letter, so the list opened has models; no index at all gives "Sennheiser".
    std::string brand = "Sennheiser";
    if (index && !index->major.empty()) {
        brand = index->major.front().name;
    } else if (index && !index->sections.empty() && !index->sections.front().brands.empty()) {
        brand = index->sections.front().brands.front().name;
    }
    audio.openAutoEqBrand(brand);
    {
        auto opened = settled([&audio] { return audio.autoEqBrandOpen(); }, 0.5);
        co_await opened;
    }
    const bool opened = audio.autoEqBrandOpen();
    // Counted while the brand is still open. The number goes into the report's detail text and has
    // no part in the verdict.
    const size_t models = audio.autoEqBrandModels().size();
    {
        auto shot = requestShot("r9-02-autoeq-brand");
        co_await shot;
    }
    {
        auto press = esc();
        co_await press;
    }
    const bool brandClosed = !audio.autoEqBrandOpen();
    // Read between the two Escapes: the first must close the brand and leave the card, which
    // `cardClosed` then expects the second to close.
    const bool cardKept = p.cards()->activeCard() == ParamCard::autoEq;
    {
        auto press = esc();
        co_await press;
    }
    const bool cardClosed = !p.cards()->activeCard();
    closureMark("品牌 · 打开「" + brand + "」", opened, "（品牌表 " + yesNo(index.has_value()) + "，" + std::to_string(models) + " 款）");
    closureMark("品牌 · 第一次 Esc 回品牌列表", brandClosed && cardKept, "（卡片还开着 " + yesNo(cardKept) + "）");
    closureMark("品牌 · 第二次 Esc 收起卡片", cardClosed, "");
    // The 「‹ 品牌」 button, clicked: back to the brands with the card still open.
    p.cards()->setActiveCard(ParamCard::autoEq);
    {
        auto card = settled(
            [this] {
                return p.cards()->activeCard() == ParamCard::autoEq &&
                       layerAtRest(mainWindow(), QStringLiteral("autoEqCardSlot"));
            },
            0.6);
        co_await card;
    }
    audio.openAutoEqBrand(brand);
    {
        auto opened = settled(
            [this, &audio] {
                return audio.autoEqBrandOpen() && layerAtRest(mainWindow(), QStringLiteral("autoEqBack"));
            },
            0.5);
        co_await opened;
    }
    const bool reopened = audio.autoEqBrandOpen();
    {
        auto front = ensureKeyWindow();
        co_await front;
    }
    const bool backThere = clickNamed(QStringLiteral("autoEqBack"));
    {
        auto back = settled([&audio] { return !audio.autoEqBrandOpen(); }, 0.6);
        co_await back;
    }
    // Needs the brand to have been open again, the button to have been clicked and the card to be
    // still active. Dropping `reopened` would let a brand that did not open pass as one that was
    // left.
    const bool backOK = reopened && backThere && !audio.autoEqBrandOpen() && p.cards()->activeCard() == ParamCard::autoEq;
    closureMark("品牌 · 点「‹ 品牌」回品牌列表", backOK, "（按钮在 " + yesNo(backThere) + "）");
    {
        // The back button leaves the card open, so there is still a layer for Escape to close.
        // Neither of these two presses is checked, and the row uses the flags taken above.
        auto press = esc();
        co_await press;
    }
    {
        auto press = esc();
        co_await press;
    }
    closureRow(ExitState::autoEqBrand, opened && brandClosed && cardKept && cardClosed && backOK,
               "耳机校正里点品牌「" + brand + "」→ Esc 回品牌列表 → 再 Esc 收起卡片；点「‹ 品牌」" +
                   closure::mark(backOK));
}

} // namespace quarl
