#pragma once
// The subtitle service's settings aimed at a loopback server standing in for the service.

#include "Support/LoopbackHttp.h"

#include "Online/Services/SubtitleService.h"

#include <filesystem>

// Searches under "/search" on `server`, downloads from it (loopback allowed), saved into `folder`,
// which is made when first asked for.
inline quarl::SubtitleService::Settings subtitleSettings(const quarl::testing::LoopbackHttp& server,
                                                         const std::filesystem::path& folder) {
    quarl::SubtitleService::Settings settings;
    settings.searchBase = server.base().toStdString() + "/search";
    settings.userAgent = "Varel/1 (KELMO local music player for Linux)";
    settings.folder = [folder] {
        std::filesystem::create_directories(folder);
        return folder;
    };
    settings.allowLoopbackDownloads = true;
    return settings;
}
