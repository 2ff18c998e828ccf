// The headphone-correction card over a real controller and engine, driven with real input: a typed
// search, a brand opened from the brand browser, a headphone picked from a loopback AutoEq
// repository and its correction read back from the controller and the engine's filter chain, the
// strength slider's steps, the back button and Escape leaving the brand page before the card; and
// the index shipped with the player, searched over and within a brand.
#include "Support/MenuServicesFixture.h"
#include "CardsStage.h"

#include "App/KeyMonitor.h"
#include "Support/LoopbackHttp.h"
#include "Online/Services/AutoEqService.h"
#include "PlayerCore/Audio/AutoEq.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"

#include <QFile>
#include <QQuickItem>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

using quarl::testing::LoopbackHttp;

using namespace quarl;
using namespace quarl::testing;

namespace {

// The runtime copy of the index: a few brands, the popular Sony and Sennheiser among them, and a
// brand outside A–Z.
const char* const index =
    "# Index\n"
    "- [Sony WH-1000XM4](./oratory1990/over-ear/Sony%20WH-1000XM4) by oratory1990\n"
    "- [Sony WH-1000XM3](./oratory1990/over-ear/Sony%20WH-1000XM3) by oratory1990\n"
    "- [Sony MDR-7506](./crinacle/GRAS%2043AG-7%20over-ear/Sony%20MDR-7506) by crinacle on GRAS 43AG-7\n"
    "- [Sennheiser HD 650](./oratory1990/over-ear/Sennheiser%20HD%20650) by oratory1990\n"
    "- [Sennheiser HD 600](./oratory1990/over-ear/Sennheiser%20HD%20600) by oratory1990\n"
    "- [AKG K371](./crinacle/over-ear/AKG%20K371) by crinacle\n"
    "- [Beyerdynamic DT 770](./oratory1990/over-ear/Beyerdynamic%20DT%20770) by oratory1990\n"
    "- [1More Triple Driver](./crinacle/in-ear/1More%20Triple%20Driver) by crinacle\n";

// Ten points, flat but +6 dB at 640 Hz and −3 dB at 5120 Hz.
QByteArray graphicEQ() {
    QByteArray text = "GraphicEQ: ";
    for (int i = 0; i < 10; ++i) {
        const double db = i == 5 ? 6.0 : i == 8 ? -3.0 : 0.0;
        text += QByteArray::number(20 * (1 << i)) + " " + QByteArray::number(db) + "; ";
    }
    return text;
}

// Every item at or under `from` with that object name whose "text" is `text`.
QQuickItem* textItem(QQuickItem* from, const QString& name, const QString& text) {
    if (from->objectName() == name && from->property("text").toString() == text) {
        return from;
    }
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = textItem(child, name, text)) {
            return found;
        }
    }
    return nullptr;
}

int countNamed(QQuickItem* from, const QString& name) {
    int n = from->objectName() == name && from->isVisible() ? 1 : 0;
    for (QQuickItem* child : from->childItems()) {
        n += countNamed(child, name);
    }
    return n;
}

struct AutoEqCard : ::testing::Test {
    CardsStage s;
    LoopbackHttp server{[] { return 0.0; }};
    std::unique_ptr<KeyMonitor> keys;
    int curveRequests = 0;

