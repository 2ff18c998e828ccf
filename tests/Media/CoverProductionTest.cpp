// Tests of cover production: variants, thumbnails, palettes, generated covers and the grain tile.
#include "Media/CoverProduction.h"
#include "Media/CoverRowPool.h"
#include "Media/CoverStore.h"
#include "PlayerCore/Covers/DefaultCoverRenderer.h"
#include "PlayerCore/Covers/DefaultCoverSpec.h"

#include <QPainter>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <latch>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

using namespace quarl;

namespace {

QImage gradient(int w, int h) {
    QImage image(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.setPixelColor(x, y, QColor(255 * x / std::max(1, w - 1), 40, 255 * y / std::max(1, h - 1)));
        }
    }
    return image;
}

MediaItem song(std::string title, std::optional<std::string> album) {
    MediaItem item(*Url::parse("file:///music/The%20Lanterns%20-%20x.flac"));
    item.title = std::move(title);
    item.artist = "The Lanterns";
    item.album = std::move(album);
    return item;
}

int64_t differingPixels(const QImage& a, const QImage& b) {
    int64_t count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return count;
}

} // namespace

TEST(CoverProduction, PictureSizes) {
    struct Case {
        int w, h;
        QSize thumbnail; // empty: the picture itself
        QSize variant;
    };
    // Kept at the sizes shown: the picture at most 512 pixels (at a device pixel ratio of 1),
    // the variants 256 on the longer side.
    ASSERT_EQ(CoverProduction::shownSide(), 512);
    for (const Case& c : {Case{400, 300, {}, {256, 192}}, Case{1000, 800, {512, 410}, {256, 205}},
                          Case{5000, 2000, {512, 205}, {256, 102}}, Case{1, 3000, {}, {2, 256}}}) {
        const QImage picture = gradient(c.w, c.h);
        const CoverArt art = CoverProduction::makeArt(picture, song("t", std::nullopt), "seed",
                                                      DefaultCoverStyle::softQuarl, "online");
        EXPECT_EQ(art.image.cacheKey(), art.thumbnail.cacheKey()) << c.w;
        if (c.thumbnail.isEmpty()) {
            EXPECT_EQ(art.thumbnail.cacheKey(), picture.cacheKey()) << c.w;
        } else {
            EXPECT_EQ(art.thumbnail.size(), c.thumbnail);
        }
        EXPECT_EQ(art.frosted.size(), c.variant) << c.w;
        EXPECT_EQ(art.backdrop.size(), c.variant) << c.w;
        EXPECT_EQ(art.origin, "online");
        EXPECT_FALSE(art.isGenerated);
        EXPECT_FALSE(art.style);
        EXPECT_EQ(art.seedHash, 0u);
    }
}

