// MediaFormats: the file types the player takes.
#include "PlayerCore/Media/MediaFormats.h"

#include "PlayerCore/Foundation/UnicodeText.h"

namespace quarl::MediaFormats {

// Holds the tables of known file extensions and cover names, and classifies an extension or URL by
// looking it up in them. Look-ups are exact, so the classifying functions first bring the
// extension to lower case, and each table entry must be lower case too. Each table is built once,
// on the first call of its function, and handed out by reference. Classification uses the audio
// and video tables alone; the other tables are only handed out.
const ExtensionSet& audio() {
    // A function-local static is initialised once even when threads race for the first call, and
    // the returned reference stays valid until the program's statics are destroyed.
    static const ExtensionSet set{"mp3",  "mp2", "m4a",  "m4b", "aac",  "alac", "caf",  "flac",  "wav",
                                  "wave", "w64", "rf64", "bwf", "aif",  "aiff", "aifc", "ogg",   "oga",
                                  "opus", "spx", "ape",  "mac", "wv",   "tta",  "tak",  "mpc",   "mp+",
                                  "wma",  "dsf", "dff",  "dsd", "ac3",  "eac3", "dts",  "dtshd", "mka",
                                  "amr",  "awb", "au",   "snd", "ra",   "mid",  "midi", "mod",   "xm",
                                  "it",   "s3m", "shn",  "ofr", "weba", "thd",  "mlp",  "cue"};
    return set;
}

const ExtensionSet& video() {
    static const ExtensionSet set{"mp4",  "m4v",  "mov", "qt",  "mkv",  "mk3d", "webm", "avi", "divx", "flv",
                                  "f4v",  "wmv",  "asf", "ts",  "m2ts", "mts",  "m2t",  "tp",  "trp",  "mpg",
                                  "mpeg", "mpe",  "m1v", "m2v", "vob",  "evo",  "3gp",  "3g2", "ogv",  "ogm",
                                  "rm",   "rmvb", "dv",  "mxf", "nut",  "y4m",  "h264", "264", "hevc", "h265",
                                  "265",  "av1",  "ivf", "obu", "vp9",  "gif",  "apng"};
    return set;
}

const ExtensionSet& subtitles() {
    static const ExtensionSet set{"srt", "ass",  "ssa",     "vtt",  "sub",  "idx", "sup",
                                  "smi", "sami", "lrc_sub", "ttml", "dfxp", "usf", "jss"};
    return set;
}

const ExtensionSet& playlists() {
    static const ExtensionSet set{"m3u", "m3u8", "pls"};
    return set;
}

const std::vector<std::string>& coverNames() {
    // A vector and not a set, because the order is the preference: a new name belongs where it
    // should rank, not simply at the end.
    static const std::vector<std::string> names{"cover",         "folder",  "front", "album",   "albumart",
                                                "albumartsmall", "artwork", "封面",  "专辑封面"};
    return names;
}

const std::vector<std::string>& imageExts() {
    static const std::vector<std::string> exts{"jpg",  "jpeg", "png", "webp", "heic",
                                               "avif", "bmp",  "tif", "tiff", "gif"};
    return exts;
}

std::string lowercasedName(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        // The first non-ASCII byte discards the partly changed copy and converts the untouched
        // input as a whole, since a byte of a multi-byte character cannot be lower-cased alone.
        if (u >= 0x80) {
            return text::lowercased(text);
        }
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::optional<MediaKind> kind(std::string_view extension) {
    const std::string lower = lowercasedName(extension);
    // Audio is asked first, so an extension put in both sets would count as audio. An empty
    // extension is in neither and gives nothing.
    if (audio().contains(lower)) {
        return MediaKind::audio;
    }
    if (video().contains(lower)) {
        return MediaKind::video;
    }
    return std::nullopt;
}

bool isPlayable(const Url& url) {
    const std::string ext = lowercasedName(url.pathExtension());
    // The audio set holds "cue", so kind() reports a cue sheet as audio; this test must come
    // before the set look-up to keep it from counting as playable.
    if (ext == "cue") {
        return false;
    }
    return audio().contains(ext) || video().contains(ext);
}

} // namespace quarl::MediaFormats
