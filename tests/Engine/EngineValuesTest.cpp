// The engine's pure parts: names, argument lists, reasons, log lines, screenshot checks, the frame
// probe's grid and the surface's motion curves.

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include <QMatrix4x4>

#include "Engine/MPVEngine.h"
#include "Engine/MPVObservedProperty.h"
#include "Engine/Video/MPVGLLayer.h"
#include "Engine/Video/VideoSurfaceRenderer.h"
#include "PlayerCore/ViewMath/Shared/LanguageName.h"
#include "PlayerCore/ViewMath/Shared/SurfaceMotion.h"

using namespace quarl;

// Calls the engine's pure helpers with hand-made inputs and compares the results, so no file is
// loaded and no window is opened. Several tests run a table of cases through one function and
// print the failing case. Structures that libmpv would normally fill in, such as end-file records,
// node trees and pixel buffers, are built in local variables and passed by pointer, so they have
// to stay alive until the call returns. No state is shared between the tests, and they can run in
// any order.
TEST(LanguageName, NamesKnownCodesCaseInsensitively) {
    // Two- and three-letter codes name the same language whatever their case, and the Traditional
    // Chinese codes (zh-HK, cht) get a name of their own. A code without a known name comes back
    // unchanged, capitals included, so pt-BR stays pt-BR and the empty code stays empty.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"zh-Hans", "中文"}, {"CHI", "中文"},        {"zh-HK", "繁体中文"},
        {"cht", "繁体中文"}, {"en", "英语"},         {"JPN", "日语"},
        {"ko", "韩语"},      {"fra", "法语"},        {"deu", "德语"},
        {"es", "西班牙语"},  {"rus", "俄语"},        {"und", "未标注"},
        {"pt-BR", "pt-BR"},  {"Klingon", "Klingon"}, {"", ""},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(LanguageName::display(code), name) << code;
    }
}

// The parts come in a fixed order: title, language name, codec in capitals, external mark. Absent
// parts leave no stray separator behind.
TEST(MPVTrack, DisplayNameJoinsPresentParts) {
    MPVTrack track;
    track.id = 3;
    track.kind = MPVTrack::Kind::video;
    track.title = "Live";
    track.lang = "zh-Hans";
    track.codec = "h264";
    EXPECT_EQ(track.displayName(), "Live · 中文 · H264");
    track.isExternal = true;
    EXPECT_EQ(track.displayName(), "Live · 中文 · H264 · 外挂");

    MPVTrack bare;
    bare.id = 2;
    // An empty title counts as absent. The numbered name is the last resort: as soon as the
    // external mark is there, it stands alone and the number is dropped.
    bare.title = "";
    EXPECT_EQ(bare.displayName(), "轨道 2");
    bare.isExternal = true;
    EXPECT_EQ(bare.displayName(), "外挂");

    MPVTrack languageOnly;
    languageOnly.lang = "pt-BR";
    languageOnly.codec = "opus";
    EXPECT_EQ(languageOnly.displayName(), "pt-BR · OPUS");
}

TEST(MPVTrack, EqualityAndHashSeeEveryField) {
    MPVTrack a;
    a.id = 1;
    a.title = "x";
    MPVTrack b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<MPVTrack>{}(a), std::hash<MPVTrack>{}(b));

    // Each variant differs from a in one field, and a missing title differs from an empty one.
    // With a itself that makes 6 + 1 = 7 distinct values; if equality ignored one of these fields,
    // that variant would merge with a and the count would fall.
    std::vector<MPVTrack> variants(6, a);
    variants[0].title = std::nullopt;
    variants[1].title = "";
    variants[2].kind = MPVTrack::Kind::sub;
    variants[3].isSelected = true;
    variants[4].isAlbumArt = true;
    variants[5].lang = "x";
    std::unordered_set<MPVTrack> set(variants.begin(), variants.end());
    set.insert(a);
    EXPECT_EQ(set.size(), 7u);
    EXPECT_EQ(fromString<MPVTrack::Kind>("sub"), MPVTrack::Kind::sub);
    // An unknown kind gives no value instead of falling back to one of the known kinds.
    EXPECT_EQ(fromString<MPVTrack::Kind>("image"), std::nullopt);
    EXPECT_EQ(toString(MPVTrack::Kind::audio), "audio");
}

