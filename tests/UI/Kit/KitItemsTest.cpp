// The kit's C++ pieces as QML sees them: the motion table, the look, the surface recipe, the
// theme catalogue and the generated images (grain, blobs, symbols).
#include "UI/Items/Kit/KitAssets.h"
#include "UI/Items/Kit/KitImageProvider.h"
#include "UI/Items/Kit/KitLook.h"
#include "UI/Items/Kit/MotionTable.h"
#include "UI/Items/Kit/SurfaceRecipe.h"
#include "UI/Items/Kit/ThemeCatalog.h"

#include "PlayerCore/Style/AppTheme.h"
#include "PlayerCore/ViewMath/Shared/Motion.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace quarl;

namespace {
// Takes a colour written as 0xRRGGBB and returns it fully opaque: 0xFF6B3D gives red 255, green
// 107, blue 61. The masks drop bits above the lowest 24, so an alpha put there is lost.
QColor hex(uint32_t v) { return QColor::fromRgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }
// Allows one 8-bit level of difference per channel, alpha included, because colours worked out in
// floating point can round differently from a written hex value. 0x38BDF8 matches 0x39BDF8 but not
// 0x3ABDF8.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
           std::abs(a.blue() - b.blue()) <= 1 && std::abs(a.alpha() - b.alpha()) <= 1;
}
} // namespace

TEST(MotionTable, CurvesAndLengthsComeFromTheOneTable) {
    MotionTable motion;
    // Going through allNames means a motion added to that list is checked here without a change to
    // the test. The text handed to the table is the name's own toString, so both sides must agree
    // on the spelling.
    for (MotionName name : Motion::allNames) {
        const QString text = QString::fromUtf8(toString(name).data());
        const QEasingCurve curve = motion.curve(text);
        // The samples lie strictly between 0 and 1, where curves differ; at the two ends different
        // easings commonly have the same value.
        for (double f : {0.1, 0.3, 0.5, 0.8}) {
            EXPECT_DOUBLE_EQ(curve.valueForProgress(f), Motion::progress(name, f)) << text.toStdString();
        }
        // Motion counts in seconds and the table in whole milliseconds, so 0.25 becomes 250.
        // Rounding to the nearest keeps a product that falls a hair below a whole number from
        // losing a millisecond.
        EXPECT_EQ(motion.duration(text), int(std::lround(Motion::duration(name) * 1000))) << text.toStdString();
    }
    EXPECT_EQ(motion.paletteDuration(), 1100);
    EXPECT_EQ(motion.themeChangeDuration(), 900);
    EXPECT_DOUBLE_EQ(motion.tab().valueForProgress(0.4), Motion::progress(MotionName::tab, 0.4));
    EXPECT_DOUBLE_EQ(motion.press().valueForProgress(0.4), Motion::progress(MotionName::press, 0.4));
    // Lookups are case-sensitive. An unknown name is not an error: its length is 0, and its curve
    // is linear.
    EXPECT_EQ(motion.duration("Tab"), 0);
    EXPECT_EQ(motion.curve("nothing").type(), QEasingCurve::Linear);
}

