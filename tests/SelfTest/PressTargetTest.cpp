// Which item a press reaches: a window-wide layer that takes no press (the drop target) is passed
// over, a layer that takes presses above the key is what the press reaches, and hidden, disabled and
// clipped-away items are not reached.
#include "SelfTest/Audits/PressTarget.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace quarl::selftest {
namespace {

QQuickItem* child(QQuickItem* parent, QRectF rect, const char* name, bool takesPresses) {
    auto* item = new QQuickItem(parent);
    item->setObjectName(QString::fromLatin1(name));
    item->setPosition(rect.topLeft());
    item->setSize(rect.size());
    item->setAcceptedMouseButtons(takesPresses ? Qt::LeftButton : Qt::NoButton);
    return item;
}

// A window's content: the viewer with its transport row and the play key's press area, then the
// window-wide drop target above it all.
struct Scene {
    std::unique_ptr<QQuickItem> root = std::make_unique<QQuickItem>();
    QQuickItem* viewer;
    QQuickItem* press;
    Scene() {
        root->setSize({800, 600});
        viewer = child(root.get(), {0, 0, 800, 600}, "viewer", false);
        QQuickItem* row = child(viewer, {200, 500, 400, 40}, "row", false);
        QQuickItem* key = child(row, {100, 0, 40, 40}, "viewerButton-play", false);
        press = child(key, {0, 0, 40, 40}, "pressArea", true);
        child(root.get(), {0, 0, 800, 600}, "fileDrop", false);
    }
};

TEST(PressTarget, APressReachesThePlayKeyThroughALayerThatTakesNoPresses) {
    Scene s;
    const QPointF onKey(320, 520);
    QQuickItem* target = pressTarget(s.root.get(), onKey);
    EXPECT_EQ(target, s.press);
    EXPECT_TRUE(insideNamed(target, QStringLiteral("viewerButton-play")));
    // Beside the key the press reaches nothing of it.
    EXPECT_FALSE(insideNamed(pressTarget(s.root.get(), {380, 520}), QStringLiteral("viewerButton-play")));
}

TEST(PressTarget, WhatLiesAboveTheKeyTakesThePress) {
    struct Case {
        const char* what;
        bool visible, enabled, clipped;
        double z;
        bool reachesKey;
    };
    const Case cases[] = {
        {"a layer above that takes presses", true, true, false, 0, false},
        {"the same layer stacked below by z", true, true, false, -1, true},
        {"the layer hidden", false, true, false, 0, true},
        {"the layer disabled", true, false, false, 0, true},
        {"the layer's press area clipped away from the key", true, true, true, 0, true},
    };
    for (const Case& c : cases) {
        Scene s;
        // A sheet over the lower half whose press area reaches over the key; clipped, only its top
        // strip (above the key) can be pressed.
        QQuickItem* sheet = child(s.root.get(), {0, 300, 800, c.clipped ? 100.0 : 300.0}, "sheet", false);
        child(sheet, {0, 0, 800, 300}, "sheetPress", true);
        sheet->setVisible(c.visible);
        sheet->setEnabled(c.enabled);
        sheet->setClip(c.clipped);
        sheet->setZ(c.z);
        EXPECT_EQ(insideNamed(pressTarget(s.root.get(), {320, 520}), QStringLiteral("viewerButton-play")), c.reachesKey)
            << c.what;
    }
}

TEST(PressTarget, AMouseAreaSwitchedOffLetsThePressThrough) {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Item { width: 100; height: 100\n"
                      "  MouseArea { objectName: \"below\"; anchors.fill: parent }\n"
                      "  Item { objectName: \"viewerButton-play\"; anchors.fill: parent\n"
                      "    MouseArea { objectName: \"key\"; anchors.fill: parent; enabled: false } } }\n",
                      QUrl());
    std::unique_ptr<QObject> made(component.create());
    auto* root = qobject_cast<QQuickItem*>(made.get());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    QQuickItem* target = pressTarget(root, {50, 50});
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->objectName(), QStringLiteral("below"));
    EXPECT_FALSE(insideNamed(target, QStringLiteral("viewerButton-play")));
    root->findChild<QQuickItem*>(QStringLiteral("key"))->setProperty("enabled", true);
    EXPECT_TRUE(insideNamed(pressTarget(root, {50, 50}), QStringLiteral("viewerButton-play")));
}

} // namespace
} // namespace quarl::selftest