TEST(CoverProduction, EveryPictureLayoutKeepsItsColours) {
    // One flat colour in each layout the decoder gives: the thumbnail, both variants and the
    // palette see the same colour, with red and blue in their places.
    const QColor colour(200, 80, 40);
    struct Case {
        QImage::Format format;
        QColor expected;
    };
    const int grey = qGray(colour.rgb());
    for (const Case& c : {Case{QImage::Format_RGB32, colour}, Case{QImage::Format_ARGB32, colour},
                          Case{QImage::Format_ARGB32_Premultiplied, colour}, Case{QImage::Format_RGBA8888, colour},
                          Case{QImage::Format_RGBX8888, colour},
                          Case{QImage::Format_RGBA8888_Premultiplied, colour},
                          Case{QImage::Format_RGB888, colour}, Case{QImage::Format_RGB16, QColor(206, 81, 41)},
                          Case{QImage::Format_Grayscale8, QColor(grey, grey, grey)}}) {
        QImage picture(1500, 1200, c.format);
        picture.fill(colour);
        const CoverArt art =
            CoverProduction::makeArt(picture, song("t", std::nullopt), "s", DefaultCoverStyle::softQuarl, "file");
        const QColor thumbnail = art.thumbnail.pixelColor(500, 400);
        EXPECT_EQ(art.thumbnail.size(), QSize(512, 410)) << c.format;
        EXPECT_NEAR(thumbnail.red(), c.expected.red(), 1) << c.format;
        EXPECT_NEAR(thumbnail.green(), c.expected.green(), 1) << c.format;
        EXPECT_NEAR(thumbnail.blue(), c.expected.blue(), 1) << c.format;
        EXPECT_EQ(thumbnail.alpha(), 255) << c.format;
        // Graded with saturation 0.85 and brightness +0.02: the channels keep their order.
        const QColor frosted = art.frosted.pixelColor(128, 102);
        if (c.expected.red() != c.expected.blue()) {
            EXPECT_GT(frosted.red(), frosted.green()) << c.format;
            EXPECT_GT(frosted.green(), frosted.blue()) << c.format;
        }
        EXPECT_NEAR(qGray(frosted.rgb()), qGray(c.expected.rgb()) + 5, 3) << c.format;
        EXPECT_NE(art.palette, AmbientPalette::fallback) << c.format;
    }
    // A transparent picture is seen over black; its thumbnail keeps the alpha.
    QImage clear(2048, 2048, QImage::Format_ARGB32);
    clear.fill(QColor(255, 255, 255, 0));
    const CoverArt art =
        CoverProduction::makeArt(clear, song("t", std::nullopt), "s", DefaultCoverStyle::softQuarl, "file");
    EXPECT_EQ(art.thumbnail.pixelColor(10, 10).alpha(), 0);
    EXPECT_LE(art.backdrop.pixelColor(10, 10).red(), 1);
    EXPECT_EQ(art.backdrop.pixelColor(10, 10).alpha(), 255);
}

TEST(CoverProduction, PictureRenderingsChargeTheirImagesToTheBudget) {
    // The thumbnail and two variants of the sizes the store will count.
    EXPECT_EQ(CoverProduction::pictureBytes(QSize(400, 300)), 2LL * 4 * 256 * 192);
    EXPECT_EQ(CoverProduction::pictureBytes(QSize(1000, 800)), 2LL * 4 * 256 * 205 + 4LL * 512 * 410);
    EXPECT_EQ(CoverProduction::pictureBytes(QSize(5000, 2000)), 2LL * 4 * 256 * 102 + 4LL * 512 * 205);
    EXPECT_EQ(CoverProduction::pictureBytes(QSize(1, 3000)), 2LL * 4 * 2 * 256 + 4LL * 1 * 512);
    EXPECT_EQ(CoverProduction::pictureBytes(QSize()), 0);
    const QImage picture = gradient(5000, 2000);
    const CoverArt art = CoverProduction::makeArt(picture, song("t", std::nullopt), "s",
                                                  DefaultCoverStyle::softQuarl, "file");
    // The store holds no full-size copy of the picture.
    EXPECT_EQ(CoverStore::cost(art), CoverProduction::pictureBytes(picture.size()));
    // With a budget the result is the same and the charge is returned.
    RenderBudget budget(1);
    const CoverArt charged = CoverProduction::makeArt(picture, song("t", std::nullopt), "s",
                                                      DefaultCoverStyle::softQuarl, "file", serialExecutor(), &budget);
    EXPECT_EQ(charged.frosted, art.frosted);
    EXPECT_EQ(charged.thumbnail, art.thumbnail);
    EXPECT_EQ(budget.charged(), 0);
}