TEST(KitLook, FlagsPaletteAndDynamicColoursFollowTheTheme) {
    KitLook look;
    QSignalSpy changed(&look, &KitLook::changed);
    // The rows below fill this by position: three flags, then two 0xRRGGBB colours. The flags
    // share one type, so a swapped pair would still compile.
    struct Case {
        const char* theme;
        bool midnight, light, varel;
        uint32_t accent, tint;
    };
    // One look walks through the rows in turn, so each row also shows that nothing is left over
    // from the theme before it: light turns true for white and must be false again for midnight.
    for (const Case& c : {Case{"black", false, false, false, 0xF0F3FA, 0xB8C4E0},
                          Case{"system", false, false, false, 0xF0F3FA, 0xB8C4E0}, // drawn as its dark half
                          Case{"white", false, true, false, 0xFF6B3D, 0xFFFFFF},
                          Case{"midnight", true, false, false, 0xE2E4F0, 0x9A9AA8},
                          Case{"varel", false, false, true, 0xFFC845, 0xEEF7F2},
                          Case{"deepSea", false, false, false, 0x38BDF8, 0xD0EEFC}}) {
        look.setTheme(c.theme);
        EXPECT_EQ(look.midnight(), c.midnight) << c.theme;
        EXPECT_EQ(look.light(), c.light) << c.theme;
        EXPECT_EQ(look.varel(), c.varel) << c.theme;
        EXPECT_TRUE(near(look.accent(), hex(c.accent))) << c.theme << " " << look.accent().name().toStdString();
        EXPECT_TRUE(near(look.tint(), hex(c.tint))) << c.theme;
        // QColor compares its 16-bit channels exactly, so the expected value is built from the
        // same float. An 8-bit 0x1C looks the same but is stored as 7196, while 0.11 is stored as
        // 7209. The accent and tint above use near instead.
        EXPECT_EQ(look.ink(), c.light ? QColor::fromRgbF(0.11f, 0.11f, 0.11f) : QColor(Qt::white)) << c.theme;
        EXPECT_EQ(look.inkFill(), c.light ? QColor::fromRgbF(0, 0, 0, 0.55f) : QColor(Qt::white)) << c.theme;
        EXPECT_EQ(look.edge(), c.light ? QColor::fromRgbF(0, 0, 0, 0.38f) : QColor(Qt::white)) << c.theme;
    }
    EXPECT_EQ(look.paletteKey(), "theme-deepSea");
    // The rows above have already raised signals, so the test compares with a count taken here
    // instead of with zero.
    const qsizetype before = changed.count();
    look.setTheme("deepSea"); // the same value again says nothing
    EXPECT_EQ(changed.count(), before);

    // Following the cover: the soft-light variant of the cover's palette, keyed by its colours.
    look.setTheme("followCover");
    // The same five colours serve twice: handed to the look as QColors, and put through softLight
    // here to work out the expected accent.
    const AmbientPalette cover{RGB::fromHex(0x402010), RGB::fromHex(0x804020), RGB::fromHex(0xC08040),
                               RGB::fromHex(0xF0E0D0), RGB::fromHex(0xFF9040)};
    auto qc = [](const RGB& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b)); };
    // A plain list carries no names, so position alone tells the roles apart: primary, secondary,
    // tertiary, tint, accent.
    look.setCoverPalette({qc(cover.primary), qc(cover.secondary), qc(cover.tertiary), qc(cover.quarlTint),
                          qc(cover.accent)});
    EXPECT_TRUE(look.followsCover());
    EXPECT_TRUE(near(look.accent(), qc(cover.softLight().accent)));
    const QString coverKey = look.paletteKey();
    EXPECT_TRUE(coverKey.startsWith("cover-"));
    // An empty list takes the cover away. The look stays on followCover and uses the fallback
    // palette, also in its soft-light variant, and the key must change with the colours.
    look.setCoverPalette({});
    EXPECT_TRUE(near(look.accent(), qc(AmbientPalette::fallback.softLight().accent)));
    EXPECT_NE(look.paletteKey(), coverKey);
}

TEST(KitLook, TheDarkChromeIsNeverLight) {
    KitLook look;
    look.setTheme("white");
    // Asking again must return the same object: the spy below, like any binding, stays connected
    // to the one it was given.
    KitLook* chrome = look.chrome();
    ASSERT_NE(chrome, nullptr);
    EXPECT_EQ(look.chrome(), chrome);
    // A white base is the telling case, since the chrome has to refuse its lightness and dark ink
    // while still taking over its accent.
    EXPECT_TRUE(chrome->obsidian());
    EXPECT_FALSE(chrome->light());
    EXPECT_EQ(chrome->ink(), QColor(Qt::white));
    EXPECT_TRUE(near(chrome->accent(), look.accent()));
    // It follows its base look.
    QSignalSpy changed(chrome, &KitLook::changed);
    // At least one signal is asked for, not exactly one, so the chrome may announce a base change
    // in several steps.
    look.setTheme("varel");
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(chrome->varel());
    // Being obsidian belongs to the chrome alone; asking for the chrome must not turn the base
    // look into one.
    EXPECT_FALSE(look.obsidian());
}