    void SetUp() override {
        ASSERT_TRUE(s.start());
        // Escape reaches the controller as in the main window.
        s.window->setObjectName(QStringLiteral("mainAutoEqStage"));
        s.window->resize(1100, 860);
        keys = std::make_unique<KeyMonitor>(*s.player, quarl::testing::shortcuts(*s.player));
        keys->install();
        const std::filesystem::path folder = s.h.path("runtime/autoeq");
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "INDEX.md") << index;
        server.answer = [this](const LoopbackHttp::Request& r) {
            if (r.path.endsWith("/Sony WH-1000XM4 GraphicEQ.txt") || r.path.endsWith("/Sennheiser HD 650 GraphicEQ.txt")) {
                ++curveRequests;
                return LoopbackHttp::Reply{200, graphicEQ()};
            }
            return LoopbackHttp::Reply{404, ""};
        };
        s.player->audio()->setAutoEqServiceMaker([this, folder](QObject* parent) {
            AutoEqService::Settings settings;
            settings.rawBase = (server.base() + "/results/").toStdString();
            settings.folder = [folder] { return folder; };
            return std::make_unique<AutoEqService>(settings, s.h.onlineGate, parent);
        });
    }
    void TearDown() override { keys.reset(); }

    // Opens the card and waits for the brand browser of the loaded index.
    void open() {
        s.player->audio()->toggleAutoEqPanel();
        ASSERT_TRUE(waitFor([&] {
            QQuickItem* slot = s.item("autoEqCardSlot");
            return slot && slot->opacity() == 1 && !s.player->audio()->autoEqIndex().empty() &&
                   brandRow(QStringLiteral("Sony"));
        }));
    }
    QQuickItem* card() const { return s.item("autoEqCardSlot"); }
    QQuickItem* brandRow(const QString& name) const {
        QQuickItem* label = card() ? textItem(card(), QStringLiteral("autoEqBrandName"), name) : nullptr;
        return label ? label->parentItem()->parentItem()->parentItem() : nullptr;
    }
    QQuickItem* modelRow(const QString& shown) const {
        QQuickItem* label = card() ? textItem(card(), QStringLiteral("autoEqModelName"), shown) : nullptr;
        return label ? label->parentItem()->parentItem()->parentItem() : nullptr;
    }
    // Waits for the window to lay out and draw what changed, so that items' places are current
    // before a click is aimed at them (the card grows and shrinks from its bottom edge).
    void drawn() {
        int frames = 0;
        const auto c = QObject::connect(s.window, &QQuickWindow::frameSwapped, [&] { ++frames; });
        s.window->update();
        ASSERT_TRUE(waitFor([&] { return frames > 0; }));
        QObject::disconnect(c);
    }
    QPoint at(const char* name) {
        drawn();
        return s.screenPoint(s.item(name));
    }
    QPoint at(QQuickItem* item) {
        drawn();
        return s.screenPoint(item);
    }
    // The shown rows of a list: its delegates with the row's object name.
    int shownRows(const char* list) const { return countNamed(s.item(list), QStringLiteral("autoEqModelRow")); }
};

} // namespace