TEST(CoverProduction, VariantsAreBlurredAndGraded) {
    // A picture of one colour keeps its hue; the backdrop is darker than the frosted variant.
    QImage flat(64, 64, QImage::Format_RGBA8888);
    flat.fill(QColor(200, 80, 40));
    const CoverArt art =
        CoverProduction::makeArt(flat, song("t", std::nullopt), "s", DefaultCoverStyle::softQuarl, "file");
    const QColor frosted = art.frosted.pixelColor(128, 128);
    const QColor backdrop = art.backdrop.pixelColor(128, 128);
    EXPECT_GT(frosted.red(), frosted.green());
    EXPECT_GT(frosted.lightness(), backdrop.lightness());
    // Saturation 0.85 pulls the channels towards the luma.
    EXPECT_LT(frosted.red() - frosted.blue(), 200 - 40);
    // A sharp edge is soft after the blur: no jump between neighbouring pixels. At the variant's
    // 256 pixels the sigma is 16.6 pixels, so the steepest step is 255 / (16.6 √2π) ≈ 6 levels.
    QImage half(100, 100, QImage::Format_RGBA8888);
    half.fill(Qt::black);
    QPainter(&half).fillRect(50, 0, 50, 100, Qt::white);
    const QImage blurred = CoverProduction::gradedBlur(half, 249.6, 1, 0);
    int largestStep = 0;
    for (int x = 1; x < blurred.width(); ++x) {
        largestStep =
            std::max(largestStep, std::abs(qRed(blurred.pixel(x, 128)) - qRed(blurred.pixel(x - 1, 128))));
    }
    EXPECT_EQ(blurred.size(), QSize(256, 256));
    EXPECT_LE(largestStep, 7);
    EXPECT_LT(qRed(blurred.pixel(6, 128)), qRed(blurred.pixel(250, 128)));
    // The palette comes from the sample of the whole picture.
    EXPECT_NE(art.palette, AmbientPalette::fallback);
    EXPECT_EQ(CoverProduction::samplePalette(QImage()), AmbientPalette::fallback);
}

// The variants are blurred from the thumbnail, not read again from the full picture: they are the
// variants of the full picture to within a level or two, for a detailed photo-sized picture and
// for a generated cover rendered at its design size.
TEST(CoverProduction, VariantsFromTheThumbnailMatchThoseOfTheFullPicture) {
    const CoverRowPool rows(2);
    // Fine detail: a checker of 7-pixel squares over a gradient, and thin diagonal lines.
    QImage detailed = gradient(2400, 1800);
    for (int y = 0; y < detailed.height(); ++y) {
        for (int x = 0; x < detailed.width(); ++x) {
            if (((x / 7) + (y / 7)) % 2 == 0 || (x + y) % 23 == 0) {
                detailed.setPixelColor(x, y, QColor(250, 230, 20));
            }
        }
    }
    const MediaItem item = song("Detail", "Grid");
    const std::string seed = item.baseCoverSeed();
    struct Case {
        const char* name;
        QImage full;
        CoverArt art;
        double frostedSaturation, frostedBrightness, backdropSaturation, backdropBrightness;
    };
    const int n = CoverProduction::renderedSide(DefaultCoverStyle::orbit);
    const Case cases[] = {
        {"picture", detailed,
         CoverProduction::makeArt(detailed, item, seed, DefaultCoverStyle::softQuarl, "file", rows), 0.85, 0.02,
         0.75, -0.04},
        {"generated", CoverProduction::generatedPicture(item, seed, DefaultCoverStyle::orbit, n, rows),
         CoverProduction::makeArt(std::nullopt, item, seed, DefaultCoverStyle::orbit, "file", rows), 0.9, 0.02,
         0.85, -0.03},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.full.isNull()) << c.name;
        const QImage frosted =
            CoverProduction::gradedBlur(c.full, 249.6, c.frostedSaturation, c.frostedBrightness, rows);
        const QImage backdrop =
            CoverProduction::gradedBlur(c.full, 576, c.backdropSaturation, c.backdropBrightness, rows);
        for (const auto& [made, expected] : {std::pair{c.art.frosted, frosted}, std::pair{c.art.backdrop, backdrop}}) {
            ASSERT_EQ(made.size(), expected.size()) << c.name;
            int largest = 0;
            for (int y = 0; y < made.height(); ++y) {
                for (int x = 0; x < made.width(); ++x) {
                    const QRgb a = made.pixel(x, y);
                    const QRgb b = expected.pixel(x, y);
                    largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                }
            }
            EXPECT_LE(largest, 2) << c.name;
        }
    }
}