TEST(SurfaceRecipe, NumbersFollowVariantLookAndElevation) {
    KitLook look;
    SurfaceRecipe recipe;
    QSignalSpy changed(&recipe, &SurfaceRecipe::changed);
    recipe.setLook(&look);
    // Look, variant and elevation stay set until changed, so the steps below build on each other
    // and their order matters. Elevation stays on until the last step, which is why a shadow of 0
    // before that comes from the theme.
    recipe.setElevated(true);
    // A regular surface in an ordinary dark theme.
    EXPECT_TRUE(recipe.usesMaterial());
    EXPECT_FALSE(recipe.usesUltraThin());
    EXPECT_EQ(recipe.materialOpacity(), 1);
    // These are exact comparisons of doubles: a recipe that kept its numbers as floats would fail,
    // since 0.07f widened to double is not 0.07.
    EXPECT_EQ(recipe.washOpacity(), 0.07);
    EXPECT_EQ(recipe.tintMultiplier(), 1.4);
    EXPECT_EQ(recipe.grainOpacity(), 0.025);
    EXPECT_EQ(recipe.shadowOpacity(), 0.18);
    EXPECT_EQ(recipe.shadowRadius(), 26);
    EXPECT_EQ(recipe.shadowOffset(), 10);
    // A theme change reaches the recipe.
    const qsizetype before = changed.count();
    // Only the look is touched here. The recipe has to be listening to it, or surfaces would keep
    // the old theme's numbers.
    look.setTheme("midnight");
    EXPECT_GT(changed.count(), before);
    EXPECT_EQ(recipe.washWhite(), 0.11);
    EXPECT_EQ(recipe.washOpacity(), 0.72);
    // Midnight has no shadow even though the surface is elevated; a faint glow takes its place,
    // and the floating variant lowers that from 0.035 to 0.025.
    EXPECT_EQ(recipe.shadowOpacity(), 0);
    EXPECT_EQ(recipe.glowOpacity(), 0.035);
    recipe.setVariant("floating");
    EXPECT_EQ(recipe.glowOpacity(), 0.025);
    EXPECT_TRUE(recipe.usesUltraThin());
    look.setTheme("varel");
    // Variant names are case-sensitive too. The unknown one replaces "floating" instead of being
    // ignored, so what follows is the regular recipe in the varel theme.
    recipe.setVariant("Regular"); // not a variant: drawn as regular
    EXPECT_EQ(recipe.varelBody(), 1.0);
    EXPECT_EQ(recipe.materialOpacity(), 0.92);
    // Reduced transparency: no material, no brand body, fainter grain.
    look.setReduceTransparency(true);
    // The theme is still varel, so the brand body falling from 1.0 to 0 is the work of reduced
    // transparency alone.
    EXPECT_FALSE(recipe.usesMaterial());
    EXPECT_EQ(recipe.varelBody(), 0);
    EXPECT_EQ(recipe.grainOpacity(), 0.01);
    // The dark chrome: the strong shadow, the near-black fill.
    look.setReduceTransparency(false);
    // Reduced transparency is switched off first so that its own zeros can't pass for the
    // chrome's. The base is still varel, yet the chrome draws no brand body, and its shadow grows
    // from 0.18 at radius 26 to 0.3 at radius 30.
    recipe.setLook(look.chrome());
    EXPECT_EQ(recipe.shadowOpacity(), 0.3);
    EXPECT_EQ(recipe.shadowRadius(), 30);
    EXPECT_EQ(recipe.obsidianFillOpacity(), 0.82);
    EXPECT_EQ(recipe.grainOpacity(), 0.02);
    EXPECT_EQ(recipe.varelBody(), 0);
    // The chrome's strong shadow depends on elevation as well: without it the opacity is 0.
    recipe.setElevated(false);
    EXPECT_EQ(recipe.shadowOpacity(), 0);
}