TEST(MPVEngine, EndFileReasonTexts) {
    struct Case {
        mpv_end_file_reason reason;
        int error;
        std::string text;
    };
    // The error code decides the text only under the ERROR reason, where a failed audio output is
    // told apart from the other errors. A reason outside the enum, such as 42, reads as "quit".
    const std::vector<Case> cases{
        {MPV_END_FILE_REASON_EOF, 0, "eof"},
        {MPV_END_FILE_REASON_STOP, 0, "stop"},
        {MPV_END_FILE_REASON_QUIT, 0, "quit"},
        {MPV_END_FILE_REASON_ERROR, MPV_ERROR_UNKNOWN_FORMAT, "error"},
        {MPV_END_FILE_REASON_ERROR, MPV_ERROR_NOTHING_TO_PLAY, "error"},
        // No sound output could be opened: nothing is wrong with the file.
        {MPV_END_FILE_REASON_ERROR, MPV_ERROR_AO_INIT_FAILED, "audio-output"},
        {MPV_END_FILE_REASON_REDIRECT, 0, "redirect"},
        {static_cast<mpv_end_file_reason>(42), 0, "quit"},
    };
    for (const auto& [reason, error, text] : cases) {
        mpv_event_end_file record{};
        record.reason = reason;
        record.error = error;
        EXPECT_EQ(MPVEngine::endFileReason(&record), text);
    }
    // An end-file event without a record counts as a normal end.
    EXPECT_EQ(MPVEngine::endFileReason(nullptr), "eof");
}