TEST(CoverProduction, GeneratedCover) {
    const CoverRowPool rows(2);
    const MediaItem item =
        song("A title far too long to fit on the cover in one line of large bold text", "");
    const std::string seed = item.baseCoverSeed();
    const CoverArt art =
        CoverProduction::makeArt(std::nullopt, item, seed, DefaultCoverStyle::mesh, "file", rows);
    const DefaultCoverSpec spec = DefaultCoverSpec::make(seed);
    EXPECT_TRUE(art.isGenerated);
    EXPECT_EQ(art.origin, "generated");
    EXPECT_EQ(art.style, DefaultCoverStyle::mesh);
    EXPECT_EQ(art.seedHash, spec.hash);
    // Rendered at twice the size shown and kept at the size shown.
    EXPECT_EQ(CoverProduction::renderedSide(DefaultCoverStyle::mesh), 1024);
    EXPECT_EQ(CoverProduction::renderedSide(DefaultCoverStyle::orbit), 3840);
    EXPECT_EQ(art.image.size(), QSize(512, 512));
    EXPECT_EQ(art.thumbnail.cacheKey(), art.image.cacheKey());
    EXPECT_EQ(art.frosted.size(), QSize(256, 256));
    EXPECT_EQ(art.backdrop.size(), QSize(256, 256));
    EXPECT_EQ(art.palette.quarlTint, RGB::fromHex(spec.richPalette().b));
    EXPECT_EQ(art.palette.primary, RGB::fromHex(spec.richPalette().base));
    EXPECT_EQ(art.fadeID(), "generated-mesh-" + std::to_string(spec.hash));
    // The text block and ring are drawn over the painting: the picture differs from the bare
    // rendering, scaled the same way, only in the lower left and near the top right corner.
    const int n = CoverProduction::renderedSide(DefaultCoverStyle::mesh);
    const CoverBytes bare =
        DefaultCoverRenderer::render(spec, DefaultCoverStyle::mesh, n, rows, n / 3840.0);
    const QImage plain =
        CoverProduction::lanczosScale(QImage(bare.data(), n, n, n * 4, QImage::Format_RGBA8888), 512, rows);
    EXPECT_GT(differingPixels(art.image.copy(0, 427, 453, 85), plain.copy(0, 427, 453, 85)), 500);
    EXPECT_GT(differingPixels(art.image.copy(459, 33, 20, 20), plain.copy(459, 33, 20, 20)), 10);
    EXPECT_EQ(differingPixels(art.image.copy(134, 107, 195, 195), plain.copy(134, 107, 195, 195)), 0);
    // The soft style takes its palette from the DefaultCoverSpec's soft palette.
    const CoverArt soft =
        CoverProduction::makeArt(std::nullopt, item, seed, DefaultCoverStyle::softQuarl, "file", rows);
    EXPECT_EQ(soft.palette.quarlTint, RGB::fromHex(spec.palette().b));
}

