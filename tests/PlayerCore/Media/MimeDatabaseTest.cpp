// Tests of MimeDatabase: extension globs, the audio/video test and the merged type list, on small
// database texts and on the machine's own shared MIME-info database.
#include "PlayerCore/Media/MimeDatabase.h"
#include "PlayerCore/Media/MediaFormats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace quarl;

namespace {

// A small globs2 text, one weight:type:glob row to a line, shared by the three tests that read
// nothing from the machine. Its rows carry the awkward cases: two types for *.ts and for *.mod, a
// repeated row, an upper-case glob with a trailing flag, a character class, a prefix glob, a line
// without fields and a carriage return before the last line feed.
const char* const globs2 = "# This file was automatically generated\n"
                           "80:text/html:*.html\n"
                           "50:audio/flac:*.flac\n"
                           "50:text/vnd.trolltech.linguist:*.ts\n"
                           "50:video/mp2t:*.ts\n"
                           "50:video/mp2t:*.ts\n"
                           "50:application/x-shorten:*.shn\n"
                           "50:application/x-object:*.mod\n"
                           "50:audio/x-mod:*.mod\n"
                           "50:application/vnd.ms-asf:*.asf\n"
                           "50:image/gif:*.gif\n"
                           "50:audio/x-mpegurl:*.M3U:cs\n"
                           "50:audio/x-musepack:*.mp+\n"
                           "50:video/x-anim:*.anim[1-9j]\n"
                           "50:text/x-readme:README*\n"
                           "10:application/x-trash:*~\n"
                           "broken line without fields\n"
                           "50:notatype:*.bad\r\n";
// Both rows name application/ types, whose prefix says nothing about sound or picture, so the
// generic icon has to settle them: an audio- icon makes application/x-shorten playable, an
// x-office- icon leaves application/x-object out.
const char* const icons = "application/x-shorten:audio-x-generic\n"
                          "application/x-object:x-office-document\n";
// The alias stands first and the type it points to second. The line with a single word has no
// second field and must be passed over without upsetting the row before it.
const char* const aliases = "video/x-ms-asf application/vnd.ms-asf\n"
                            "broken\n";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, since nothing is inserted from a failed stream.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(MimeDatabase, ExtensionGlobsInDatabaseOrder) {
    MimeDatabase db = MimeDatabase::parse(globs2, icons, aliases);
    const struct {
        const char* extension;
        std::vector<std::string> types;
    } cases[] = {
        {"flac", {"audio/flac"}},
        {"FLAC", {"audio/flac"}},
        {"ts", {"text/vnd.trolltech.linguist", "video/mp2t"}}, // each type once
        {"mod", {"application/x-object", "audio/x-mod"}},
        {"m3u", {"audio/x-mpegurl"}}, // globs are lower-cased
        {"mp+", {"audio/x-musepack"}},
        {"anim1", {}}, // a glob with a character class is no extension glob
        {"bad", {}},   // not a MIME type name
        {"txt", {}},
    };
    for (const auto& c : cases) {
        // Whole vectors are compared, so order and repetition count: the two *.ts rows of
        // video/mp2t must yield one entry, after the text/ type that the database lists first.
        EXPECT_EQ(db.typesForExtension(c.extension), c.types) << c.extension;
    }
}

TEST(MimeDatabase, AudioOrVideoByMediaTypeGenericIconOrAlias) {
    MimeDatabase db = MimeDatabase::parse(globs2, icons, aliases);
    const struct {
        const char* type;
        bool media;
    } cases[] = {
        {"audio/flac", true},
        {"video/mp2t", true},
        {"application/x-shorten", true},  // its generic icon
        {"application/vnd.ms-asf", true}, // its alias video/x-ms-asf
        {"application/x-object", false},  // an office document icon
        {"text/vnd.trolltech.linguist", false},
        {"image/gif", false},
        {"audiox/flac", false},
    };
    for (const auto& c : cases) {
        // The audiox/flac row catches a loose prefix match: the media type has to end at the
        // slash.
        EXPECT_EQ(db.isAudioOrVideo(c.type), c.media) << c.type;
    }
}

TEST(MimeDatabase, MediaTypesForExtensionsAreSortedAndUnique) {
    MimeDatabase db = MimeDatabase::parse(globs2, icons, aliases);
    // ts and mod lose their non-media types and keep video/mp2t and audio/x-mod; gif, html and
    // nothing add no entry; flac and FLAC fold into one. Sorting puts the application/ names
    // first, whatever the order of the extensions.
    EXPECT_EQ(db.mediaTypesFor({"ts", "mod", "gif", "flac", "FLAC", "shn", "asf", "html", "nothing"}),
              (std::vector<std::string>{"application/vnd.ms-asf", "application/x-shorten", "audio/flac",
                                        "audio/x-mod", "video/mp2t"}));
    EXPECT_TRUE(MimeDatabase::parse("", "", "").mediaTypesFor({"flac"}).empty());
}

// The machine's own database gives the player's main formats their standard types.
TEST(MimeDatabase, SystemDatabaseNamesThePlayersFormats) {
    const std::filesystem::path folder = "/usr/share/mime";
    // Only globs2 decides whether the test is skipped; the other two files are read without a
    // check.
    if (!std::filesystem::exists(folder / "globs2")) {
        GTEST_SKIP() << "needs shared-mime-info (tools/deps.sh installs it)";
    }
    MimeDatabase db = MimeDatabase::parse(readFile(folder / "globs2"), readFile(folder / "generic-icons"),
                                          readFile(folder / "aliases"));
    const struct {
        const char* extension;
        const char* type;
    } cases[] = {{"flac", "audio/flac"},      {"mp3", "audio/mpeg"},    {"opus", "audio/x-opus+ogg"},
                 {"mkv", "video/x-matroska"}, {"mp4", "video/mp4"},     {"webm", "video/webm"},
                 {"m3u8", "audio/x-mpegurl"}, {"pls", "audio/x-scpls"}, {"ts", "video/mp2t"}};
    for (const auto& c : cases) {
        // Membership is enough here, because the installed database may list further types for an
        // extension.
        auto types = db.mediaTypesFor({c.extension});
        EXPECT_NE(std::find(types.begin(), types.end(), c.type), types.end()) << c.extension;
    }
    // A ".ts" translation file and a ".gif" picture are not the player's to open.
    auto all = db.mediaTypesFor({"ts", "gif"});
    EXPECT_EQ(std::find(all.begin(), all.end(), "text/vnd.trolltech.linguist"), all.end());
    EXPECT_EQ(std::find(all.begin(), all.end(), "image/gif"), all.end());
}

TEST(MediaFormats, PlaylistsAreNeitherAudioNorVideo) {
    for (const char* extension : {"m3u", "m3u8", "pls"}) {
        EXPECT_TRUE(MediaFormats::playlists().contains(extension)) << extension;
        EXPECT_FALSE(MediaFormats::kind(extension).has_value()) << extension;
    }
}
