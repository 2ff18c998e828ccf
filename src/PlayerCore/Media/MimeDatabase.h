#pragma once
// MimeDatabase: the media types that the shared MIME-info database gives file extensions.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// What the freedesktop shared MIME-info database (the files "globs2", "generic-icons" and
// "aliases" that update-mime-database writes) says about file extensions: which MIME types a
// "*.ext" glob names, and which of those types are audio or video. The desktop entry's MimeType
// list is made from it. The texts are passed in; no file is read here.
class MimeDatabase {
public:
    // Lines that do not have the databases' form are skipped.
    static MimeDatabase parse(std::string_view globs2, std::string_view genericIcons,
                              std::string_view aliases);

    // The types whose plain glob "*.<extension>" matches the extension (compared in lower case), in
    // the database's order (highest weight first), each once. Globs with wildcards other than the
    // leading "*." are not extension globs and never match.
    std::vector<std::string> typesForExtension(std::string_view extension) const;

    // True when the type is audio or video: its media type is "audio" or "video", its generic icon
    // is "audio-x-generic" or "video-x-generic", or one of its aliases is an audio or video type.
    bool isAudioOrVideo(std::string_view type) const;

    // The audio and video types of all the extensions, sorted, each once. Types of other kinds
    // that share an extension (a ".ts" translation file, a ".gif" image) are left out.
    std::vector<std::string> mediaTypesFor(const std::vector<std::string>& extensions) const;

private:
    std::map<std::string, std::vector<std::string>, std::less<>> byExtension_;
    std::map<std::string, std::string, std::less<>> genericIcon_;
    std::map<std::string, std::vector<std::string>, std::less<>> aliases_;
};

} // namespace quarl
