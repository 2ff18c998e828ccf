#pragma once
// SubtitleSites: the addresses of the online subtitle search and the subtitle web sites.

#include <string>

namespace quarl {

// Where the subtitle search goes. All are settings; tests aim the search at a loopback server.
struct SubtitleSites {
    std::string restSearch;    // the OpenSubtitles REST search endpoint, its path ending in "/search"
    std::string openSubtitles; // the OpenSubtitles web site: scheme and host, no trailing "/"
    std::string subHD;         // the SubHD subtitle site
    std::string zimuku;        // the zimuku subtitle site
    std::string assrt;         // the assrt subtitle site
};

} // namespace quarl