// A cover rendered at a quarter of its design side with its grain scaled by that ratio shows, once
// both are averaged down to the side shown, the grain of the design-size rendering: as strong (the
// fine noise left around each pixel) within a fifth, where the unscaled grain is about four times
// as strong. The design side here is 1536 instead of 3840: the ratio is what is tested.
TEST(CoverProduction, AScaledRenderingKeepsTheGrainOfTheFullSizeAtTheSizeShown) {
    const CoverRowPool rows(2);
    const auto spec = DefaultCoverSpec::make("album|Grain|Tester");
    constexpr int design = 1536;
    constexpr int rendered = design / 4;
    constexpr int shown = rendered / 2;
    // The root mean square of each grey level's difference from the mean of its eight neighbours.
    const auto fineNoise = [&](DefaultCoverStyle style, int side, double grainScale) {
        const CoverBytes bytes = DefaultCoverRenderer::render(spec, style, side, rows, grainScale);
        const QImage image = CoverProduction::lanczosScale(
            QImage(bytes.data(), side, side, side * 4, QImage::Format_RGBA8888), shown, rows);
        double sum = 0;
        int64_t count = 0;
        for (int y = 1; y + 1 < image.height(); ++y) {
            for (int x = 1; x + 1 < image.width(); ++x) {
                double around = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        around += (dx || dy) ? qGray(image.pixel(x + dx, y + dy)) : 0;
                    }
                }
                const double d = qGray(image.pixel(x, y)) - around / 8;
                sum += d * d;
                ++count;
            }
        }
        return std::sqrt(sum / static_cast<double>(count));
    };
    // The grain style, whose grain is the strongest: in the others, the fine noise around a pixel is
    // mostly their painting's.
    for (const auto style : {DefaultCoverStyle::grain}) {
        const double full = fineNoise(style, design, 1);
        const double scaled = fineNoise(style, rendered, static_cast<double>(rendered) / design);
        const double unscaled = fineNoise(style, rendered, 1);
        EXPECT_NEAR(scaled / full, 1, 0.2) << coverstyle::name(style) << ": " << scaled << " against " << full;
        EXPECT_GT(unscaled / full, 2.5) << coverstyle::name(style);
    }
}

// Every style rendered below its design size for the covers kept looks, at the size shown, like
// its design-size rendering scaled down (peak signal to noise of 42 dB or more, without grain);
// the styles with fine or dense lines would not (rendered at twice the size shown, orbit, wave and
// stained glass reach 30 to 39 dB at 3840 pixels), and are rendered at the design size. A design side of 1920
// stands in for 3840: the ratio of the sides is what is tested.
TEST(CoverProduction, StylesRenderedSmallerLookTheSameAtTheSizeShown) {
    const CoverRowPool rows(2);
    const auto spec = DefaultCoverSpec::make("album|Look|Tester");
    const double ratio = static_cast<double>(CoverProduction::generatedSide) /
                         (2 * CoverProduction::shownSide());
    constexpr int design = 1920;
    const int rendered = static_cast<int>(design / ratio);
    const int shown = rendered / 2;
    const auto picture = [&](DefaultCoverStyle style, int side) {
        const CoverBytes bytes = DefaultCoverRenderer::render(spec, style, side, rows, 0);
        return CoverProduction::lanczosScale(QImage(bytes.data(), side, side, side * 4, QImage::Format_RGBA8888),
                                             shown, rows);
    };
    const auto psnr = [](const QImage& a, const QImage& b) {
        double sum = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                    sum += d * d;
                }
            }
        }
        const double mse = sum / (3.0 * a.width() * a.height());
        return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99.0;
    };
    int smaller = 0;
    for (auto style : coverstyle::allCases()) {
        if (CoverProduction::renderedSide(style) < CoverProduction::generatedSide) {
            ++smaller;
            EXPECT_GE(psnr(picture(style, design), picture(style, rendered)), 42) << coverstyle::name(style);
        }
    }
    // The soft style (the default) is among them.
    EXPECT_LT(CoverProduction::renderedSide(DefaultCoverStyle::softQuarl), CoverProduction::generatedSide);
    EXPECT_GE(smaller, 9);
}

TEST(CoverProduction, Monogram) {
    const auto ink = [](std::string_view title) {
        QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        CoverProduction::drawMonogram(painter, title, 200, false);
        painter.end();
        int64_t lit = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                lit += qGray(canvas.pixel(x, y)) > 20;
            }
        }
        return std::pair(lit, canvas);
    };
    EXPECT_EQ(ink("   ").first, 0);
    const auto [upper, upperCanvas] = ink("B");
    const auto [lower, lowerCanvas] = ink("  b");
    EXPECT_GT(upper, 500);
    EXPECT_EQ(differingPixels(upperCanvas, lowerCanvas), 0);
    EXPECT_GT(ink("晴天").first, 500);
}

