// Tests of the strict decoders of the MusicBrainz and iTunes answers.
#include "PlayerCore/CoverSearch/CoverFound.h"
#include "PlayerCore/CoverSearch/ITunesReply.h"
#include "PlayerCore/CoverSearch/MusicBrainzReply.h"

#include <gtest/gtest.h>

using namespace quarl;

TEST(CoverReplies, ReleaseGroupSearch) {
    // The decoder returns an optional for the whole reply, and the members inside are optional in
    // turn. This sample fills the nested ones down to the aliases; unknown keys such as count and
    // locale are passed over.
    const auto reply = MBReleaseGroupSearch::decode(R"({"count":1,"release-groups":[{"id":"g","title":"T",
        "primary-type":"Album","secondary-types":["Live"],"artist-credit":[{"name":"A","joinphrase":"",
        "artist":{"name":"A1","aliases":[{"name":"Al","locale":null}]}}]}]})");
    // The assertion ends the test here if decoding failed, before the lines below dereference the
    // result.
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->releaseGroups->size(), 1u);
    const MBReleaseGroup& group = reply->releaseGroups->front();
    EXPECT_EQ(group.id, "g");
    EXPECT_EQ(group.primaryType, "Album");
    EXPECT_EQ(group.secondaryTypes, (std::vector<std::string>{"Live"}));
    EXPECT_EQ(group.artistCredit->front().artist->aliases->front().name, "Al");
    // A missing list and a null one both give a valid reply whose list is absent, which is not the
    // same as a failed decode.
    EXPECT_FALSE(MBReleaseGroupSearch::decode("{}")->releaseGroups);
    EXPECT_FALSE(MBReleaseGroupSearch::decode(R"({"release-groups":null})")->releaseGroups);
    EXPECT_TRUE(
        MBReleaseGroupSearch::decode(R"({"release-groups":[{"id":"g","title":"T","primary-type":null}]})"));
    // Whole-reply failures.
    for (const char* body :
         {R"({"release-groups":[{"id":"g"}]})", R"({"release-groups":[{"id":"g","title":null}]})",
          R"({"release-groups":[{"id":1,"title":"T"}]})",
          R"({"release-groups":[{"id":"g","title":"T","secondary-types":"Live"}]})",
          R"({"release-groups":[{"id":"g","title":"T","artist-credit":[{"artist":{}}]}]})",
          R"({"release-groups":{}})", "[]", "not json", ""}) {
        // One bad element spoils the entire reply instead of being skipped. Id and title are
        // required strings, a credit needs a name, and an optional field that is present must
        // still have the right type.
        EXPECT_FALSE(MBReleaseGroupSearch::decode(body)) << body;
    }
}

TEST(CoverReplies, RecordingSearch) {
    const auto reply = MBRecordingSearch::decode(R"({"recordings":[{"title":"P","length":null,"releases":[
        {"id":"r","title":"R","status":"Official","date":"2020","release-group":{"id":"g","primary-type":"Album"}}]},
        {"title":"Q","length":201000}]})");
    ASSERT_TRUE(reply);
    const auto& recordings = *reply->recordings;
    ASSERT_EQ(recordings.size(), 2u);
    // A null length reads as absent, exactly as if the key were missing.
    EXPECT_FALSE(recordings[0].length);
    // The group inside a release may lack its title, unlike a group in the release group search,
    // where the title is required.
    EXPECT_FALSE(recordings[0].releases->front().releaseGroup->title);
    EXPECT_EQ(recordings[1].length, 201000);
    for (const char* body :
         {R"({"recordings":[{"title":"P","length":"201000"}]})",
          R"({"recordings":[{"title":"P","length":2.5}]})",
          R"({"recordings":[{"title":"P","releases":[{"id":"r"}]}]})",
          R"({"recordings":[{"title":"P","releases":[{"id":"r","title":"R","release-group":{}}]}]})"}) {
        // A length must be a whole JSON number, so both the string "201000" and 2.5 are refused. A
        // release needs its title and a nested group its id.
        EXPECT_FALSE(MBRecordingSearch::decode(body)) << body;
    }
}

TEST(CoverReplies, ITunesSearch) {
    const auto reply =
        ITunesSearch::decode(R"({"resultCount":2,"results":[{},{"trackName":"P","artistName":"A",
        "collectionName":"C","trackTimeMillis":200000,"artworkUrl100":"https://a/100x100bb.jpg","collectionId":7}]})");
    ASSERT_TRUE(reply);
    // An empty object is a track with every field absent. It keeps its place in the list, so the
    // filled track is found at index 1.
    EXPECT_EQ(reply->results->at(0), ITunesTrack{});
    EXPECT_EQ(reply->results->at(1).collectionId, 7);
    // All fields may be missing, but a field of the wrong type still fails the whole reply, as
    // does an element that is no object.
    EXPECT_FALSE(ITunesSearch::decode(R"({"results":[{"collectionId":"7"}]})"));
    EXPECT_FALSE(ITunesSearch::decode(R"({"results":[{"trackName":5}]})"));
    EXPECT_FALSE(ITunesSearch::decode(R"({"results":[1]})"));
}

TEST(CoverReplies, CanonicalIds) {
    // The accepted form is 36 characters: lower-case hex digits in groups of 8, 4, 4, 4 and 12
    // with hyphens between them.
    EXPECT_TRUE(MBReleaseGroup::isCanonicalId("0f3a6c4e-1b2d-4e5f-8a9b-0c1d2e3f4a5b"));
    for (const char* id : {"0F3A6C4E-1B2D-4E5F-8A9B-0C1D2E3F4A5B", "0f3a6c4e1b2d4e5f8a9b0c1d2e3f4a5b", "",
                           "../../x", "0f3a6c4e-1b2d-4e5f-8a9b-0c1d2e3f4a5b/",
                           "0f3a6c4e-1b2d-4e5f-8a9b-0c1d2e3f4a5g", "0f3a6c4e-1b2d-4e5f-8a9b?0c1d2e3f4a5"}) {
        // The samples fail by upper case, missing hyphens, path or query characters, an extra
        // character at the end, or a letter beyond f.
        EXPECT_FALSE(MBReleaseGroup::isCanonicalId(id)) << id;
    }
}

TEST(CoverReplies, FoundRecord) {
    const CoverFound plain{"iTunes", "", "https://www.apple.com/itunes/", std::nullopt};
    // The comparison is on the exact text: keys stand in the order source, album, link, and an
    // absent hiRes is left out rather than written as null.
    EXPECT_EQ(plain.encode(), R"({"source":"iTunes","album":"","link":"https://www.apple.com/itunes/"})");
    EXPECT_EQ(CoverFound::decode(plain.encode()), plain);
    const CoverFound hiRes{"MusicBrainz / Cover Art Archive", "夜", "l", true};
    // The round trip covers text outside ASCII and a flag that is present.
    EXPECT_EQ(CoverFound::decode(hiRes.encode()), hiRes);
    // All three texts are required, even though the album may be empty. The number 1 does not pass
    // for the boolean hiRes.
    EXPECT_FALSE(CoverFound::decode(R"({"source":"s","album":"a"})"));
    EXPECT_FALSE(CoverFound::decode(R"({"source":"s","album":1,"link":"l"})"));
    EXPECT_FALSE(CoverFound::decode(R"({"source":"s","album":"a","link":"l","hiRes":1})"));
}