TEST_F(AutoEqCard, SearchBrandPickStrengthAndEscapeWithRealInput) {
    open();
    EXPECT_EQ(s.player->audio()->autoEqMessage(), "共 8 条测量（本机缓存，离线可用；AutoEq 项目，MIT 许可）");
    EXPECT_EQ(CardsStage::property(s.item("autoEqMessage"), "text").toString(),
              QString::fromStdString(s.player->audio()->autoEqMessage()));
    // No headphone yet: no curve row, and the switch cannot be turned on.
    EXPECT_FALSE(s.item("autoEqSelection")->isVisible());
    EXPECT_FALSE(s.item("autoEqSwitch")->isEnabled());
    // The brand browser: the popular brands first, the letters of the index in the strip.
    EXPECT_NE(s.item("autoEqLetter_#"), nullptr) << "1More is filed under #";
    EXPECT_EQ(s.item("autoEqLetter_Z"), nullptr);
    s.keepShot(QStringLiteral("autoeq-brands"));

    // A typed search lists results over the whole index, without the brand browser.
    QQuickItem* search = s.item("searchInput");
    CardsStage::click(at(search));
    ASSERT_TRUE(waitFor([&] { return s.focusIsIn(search); }));
    CardsStage::type(QStringLiteral("hd 6"));
    ASSERT_TRUE(waitFor([&] { return s.player->audio()->autoEqQuery() == "hd 6" && shownRows("autoEqResults") == 2; }));
    EXPECT_NE(modelRow(QStringLiteral("Sennheiser HD 650")), nullptr);
    EXPECT_NE(modelRow(QStringLiteral("Sennheiser HD 600")), nullptr);
    EXPECT_EQ(s.item("autoEqResults")->height(), 72);
    EXPECT_FALSE(s.item("autoEqBrowser") && s.item("autoEqBrowser")->isVisible());
    EXPECT_FALSE(s.item("autoEqNoResults")->isVisible());
    // A search that finds nothing says so where its rows would be.
    CardsStage::type(QStringLiteral("q"));
    ASSERT_TRUE(waitFor([&] { return s.player->audio()->autoEqQuery() == "hd 6q" && shownRows("autoEqResults") == 0; }));
    ASSERT_TRUE(waitFor([&] { return s.item("autoEqNoResults")->isVisible(); }));
    EXPECT_EQ(CardsStage::property(s.item("autoEqNoResults"), "text").toString(), QString::fromUtf8("没有找到「hd 6q」"));
    EXPECT_EQ(s.item("autoEqResults")->height(), 0);
    // The clear button empties the query (the controller's) and the browser comes back.
    CardsStage::click(at("searchClear"));
    const bool cleared = waitFor([&] { return s.player->audio()->autoEqQuery().empty() && brandRow(QStringLiteral("Sony")); });
    s.keepShot(QStringLiteral("autoeq-cleared"));
    ASSERT_TRUE(cleared) << "query \"" << s.player->audio()->autoEqQuery() << "\"";
    EXPECT_TRUE(s.focusIsIn(search)) << "clearing does not move the focus";

    // A brand row opens the brand's models, its name trimmed from each row.
    CardsStage::click(at(brandRow(QStringLiteral("Sony"))));
    ASSERT_TRUE(waitFor([&] { return s.player->audio()->autoEqBrand() == std::optional<std::string>("Sony"); }));
    ASSERT_TRUE(waitFor([&] { return modelRow(QStringLiteral("WH-1000XM4")) != nullptr; }));
    EXPECT_EQ(CardsStage::property(s.item("autoEqBrandCount"), "text").toString(), QString::fromUtf8("3 款"));
    EXPECT_EQ(shownRows("autoEqBrandModels"), 3);
    // Typing narrows the brand's own models and the count follows.
    CardsStage::click(at(search));
    CardsStage::type(QStringLiteral("xm"));
    ASSERT_TRUE(waitFor([&] { return shownRows("autoEqBrandModels") == 2; }));
    EXPECT_EQ(CardsStage::property(s.item("autoEqBrandCount"), "text").toString(), QString::fromUtf8("2 款"));
    s.keepShot(QStringLiteral("autoeq-brand-page"));

    // Picking a model downloads its curve from the repository and applies it, switched on.
    const AutoEq::Entry xm4("Sony WH-1000XM4", "oratory1990", "oratory1990/over-ear/Sony WH-1000XM4");
    CardsStage::click(at(modelRow(QStringLiteral("WH-1000XM4"))));
    ASSERT_TRUE(waitFor([&] { return s.player->audio()->autoEqEntry() == xm4; }));
    EXPECT_EQ(curveRequests, 1);
    EXPECT_TRUE(s.player->audio()->autoEqEnabled());
    ASSERT_TRUE(s.player->audio()->autoEqCurve());
    EXPECT_DOUBLE_EQ(s.player->audio()->autoEqCurve()->maxGain(), 6.0);
    EXPECT_EQ(s.player->audio()->autoEqMessage(), "已校正：Sony WH-1000XM4（oratory1990），预增益 -6.0 dB 防削波");
    auto engineChain = [&] { return s.mpv->getString("af").value_or(""); };
    EXPECT_NE(engineChain().find(AutoEq::label), std::string::npos) << engineChain();
    EXPECT_NE(engineChain().find("volume=-6dB"), std::string::npos) << engineChain();
    // The curve row, the switch and the checkmark follow.
    ASSERT_TRUE(waitFor([&] { return s.item("autoEqSelection")->opacity() == 1; }));
    EXPECT_TRUE(CardsStage::property(s.item("autoEqSwitch"), "isOn").toBool());
    EXPECT_EQ(CardsStage::property(s.item("autoEqEntryName"), "text").toString(), QStringLiteral("Sony WH-1000XM4"));
    EXPECT_TRUE(CardsStage::property(modelRow(QStringLiteral("WH-1000XM4")), "selected").toBool());
    EXPECT_FALSE(CardsStage::property(modelRow(QStringLiteral("WH-1000XM3")), "selected").toBool());
    EXPECT_EQ(CardsStage::property(s.item("autoEqStrengthText"), "text").toString(), QStringLiteral("100%"));

    // The slider sets the strength in steps of 0.05; the chain follows after the pause.
    QQuickItem* slider = s.item("autoEqStrengthSlider");
    drawn();
    const QPoint along = slider->mapToGlobal(QPointF(slider->width() * 0.37, slider->height() / 2)).toPoint();
    CardsStage::click(along);
    ASSERT_TRUE(waitFor([&] { return s.player->audio()->autoEqStrength() < 0.6; }));
    const double strength = s.player->audio()->autoEqStrength();
    EXPECT_GT(strength, 0.2);
    EXPECT_DOUBLE_EQ(strength * 20, std::round(strength * 20)) << strength;
    ASSERT_TRUE(waitFor([&] {
        return CardsStage::property(s.item("autoEqStrengthText"), "text").toString() ==
               QString::number(std::lround(strength * 100)) + "%";
    }));
    s.h.clock.advance(0.3);
    const std::string preGain = "volume=" + AutoEq::numberText(-6.0 * strength) + "dB";
    ASSERT_TRUE(waitFor([&] { return engineChain().find(preGain) != std::string::npos; })) << engineChain();
    s.keepShot(QStringLiteral("autoeq-curve"));

    // The switch turns the correction off, in the engine's chain too.
    CardsStage::click(at("autoEqSwitch"));
    ASSERT_TRUE(waitFor([&] { return !s.player->audio()->autoEqEnabled(); }));
    EXPECT_EQ(engineChain().find(AutoEq::label), std::string::npos) << engineChain();
    s.keepShot(QStringLiteral("autoeq-curve-off"));

    // Escape leaves the brand page first, keeping the query (now over the whole index)…
    CardsStage::key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitFor([&] { return !s.player->audio()->autoEqBrandOpen(); }));
    EXPECT_EQ(s.player->cards()->activeCard(), std::optional(ParamCard::autoEq));
    EXPECT_EQ(s.player->audio()->autoEqQuery(), "xm");
    ASSERT_TRUE(waitFor([&] { return modelRow(QStringLiteral("Sony WH-1000XM4")) && shownRows("autoEqResults") == 2; }));
    // … and closes the card next.
    CardsStage::key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitFor([&] { return s.player->cards()->activeCard() == std::nullopt; }));
}