TEST(CoverProduction, GrainTile) {
    const QImage one = CoverProduction::grainTile(1, 0);
    EXPECT_EQ(qRed(one.pixel(0, 0)), 114);
    const QImage two = CoverProduction::grainTile(2, 0);
    EXPECT_EQ(qRed(two.pixel(0, 0)), 114);
    EXPECT_EQ(qRed(two.pixel(1, 0)), 119);
    EXPECT_EQ(qRed(two.pixel(0, 1)), 101);
    EXPECT_EQ(qRed(two.pixel(1, 1)), 179);
    for (int i = 0; i < 4; ++i) {
        const QRgb p = two.pixel(i % 2, i / 2);
        EXPECT_EQ(qAlpha(p), 255);
        EXPECT_EQ(qGreen(p), qRed(p));
        EXPECT_EQ(qBlue(p), qRed(p));
    }
}

// A soft cover whose motif draws from a copy of the field charges six planes of doubles; every
// other generated cover, made a band at a time, charges what it holds at the end: the picture, its
// thumbnail at most and its two small variants with their working rows.
TEST(CoverProduction, GeneratedRenderingsChargeWhatTheyHold) {
    // While it is painted a band at a time: the picture and six planes of a band; at the end the
    // picture, its thumbnail (at most 1024 pixels) and the small variants.
    const auto painted = [](int64_t n) {
        return std::max<int64_t>(4 * n * n + 6 * 8 * 64 * n, 4 * n * n + 4LL * 1024 * 1024 + 5 * 4LL * 256 * 256);
    };
    auto spec = DefaultCoverSpec::make("album|Budget|Tester");
    const int64_t soft = CoverProduction::renderedSide(DefaultCoverStyle::softQuarl);
    const int64_t plane = 8 * soft * soft;
    const std::array<std::pair<DefaultCoverSpec::Motif, int64_t>, 6> motifs{{
        {DefaultCoverSpec::Motif::aurora, painted(soft)},
        {DefaultCoverSpec::Motif::ring, 6 * plane},
        {DefaultCoverSpec::Motif::horizon, painted(soft)},
        {DefaultCoverSpec::Motif::arc, 6 * plane},
        {DefaultCoverSpec::Motif::panes, 6 * plane},
        {DefaultCoverSpec::Motif::orb, painted(soft)},
    }};
    for (const auto& [motif, bytes] : motifs) {
        spec.motif = motif;
        EXPECT_EQ(CoverProduction::generatedBytes(spec, DefaultCoverStyle::softQuarl), bytes)
            << static_cast<int>(motif);
    }
    spec.motif = DefaultCoverSpec::Motif::aurora;
    for (auto style : coverstyle::allCases()) {
        const int64_t n = CoverProduction::renderedSide(style);
        const int64_t bytes = CoverProduction::generatedBytes(spec, style);
        // A frosted pane also holds the bands its blur reads ahead.
        if (DefaultCoverRenderer::drawsPane(style)) {
            EXPECT_GT(bytes, painted(n)) << coverstyle::name(style);
        } else {
            EXPECT_EQ(bytes, painted(n)) << coverstyle::name(style);
        }
        if (n == CoverProduction::generatedSide) {
            // Two renderings at the design size never fit in the budget at once: each runs alone.
            EXPECT_GT(2 * bytes, RenderBudget::defaultBytes) << coverstyle::name(style);
        } else {
            // Rendered at twice the size kept, several fit at once.
            EXPECT_LT(4 * bytes, RenderBudget::defaultBytes) << coverstyle::name(style);
        }
    }
}