namespace {

// A swatch's gradient stops as (position, colour) pairs.
std::vector<std::pair<double, QColor>> swatchStops(const ThemeCatalog& catalog, const QString& theme,
                                                   const QList<QColor>& cover = {}) {
    // Pairs in a vector compare with == and can be written as braced lists, which lets the tests
    // below state a whole gradient in one expectation.
    std::vector<std::pair<double, QColor>> out;
    for (const SwatchStop& stop : catalog.swatchStops(theme, cover)) {
        out.emplace_back(stop.position, stop.color);
    }
    return out;
}

} // namespace

TEST(ThemeCatalog, NamesAndSwatches) {
    using Stops = std::vector<std::pair<double, QColor>>;
    ThemeCatalog catalog;
    EXPECT_EQ(catalog.allThemes().size(), 19);
    EXPECT_EQ(catalog.allThemes().front(), "system");
    EXPECT_EQ(catalog.name("system"), "默认（跟随系统）");
    EXPECT_EQ(catalog.subtitle("varel"), "深邃瓦蕊蓝与暖阳流金");
    // A name is matched with its case, and an unknown one gives an empty string.
    EXPECT_EQ(catalog.name("Varel"), "");
    // The system swatch: a light half and a dark half.
    auto grey = [](float level) { return QColor::fromRgbF(level, level, level); };
    // The two inner stops sit at 0.485 and 0.515, so light turns to dark within 3% of the length
    // around the middle: nearly a hard line, with a gentle gradient on either side.
    EXPECT_EQ(swatchStops(catalog, "system"),
              (Stops{{0, grey(0.97f)}, {0.485, grey(0.92f)}, {0.515, grey(0.14f)}, {1, grey(0.07f)}}));
    EXPECT_EQ(swatchStops(catalog, "white"), (Stops{{0, QColor(Qt::white)}, {1, hex(0xE2E8F0)}}));
    EXPECT_EQ(swatchStops(catalog, "black"), (Stops{{0, hex(0x3D424F)}, {1, hex(0x15171E)}}));
    EXPECT_EQ(swatchStops(catalog, "midnight"), (Stops{{0, hex(0x1A1A20)}, {1, QColor(Qt::black)}}));
    // A coloured theme: its soft-light palette's secondary and tertiary.
    const Stops deepSea = swatchStops(catalog, "deepSea");
    // Asserted, not just expected, because the lines below index into the stops.
    ASSERT_EQ(deepSea.size(), 2u);
    EXPECT_EQ(deepSea[0].first, 0);
    EXPECT_EQ(deepSea[1].first, 1);
    EXPECT_TRUE(near(deepSea[0].second, hex(0x0369A1)));
    EXPECT_TRUE(near(deepSea[1].second, hex(0x38BDF8)));
    // The cover's theme: three colours of the cover's soft-light palette (the fallback without one).
    const Stops fallbackCover = swatchStops(catalog, "followCover");
    ASSERT_EQ(fallbackCover.size(), 3u);
    EXPECT_EQ(fallbackCover[1].first, 0.5);
    // The list has the same five roles as a cover palette. All its colours lean to red, so a first
    // stop with more red than blue shows that the given cover was used and not the fallback.
    const QList<QColor> red{hex(0x400000), hex(0x800000), hex(0xC00000), hex(0xFFE0E0), hex(0xFF4040)};
    const Stops redCover = swatchStops(catalog, "followCover", red);
    ASSERT_EQ(redCover.size(), 3u);
    EXPECT_NE(redCover[0].second, fallbackCover[0].second);
    EXPECT_GT(redCover[0].second.redF(), redCover[0].second.blueF());
    // An unknown theme gives no stops, and further down a gloss of 0, where every real theme
    // tested has a gloss above 0.
    EXPECT_TRUE(swatchStops(catalog, "nothing").empty());
    // The gloss: brighter on white and midnight.
    EXPECT_EQ(catalog.swatchGloss("white"), 0.24);
    EXPECT_EQ(catalog.swatchGloss("midnight"), 0.18);
    for (const char* theme : {"system", "black", "followCover", "deepSea", "varel", "zhuqing"}) {
        EXPECT_EQ(catalog.swatchGloss(theme), 0.14) << theme;
    }
    EXPECT_EQ(catalog.swatchGloss("nothing"), 0);
}