TEST_F(AutoEqCard, TheBackButtonClearsTheQueryAndTheRecentListChoosesAgain) {
    open();
    CardsStage::click(at(brandRow(QStringLiteral("Sennheiser"))));
    ASSERT_TRUE(waitFor([&] { return modelRow(QStringLiteral("HD 650")) != nullptr; }));
    QQuickItem* search = s.item("searchInput");
    CardsStage::click(at(search));
    CardsStage::type(QStringLiteral("650"));
    const bool narrowed = waitFor([&] { return shownRows("autoEqBrandModels") == 1; });
    s.keepShot(QStringLiteral("autoeq-narrowed"));
    ASSERT_TRUE(narrowed) << shownRows("autoEqBrandModels") << " rows, query \"" << s.player->audio()->autoEqQuery() << "\"";
    CardsStage::click(at(modelRow(QStringLiteral("HD 650"))));
    ASSERT_TRUE(waitFor([&] { return s.player->audio()->autoEqEntry().has_value(); }));

    CardsStage::click(at("autoEqBack"));
    ASSERT_TRUE(waitFor([&] { return !s.player->audio()->autoEqBrandOpen(); }));
    EXPECT_EQ(s.player->audio()->autoEqQuery(), "");
    // The browse form: the recent headphone above the brands.
    ASSERT_TRUE(waitFor([&] { return shownRows("autoEqRecent") == 1 && brandRow(QStringLiteral("Sony")); }));
    EXPECT_EQ(s.item("autoEqRecent")->height(), 36);

    // The letter strip scrolls the brand list to its section and marks the letter. A click aimed
    // while the card still settles from the back button's change can miss on a loaded machine:
    // it is aimed again until the strip has taken it.
    const auto marked = [&] { return CardsStage::property(s.item("autoEqLetterMenuLabel"), "text").toString() == "#"; };
    for (int attempt = 0; attempt < 5; ++attempt) {
        CardsStage::click(at("autoEqLetter_#"));
        if (waitFor(marked, 3000)) {
            break;
        }
    }
    ASSERT_TRUE(waitFor([&] {
        return CardsStage::property(s.item("autoEqLetterMenuLabel"), "text").toString() == "#" &&
               s.item("autoEqBrandList")->property("contentY").toDouble() > 0 &&
               !s.item("autoEqBrandList")->property("moving").toBool();
    }));

    // Frames at rest with the card open and closed, written out (the search field is left first,
    // so its blinking cursor draws nothing). The open card still draws a few frames a second at
    // rest whose source is not found yet, so the figure is reported rather than asserted.
    search->setFocus(false);
    ASSERT_FALSE(s.focusIsIn(search));
    CardsStage::movePointer(QPoint(5, 5));
    int frames = 0;
    // Cut before `frames` goes: the window still swaps frames as the stage closes it.
    const QMetaObject::Connection counting =
            QObject::connect(s.window, &QQuickWindow::frameSwapped, [&] { ++frames; });
    auto restFrames = [&] {
        QTest::qWait(1500);
        const int settled = frames;
        QTest::qWait(2000);
        return frames - settled;
    };
    const int open = restFrames();
    s.player->cards()->closeCard();
    const int closed = restFrames();
    QObject::disconnect(counting);
    std::printf("frames at rest over 2 s: card open %d, card closed %d\n", open, closed);
    RecordProperty("restFramesOpen", open);
    RecordProperty("restFramesClosed", closed);
    s.player->audio()->toggleAutoEqPanel();
    ASSERT_TRUE(waitFor([&] { return card()->opacity() == 1 && modelRow(QStringLiteral("Sennheiser HD 650")); }));

    // The recent row chooses its headphone again (from the cache: no new request).
    const int requests = curveRequests;
    s.player->audio()->setAutoEqEnabled(false);
    CardsStage::click(at(modelRow(QStringLiteral("Sennheiser HD 650"))));
    ASSERT_TRUE(waitFor([&] { return s.player->audio()->autoEqEnabled(); }));
    EXPECT_EQ(curveRequests, requests);
}