TEST(MPVEngine, LoadfileArgumentsFollowTheLibraryVersion) {
    const auto old = MPVCapabilities::forApiVersion(MPV_MAKE_VERSION(2, 0));
    const auto newer = MPVCapabilities::forApiVersion(MPV_MAKE_VERSION(2, 3));
    using Args = std::vector<std::string>;
    // The path is one list element, so its space needs no quoting.
    EXPECT_EQ(MPVEngine::loadfileArguments("/a b.flac", "replace", std::nullopt, old),
              (Args{"loadfile", "/a b.flac", "replace"}));
    // Zero, negative, NaN and infinite starts all mean no start. Even the newer library then gets
    // three arguments, without the "-1" placeholder.
    for (double start : {0.0, -3.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(MPVEngine::loadfileArguments("/x", "replace", start, newer).size(), 3u) << start;
    }
    EXPECT_EQ(MPVEngine::loadfileArguments("/x", "replace", 12.5, old),
              (Args{"loadfile", "/x", "replace", "start=12.5"}));
    // The newer loadfile takes an index before the options. The "-1" fills that place; without it
    // "start=12.5" would be read as the index.
    EXPECT_EQ(MPVEngine::loadfileArguments("/x", "append", 12.5, newer),
              (Args{"loadfile", "/x", "append", "-1", "start=12.5"}));
    // A whole number keeps one decimal, a fraction uses its short form, and a very large value
    // switches to an exponent.
    EXPECT_EQ(MPVEngine::startText(90), "90.0");
    EXPECT_EQ(MPVEngine::startText(0.1), "0.1");
    EXPECT_EQ(MPVEngine::startText(1e21), "1e+21");
}

// The filter command target and the single equalizer graph are there at 2.2, the loadfile index
// only at 2.3. Version 3.0 shows that the major number outranks the minor: its minor of 0 must not
// make it look older than 2.2.
TEST(MPVCapabilities, ByClientApiVersion) {
    const auto at = [](unsigned long major, unsigned long minor) {
        return MPVCapabilities::forApiVersion(MPV_MAKE_VERSION(major, minor));
    };
    EXPECT_FALSE(at(2, 0).loadfileIndex);
    EXPECT_FALSE(at(2, 0).afCommandTarget);
    EXPECT_EQ(at(2, 0).equalizerGraphForm(), MPVEqualizerGraph::Form::perStage);
    EXPECT_EQ(at(2, 2).equalizerGraphForm(), MPVEqualizerGraph::Form::singleGraph);
    EXPECT_FALSE(at(2, 2).loadfileIndex);
    EXPECT_TRUE(at(2, 2).afCommandTarget);
    EXPECT_TRUE(at(2, 3).loadfileIndex);
    EXPECT_TRUE(at(3, 0).afCommandTarget);
    EXPECT_EQ(MPVCapabilities::ofLoadedLibrary(), MPVCapabilities::forApiVersion(mpv_client_api_version()));
}

TEST(MPVEngine, LogLineForm) {
    // The time is rounded to three decimals, so 1.23456 becomes 1.235. The line break belongs to
    // the message: it is kept when present and not added when missing.
    EXPECT_EQ(MPVEngine::logLine(1.23456, "v", "cplayer", "Run command: loadfile\n"),
              "[1.235][v][cplayer] Run command: loadfile\n");
    EXPECT_EQ(MPVEngine::logLine(0, "warn", "ffmpeg", "x"), "[0.000][warn][ffmpeg] x");
}

TEST(MPVEngine, RawScreenshotIsChecked) {
    // Two pixels per row plus 8 bytes of padding: blue then white, bgr0 with a zero pad byte.
    std::vector<uint8_t> data(2 * 16, 0);
    const uint8_t row[8] = {255, 0, 0, 0, 255, 255, 255, 0};
    std::memcpy(data.data(), row, 8);
    // The second row starts at the stride, 16, not at the 8 bytes the pixels fill. A reader that
    // took the rows as tightly packed would find zero padding at pixel (0, 1) instead of blue.
    std::memcpy(data.data() + 16, row, 8);

    const auto image = MPVEngine::imageFromRawScreenshot(2, 2, 16, "bgr0", data.data(), data.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(2, 2));
    EXPECT_EQ(image->pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(image->pixel(1, 0), qRgb(255, 255, 255));
    // The pad byte is 0 in the data, so the image must come out opaque and not take that byte as
    // alpha.
    EXPECT_EQ(qAlpha(image->pixel(0, 0)), 255);
    EXPECT_EQ(MPVEngine::imageFromRawScreenshot(2, 2, 16, "bgra", data.data(), data.size())->format(),
              QImage::Format_ARGB32_Premultiplied);

    // Each row spoils one value of the accepted call (2, 2, 16, 32). A row needs 2 × 4 = 8 bytes,
    // so a stride of 7 is too small, and two rows need 2 × 16 = 32 bytes, so 31 are too few. The
    // huge sizes must be refused before a wrapped product can pass these checks.
    const struct {
        int64_t w, h, stride;
        size_t size;
    } refused[] = {
        {0, 2, 16, 32},
        {2, 0, 16, 32},
        {2, -1, 16, 32},
        {2, 2, 7, 32},                                        // sizes, stride below width × 4
        {2, 2, 16, 31},                                       // data shorter than h × stride
        {std::numeric_limits<int64_t>::max() / 2, 2, 16, 32}, // width × 4 would overflow
        {2, std::numeric_limits<int64_t>::max() / 8, 16, 32}, // h × stride would overflow
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(MPVEngine::imageFromRawScreenshot(c.w, c.h, c.stride, "bgr0", data.data(), c.size))
            << c.w << "x" << c.h << " stride " << c.stride << " size " << c.size;
    }
    EXPECT_FALSE(MPVEngine::imageFromRawScreenshot(2, 2, 16, "bgr0", nullptr, 32));
}

TEST(MPVEngine, TracksFromTheListNode) {
    // Node builders: the nodes point into these stores, which outlive the list.
    std::vector<std::vector<mpv_node>> values;
    std::vector<std::vector<char*>> keys;
    std::vector<mpv_node_list> maps;
    values.reserve(8);
    keys.reserve(8);
    // The list nodes keep addresses of elements in maps, so that vector must never reallocate.
    // Five entries fit in the 8 reserved; to build more than 8, raise the reserve first, or
    // earlier nodes will dangle.
    maps.reserve(8);
    using Field = std::pair<const char*, mpv_node>;
    // The node borrows the literal. The cast is needed because mpv_node holds a non-const pointer,
    // and nothing here may free or write through it.
    auto text = [](const char* value) {
        mpv_node node{};
        node.format = MPV_FORMAT_STRING;
        node.u.string = const_cast<char*>(value);
        return node;
    };
    auto number = [](int64_t value) {
        mpv_node node{};
        node.format = MPV_FORMAT_INT64;
        node.u.int64 = value;
        return node;
    };
    auto flag = [](bool value) {
        mpv_node node{};
        node.format = MPV_FORMAT_FLAG;
        node.u.flag = value ? 1 : 0;
        return node;
    };
    auto entry = [&](std::vector<Field> fields) {
        values.emplace_back();
        keys.emplace_back();
        for (const Field& field : fields) {
            keys.back().push_back(const_cast<char*>(field.first));
            values.back().push_back(field.second);
        }
        // The data pointers are taken only after all fields are pushed, since a push can move the
        // buffers.
        maps.push_back({static_cast<int>(fields.size()), values.back().data(), keys.back().data()});
        mpv_node node{};
        node.format = MPV_FORMAT_NODE_MAP;
        node.u.list = &maps.back();
        return node;
    };
    // The result keeps the order of the list, and a skipped entry does not stop those after it.
    // Ids repeat across kinds: the video and the subtitle track are both 1.
    std::vector<mpv_node> entries{
        entry({{"id", number(1)}, {"type", text("video")}, {"codec", text("ffv1")}, {"selected", flag(true)},
               {"albumart", flag(true)}}),
        entry({{"id", number(2)}, {"type", text("audio")}, {"title", text("Live")}, {"lang", text("jpn")},
               {"external", flag(false)}}),
        entry({{"type", text("sub")}, {"title", text("no id")}}),       // left out
        entry({{"id", number(9)}, {"type", text("attachment")}}),       // left out
        entry({{"id", number(1)}, {"type", text("sub")}, {"external", flag(true)}, {"selected", flag(true)},
               {"lang", text("chi")}}),
    };
    mpv_node_list array{static_cast<int>(entries.size()), entries.data(), nullptr};
    mpv_node list{};
    list.format = MPV_FORMAT_NODE_ARRAY;
    list.u.list = &array;

    MPVTrack video;
    video.id = 1;
    video.kind = MPVTrack::Kind::video;
    video.codec = "ffv1";
    video.isSelected = true;
    video.isAlbumArt = true;
    MPVTrack audio;
    audio.id = 2;
    audio.kind = MPVTrack::Kind::audio;
    audio.title = "Live";
    audio.lang = "jpn";
    MPVTrack sub;
    sub.id = 1;
    sub.kind = MPVTrack::Kind::sub;
    sub.lang = "chi";
    sub.isExternal = true;
    sub.isSelected = true;
    EXPECT_EQ(MPVEngine::tracksFromNode(list), (std::vector<MPVTrack>{video, audio, sub}));

    // A node that is not an array gives an empty list.
    mpv_node none{};
    none.format = MPV_FORMAT_NONE;
    EXPECT_TRUE(MPVEngine::tracksFromNode(none).empty());
}

TEST(MPVEngine, OptionTableNamesAreUnique) {
    std::set<std::string_view> names;
    for (const auto& option : MPVEngine::fixedOptions()) {
        EXPECT_TRUE(names.insert(option.name).second) << option.name;
    }
    EXPECT_FALSE(names.count("af")); // set after the table from the creation parameter
    // Adding or removing an observed property means changing this count too.
    EXPECT_EQ(observedProperties().size(), 14u);
}

// Names and ids must convert both ways without loss. The row count is compared with the value of
// path plus one, which relies on path being the last enumerator and on values that count up from
// 0.
TEST(MPVObservedProperty, EveryRowHasItsOwnIdAndNameAndRoundTrips) {
    std::set<MPVObservedProperty> ids;
    std::set<std::string_view> names;
    for (const MPVObservedPropertyRow& row : observedProperties()) {
        EXPECT_TRUE(ids.insert(row.id).second) << row.name;
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_EQ(toString(row.id), row.name);
        EXPECT_EQ(fromString<MPVObservedProperty>(row.name), std::optional<MPVObservedProperty>(row.id))
            << row.name;
    }
    // Every id has a row: as many rows as enumerators.
    EXPECT_EQ(static_cast<size_t>(MPVObservedProperty::path) + 1, observedProperties().size());
    EXPECT_EQ(fromString<MPVObservedProperty>("time-pos"),
              std::optional<MPVObservedProperty>(MPVObservedProperty::timePos));
    // A name outside the table gives no value, even if it is a real mpv property.
    EXPECT_FALSE(fromString<MPVObservedProperty>("loop-file"));
    EXPECT_FALSE(fromString<MPVObservedProperty>(""));
}

TEST(MPVGLLayer, SampleGridAndBlackRule) {
    // The grid is 5 × 5, at 12, 31, 50, 69 and 88 percent of each side, so a height of 200 gives
    // 24, 62 and so on up to 176. Fractions are cut off: 88 percent of 9 is 7.92, which becomes 7.
    const auto points = MPVGLLayer::samplePoints(100, 200);
    EXPECT_EQ(points.front(), std::make_pair(12, 24));
    EXPECT_EQ(points[1], std::make_pair(12, 62)); // j is the inner index
    EXPECT_EQ(points[5], std::make_pair(31, 24));
    EXPECT_EQ(points.back(), std::make_pair(88, 176));
    EXPECT_EQ(MPVGLLayer::samplePoints(9, 9)[24], std::make_pair(7, 7));
    // A sample is black only while all three channels stay below 12; one brighter channel is
    // enough to rule it out.
    EXPECT_TRUE(MPVGLLayer::isBlackSample(11, 11, 11));
    EXPECT_FALSE(MPVGLLayer::isBlackSample(12, 0, 0));
    EXPECT_FALSE(MPVGLLayer::isBlackSample(0, 0, 12));
}

TEST(SurfaceMotion, CornerSpringSettlesWithSmallOvershoot) {
    const double settle = SurfaceMotion::cornerSettlingDuration();
    EXPECT_GT(settle, 0.3);
    EXPECT_LT(settle, 1.0);
    EXPECT_EQ(SurfaceMotion::cornerProgress(0), 0);
    EXPECT_EQ(SurfaceMotion::cornerProgress(1), 1);
    double peak = 0;
    // The ends are left out because they are fixed at 0 and 1. A spring released from rest at this
    // damping peaks only about 0.04 percent above its target, so the scan has to be fine enough to
    // catch a value just over 1.
    for (int i = 1; i < 100; ++i) {
        peak = std::max(peak, SurfaceMotion::cornerProgress(i / 100.0));
    }
    EXPECT_GT(peak, 1.0); // damping ratio 0.93 overshoots a little
    EXPECT_LT(peak, 1.01);
    // Just before the end the curve must already be near 1, or the step to the exact final value
    // would show as a jump.
    EXPECT_NEAR(SurfaceMotion::cornerProgress(0.999), 1, 0.002);
}

TEST(SurfaceMotion, BlurEasesInAndOut) {
    EXPECT_EQ(SurfaceMotion::blurProgress(0), 0);
    EXPECT_EQ(SurfaceMotion::blurProgress(1), 1);
    EXPECT_NEAR(SurfaceMotion::blurProgress(0.5), 0.5, 1e-9);
    EXPECT_LT(SurfaceMotion::blurProgress(0.2), 0.2);
    // The curve is symmetric about its middle: what is still missing at 0.8 equals what was
    // covered at 0.2.
    EXPECT_NEAR(SurfaceMotion::blurProgress(0.2) + SurfaceMotion::blurProgress(0.8), 1, 1e-9);
    for (int i = 1; i < 100; ++i) {
        EXPECT_LT(SurfaceMotion::blurProgress((i - 1) / 100.0), SurfaceMotion::blurProgress(i / 100.0));
    }
}

TEST(VideoSurfaceRenderer, BlurKernelIsNormalised) {
    // A huge or infinite sigma reaches as far as the taps allow and spreads evenly.
    for (double sigma : {0.5, 3.0, 6.0, 12.0, 40.0, 1e12, std::numeric_limits<double>::infinity()}) {
        const auto kernel = VideoSurfaceRenderer::blurKernel(sigma, VideoSurfaceRenderer::kMaxBlurTaps);
        ASSERT_EQ(kernel.offsets.size(), kernel.weights.size());
        EXPECT_LE(kernel.weights.size(), size_t(VideoSurfaceRenderer::kMaxBlurTaps));
        double total = kernel.weights[0];
        for (size_t i = 1; i < kernel.weights.size(); ++i) {
            // The kernel stores one side only. Weight 0 is the centre tap, and each other weight
            // is used on both sides, so it counts twice in the sum.
            total += 2 * kernel.weights[i];
            EXPECT_GT(kernel.offsets[i], kernel.offsets[i - 1]);
        }
        EXPECT_NEAR(total, 1.0, 1e-5) << sigma;
        EXPECT_EQ(kernel.offsets[0], 0);
    }
    // With no blur a single tap of weight 1 remains, which leaves the image as it is.
    const auto none = VideoSurfaceRenderer::blurKernel(0, VideoSurfaceRenderer::kMaxBlurTaps);
    EXPECT_EQ(none.weights, std::vector<float>{1});
}

TEST(VideoSurfaceRenderer, PointWiseReadsOnlyWhereATexelLandsOnEachWholePixel) {
    // A 1540 x 660 window; the item is 640 x 360 points, the texture as given.
    struct Case {
        const char* name;
        double dpr;
        QPointF at;
        double turn; // degrees about the vertical axis
        QSize texture;
        bool flipped; // a layer's target, upside down
        bool pointWise;
    };
    // The texture size has to equal the item's points times the density: 640 × 360 at 1, 1280 ×
    // 720 at 2. The item's corner must also fall on whole pixels, which 100.5 at density 1 does
    // not. The last row's empty braces make an invalid QSize.
    const Case cases[] = {
        {"on whole pixels", 1, {100, 50}, 0, {640, 360}, false, true},
        {"in a layer, upside down", 1, {100, 50}, 0, {640, 360}, true, true},
        {"at twice the density", 2, {100, 50}, 0, {1280, 720}, false, true},
        {"half a pixel over", 1, {100.5, 50}, 0, {640, 360}, false, false},
        {"a texture of another size", 1, {100, 50}, 0, {1280, 720}, false, false},
        {"a point per texel at twice the density", 2, {100, 50}, 0, {640, 360}, false, false},
        {"turned", 1, {100, 50}, 10, {640, 360}, false, false},
        {"no texture yet", 1, {100, 50}, 0, {}, false, false},
    };
    for (const Case& c : cases) {
        // The target size is in device pixels while the projection stays in points, so at density
        // 2 the 1540 points cover 3080 pixels.
        const int width = static_cast<int>(1540 * c.dpr);
        const int height = static_cast<int>(660 * c.dpr);
        QMatrix4x4 projection;
        if (c.flipped) {
            // Swapping bottom and top turns the picture upside down. The item's edges still fall
            // on whole pixels, so the answer must stay the same.
            projection.ortho(0, 1540, 0, 660, 1, -1);
        } else {
            projection.ortho(0, 1540, 660, 0, 1, -1);
        }
        QMatrix4x4 item;
        item.translate(static_cast<float>(c.at.x()), static_cast<float>(c.at.y()));
        // The rotation is multiplied in after the translation, so the item turns about its own
        // left edge and is then moved. At 10 degrees its 640 points shrink to about 630 across,
        // and texels no longer match pixels.
        item.rotate(static_cast<float>(c.turn), 0, 1, 0);
        EXPECT_EQ(VideoSurfaceRenderer::coversPixelForPixel(projection * item, QSizeF(640, 360), c.texture, width,
                                                            height),
                  c.pointWise)
            << c.name;
    }
}