TEST(KitImages, SymbolsAreBundledFilesOnlyAndDrawnInTheirColour) {
    EXPECT_TRUE(KitImageProvider::hasSymbol("play.fill"));
    // Path steps, an absolute path, an empty name, a capital, a doubled dot and a space are all
    // refused, both by the lookup and by the drawing call, which returns a null image.
    for (const char* bad : {"../play.fill", "play/../../x", "", "Play.fill", "play..fill", "/etc/passwd", "a b"}) {
        EXPECT_FALSE(KitImageProvider::hasSymbol(bad)) << bad;
        EXPECT_TRUE(KitImageProvider::symbolImage(bad, Qt::white, QSize(16, 16)).isNull()) << bad;
    }
    KitImageProvider provider;
    QSize size;
    // The id reads kind, symbol, then colour as RRGGBB without a hash sign. The provider reports
    // the drawn size through the second argument.
    const QImage red = provider.requestImage("symbol/play.fill/FF0000", &size, QSize(48, 48));
    ASSERT_FALSE(red.isNull());
    EXPECT_EQ(size, QSize(48, 48));
    int covered = 0;
    for (int y = 0; y < red.height(); ++y) {
        for (int x = 0; x < red.width(); ++x) {
            const QColor c = red.pixelColor(x, y);
            // Only fully opaque pixels are compared. Softened edge pixels are partly transparent,
            // and their colour can shift by rounding.
            if (c.alpha() == 255) {
                ++covered;
                EXPECT_EQ(c.rgb(), qRgb(255, 0, 0));
            }
        }
    }
    // Without this count a blank image would pass, as the loop would have compared nothing. The
    // picture has 48 × 48 = 2304 pixels.
    EXPECT_GT(covered, 200);
    EXPECT_TRUE(provider.requestImage("symbol/no.such.symbol/FF0000", &size, {}).isNull());
    EXPECT_TRUE(provider.requestImage("symbol/play.fill/notacolour", &size, {}).isNull());
    // The default size, and a cap on what may be asked for.
    EXPECT_EQ(provider.requestImage("symbol/play.fill/FFFFFF", &size, {}).size(), QSize(64, 64));
    // Each side is held to 1024. At four bytes a pixel, 90000 × 90000 would need about 32 GB.
    EXPECT_EQ(provider.requestImage("symbol/play.fill/FFFFFF", &size, QSize(90000, 90000)).size(), QSize(1024, 1024));
}