// Without a runtime copy the card reads the index shipped with the player: the whole AutoEq
// index, its size in the status line, the popular brands searchable, and a search that finds
// nothing says so, over the whole index and within an open brand.
TEST_F(AutoEqCard, ShippedIndexIsSearchedAndAnEmptySearchSaysSo) {
    const std::filesystem::path folder = s.h.path("runtime/autoeq");
    std::filesystem::remove(folder / "INDEX.md");
    const std::optional<QString> shipped = AutoEqService::bundledIndexFile();
    ASSERT_TRUE(shipped);
    s.player->audio()->setAutoEqServiceMaker([this, folder, shipped](QObject* parent) {
        AutoEqService::Settings settings;
        settings.rawBase = (server.base() + "/results/").toStdString();
        settings.folder = [folder] { return folder; };
        settings.bundledIndex = shipped;
        return std::make_unique<AutoEqService>(settings, s.h.onlineGate, parent);
    });
    QFile file(*shipped);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const auto entries = AutoEq::parseIndex(std::string_view(text.constData(), static_cast<size_t>(text.size())));
    ASSERT_GT(entries.size(), 5000u);

    open();
    EXPECT_EQ(s.player->audio()->autoEqIndex().size(), entries.size());
    EXPECT_EQ(s.player->audio()->autoEqMessage(),
              "共 " + std::to_string(entries.size()) + " 条测量（App 自带，离线可用；AutoEq 项目，MIT 许可）");
    EXPECT_TRUE(server.requests().empty()) << "the shipped index needs no network";

    // "Sony" over the whole index lists its models; a word more that matches nothing says so.
    QQuickItem* search = s.item("searchInput");
    CardsStage::click(at(search));
    ASSERT_TRUE(waitFor([&] { return s.focusIsIn(search); }));
    CardsStage::type(QStringLiteral("Sony"));
    ASSERT_TRUE(waitFor([&] { return s.player->audio()->autoEqQuery() == "Sony" && shownRows("autoEqResults") > 0; }));
    EXPECT_FALSE(s.item("autoEqNoResults")->isVisible());
    s.keepShot(QStringLiteral("autoeq-shipped-sony"));
    CardsStage::type(QStringLiteral(" qqq"));
    ASSERT_TRUE(waitFor([&] { return s.item("autoEqNoResults")->isVisible(); }));
    EXPECT_EQ(CardsStage::property(s.item("autoEqNoResults"), "text").toString(), QString::fromUtf8("没有找到「Sony qqq」"));
    EXPECT_EQ(shownRows("autoEqResults"), 0);

    // Within the open Sony brand: its model count, then a narrowing that finds nothing.
    CardsStage::click(at("searchClear"));
    ASSERT_TRUE(waitFor([&] { return s.player->audio()->autoEqQuery().empty() && brandRow(QStringLiteral("Sony")); }));
    // Counted as the brand list counts: a model measured by several sources once.
    const int64_t sonyModels = AutoEq::modelCount(AutoEq::models(entries, "Sony"));
    EXPECT_GT(sonyModels, 100);
    EXPECT_EQ(brandRow(QStringLiteral("Sony"))->property("count").toLongLong(), sonyModels);
    CardsStage::click(at(brandRow(QStringLiteral("Sony"))));
    ASSERT_TRUE(waitFor([&] { return s.player->audio()->autoEqBrand() == std::optional<std::string>("Sony"); }));
    ASSERT_TRUE(waitFor([&] {
        return CardsStage::property(s.item("autoEqBrandCount"), "text").toString() ==
               QString::number(sonyModels) + QString::fromUtf8(" 款");
    }));
    EXPECT_FALSE(s.item("autoEqNoResults")->isVisible());
    CardsStage::click(at(search));
    ASSERT_TRUE(waitFor([&] { return s.focusIsIn(search); }));
    CardsStage::type(QStringLiteral("qqq"));
    ASSERT_TRUE(waitFor([&] { return s.player->audio()->autoEqQuery() == "qqq"; }));
    const bool said = waitFor([&] { return s.item("autoEqNoResults")->isVisible(); });
    s.keepShot(QStringLiteral("autoeq-shipped-brand-nothing"));
    ASSERT_TRUE(said) << "a narrowing that finds nothing says so";
    EXPECT_EQ(CardsStage::property(s.item("autoEqNoResults"), "text").toString(),
              QString::fromUtf8("在 Sony 中没有找到「qqq」"));
    EXPECT_EQ(shownRows("autoEqBrandModels"), 0);
    EXPECT_FALSE(s.item("autoEqBrandModels")->isVisible());
}
