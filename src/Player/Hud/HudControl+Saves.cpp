// Telling the user, once, that a document the player keeps could not be saved.
#include "Player/Hud/HudControl.h"

#include <cstddef>

namespace quarl {

namespace {

struct SaveTexts {
    const char* failed;
    const char* keptAsItIs;
};

// What each document is called for the user, when its save failed and when it is not saved at
// all in this run.
SaveTexts textsFor(SavedDocument document) {
    switch (document) {
    case SavedDocument::session:
        return {"没能保存播放列表和设置，之前存下的没动，下次改动时再试",
                "存着的播放列表和设置打不开，原文件留着没动，这次运行不保存"};
    case SavedDocument::playlists:
        return {"没能保存歌单，之前存下的没动，下次改动时再试",
                "存着的歌单打不开，原文件留着没动，这次运行不保存"};
    case SavedDocument::history:
        return {"没能保存播放记录，之前存下的没动，下次改动时再试",
                "存着的播放记录打不开，原文件留着没动，这次运行不保存"};
    }
    return {"", ""};
}

} // namespace

void HudControl::noteSave(SavedDocument document, SaveOutcome outcome) {
    bool& told = toldUnsaved_[static_cast<size_t>(document)];
    if (outcome == SaveOutcome::saved) {
        told = false;
        return;
    }
    if (told) {
        return;
    }
    told = true;
    const SaveTexts texts = textsFor(document);
    show("exclamationmark.triangle", outcome == SaveOutcome::failed ? texts.failed : texts.keptAsItIs);
}

} // namespace quarl