// A rendering that starts while another is in flight runs below the priority of the thread that
// asked for it, its own share of the rows included; a lone one keeps that priority on its own
// thread, and so does the one the window waits for (the playing song's) beside others. The rows
// its helpers take run lowered either way.
TEST(CoverRowPool, ARenderingRunsBelowTheRequestersPriorityUnlessItIsAloneOrWaitedFor) {
    const CoverRowPool rows(2);
    const auto niceOfThisThread = [] {
        return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
    };
    const int requester = niceOfThisThread();
    const int lowered = std::min(19, requester + CoverRowPool::niceIncrement);
    struct Case {
        const char* name;
        bool another; // another rendering is in flight when this one starts
        bool waitedFor;
        int renderingNice;
    };
    const Case cases[] = {
        {"alone", false, false, requester},
        {"beside another", true, false, lowered},
        {"waited for, beside another", true, true, requester},
    };
    for (const Case& c : cases) {
        std::mutex m;
        std::vector<int> seen; // the nice value of each thread that took a row, the rendering's first
        std::promise<void> ended;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::promise<void> otherEnded;
        if (c.another) {
            // Holds its thread until the rendering under test has ended.
            CoverRowPool::startRendering([released, &otherEnded] {
                released.wait();
                otherEnded.set_value();
            });
        }
        CoverRowPool::startRendering([&] {
            {
                const std::lock_guard lock(m);
                seen.push_back(niceOfThisThread());
            }
            // Both rows wait for each other, so the rendering's thread and a helper each take one.
            std::latch bothStarted(2);
            rows.forEach(2, [&](int) {
                bothStarted.arrive_and_wait();
                const std::lock_guard lock(m);
                seen.push_back(niceOfThisThread());
            });
            ended.set_value();
        }, c.waitedFor);
        const bool done = ended.get_future().wait_for(std::chrono::seconds(120)) == std::future_status::ready;
        release.set_value();
        if (c.another) {
            ASSERT_EQ(otherEnded.get_future().wait_for(std::chrono::seconds(120)), std::future_status::ready);
        }
        ASSERT_TRUE(done) << c.name;
        ASSERT_EQ(seen.size(), 3u) << c.name;
        EXPECT_EQ(seen[0], c.renderingNice) << c.name;
        // The rows: the rendering's own thread takes one at its priority, a lowered helper the other.
        std::vector<int> rowNices(seen.begin() + 1, seen.end());
        std::sort(rowNices.begin(), rowNices.end());
        EXPECT_EQ(rowNices, (std::vector<int>{std::min(c.renderingNice, lowered), lowered})) << c.name;
    }
}

// The rows taken by the pool's own threads run at a lower priority than the caller's, which keeps
// its own: a burst of covers leaves the window's threads their cores.
TEST(CoverRowPool, ItsThreadsRunBelowTheCallersPriority) {
    const CoverRowPool rows(2);
    const auto niceOfThisThread = [] {
        return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
    };
    const int callerNice = niceOfThisThread();
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex m;
    std::vector<std::pair<bool, int>> seen; // (on the calling thread, nice value)
    // A second round finds the pool's thread already lowered and lowers it no further.
    for (int round = 0; round < 2; ++round) {
        seen.clear();
        // Both rows wait for each other, so the caller and the pool's thread each take one.
        std::latch bothStarted(2);
        rows.forEach(2, [&](int) {
            bothStarted.arrive_and_wait();
            const std::lock_guard lock(m);
            seen.emplace_back(std::this_thread::get_id() == caller, niceOfThisThread());
        });
        ASSERT_EQ(seen.size(), 2u);
        for (const auto& [onCaller, nice] : seen) {
            if (onCaller) {
                EXPECT_EQ(nice, callerNice);
            } else {
                EXPECT_EQ(nice, std::min(19, callerNice + CoverRowPool::niceIncrement)) << "round " << round;
            }
        }
    }
}