TEST(KitImages, EverySymbolTheKitNamesIsBundled) {
    // The kit's own files and the gallery, which names symbols the way the views do.
    QStringList paths;
    for (const char* root : {":/QuarlPlayer/qml", ":/kitgallery"}) {
        QDirIterator it(QString::fromUtf8(root), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            paths << it.next();
        }
    }
    // If the resources were not linked in, the loop below would have nothing to check and the test
    // would pass without meaning.
    ASSERT_FALSE(paths.isEmpty());
    // Finds a literal such as symbol: "play.fill" and captures play.fill. The match is
    // case-sensitive, so objectName is not taken for name, and a symbol chosen by an expression is
    // passed over. The raw string needs its re delimiter because the pattern itself contains a
    // bracket followed by a quote, which would end a plain one.
    const QRegularExpression named(QStringLiteral(R"re((?:symbol|name)\s*:\s*"([a-z0-9.]+)")re"));
    int found = 0;
    for (const QString& path : paths) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = named.globalMatch(text); it.hasNext();) {
            const QString symbol = it.next().captured(1);
            ++found;
            EXPECT_TRUE(KitImageProvider::hasSymbol(symbol)) << symbol.toStdString() << " in "
                                                             << file.fileName().toStdString();
        }
    }
    // Guards against a pattern that no longer matches how the QML is written, which would leave
    // nothing checked.
    EXPECT_GT(found, 0);
}

TEST(KitImages, GrainIsSignedLightAndBlobsFadeOut) {
    const QImage grain = KitImageProvider::grainImage();
    ASSERT_EQ(grain.size(), QSize(1024, 1024));
    int lighter = 0, darker = 0;
    for (int i = 0; i < 4096; ++i) {
        // Samples 4096 of about a million pixels: x crosses the full width four times while y
        // moves down a row every fourth sample, so all rows are touched. Sample 1023 is at (1023,
        // 255) and sample 1024 at (0, 256).
        const QRgb p = grain.pixel(i % 1024, i / 4);
        // Premultiplied: white at some alpha, or black at some alpha.
        EXPECT_TRUE(qRed(p) == 0 || qRed(p) == qAlpha(p));
        (qRed(p) > 0 ? lighter : darker) += 1;
    }
    // Each kind must make up about a quarter of the samples. A fully transparent pixel has no red
    // and so counts as darker.
    EXPECT_GT(lighter, 1000);
    EXPECT_GT(darker, 1000);
    const QImage blob = KitImageProvider::blobImage(QColor(0x20, 0x80, 0xE0));
    ASSERT_EQ(blob.size(), QSize(256, 256));
    EXPECT_GT(qAlpha(blob.pixel(128, 128)), 240);
    // Halfway from the centre to the side, 64 of 128 pixels, the alpha is about 0.4 × 255 = 102.
    // The corner is some 181 pixels out, beyond the fade, and must be wholly clear so that no
    // square outline shows.
    EXPECT_NEAR(qAlpha(blob.pixel(128 + 64, 128)), 102, 8);
    EXPECT_EQ(qAlpha(blob.pixel(0, 0)), 0);
}

TEST(KitImages, AssetsRegisterTheirImagesWithTheEngine) {
    QQmlEngine engine;
    // The engine is passed twice because create takes a QML engine and a script engine, and a
    // QQmlEngine is both. The test owns the result; being declared after the engine, it is
    // destroyed before it.
    std::unique_ptr<KitAssets> assets(KitAssets::create(&engine, &engine));
    EXPECT_NE(engine.imageProvider(QLatin1String(KitImageProvider::name)), nullptr);
    // The image provider is already registered by now, so a second create has to cope with that,
    // and the first object must go on working.
    std::unique_ptr<KitAssets> again(KitAssets::create(&engine, &engine)); // a second engine user
    EXPECT_TRUE(assets->symbolNames().contains("paintpalette"));
    EXPECT_TRUE(assets->symbolNames().contains("play.fill"));
    // The alpha of 40 is left out of the address, which carries only RRGGBB. Each channel keeps
    // two digits, so 1, 2, 3 below becomes 010203, the form that requestImage reads.
    EXPECT_EQ(assets->symbol("play.fill", QColor(255, 16, 32, 40)).toString(), "image://quarlkit/symbol/play.fill/FF1020");
    EXPECT_EQ(assets->blob(QColor(1, 2, 3)).toString(), "image://quarlkit/blob/010203");
}
