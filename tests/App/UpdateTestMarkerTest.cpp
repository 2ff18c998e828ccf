// The update-test copy's start marker.
#include "App/Update/UpdateTestMarker.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace quarl;

// Checks who writes the relaunch marker, what the line says and where the identity comes from.
// BundleInfo::load reads Info.json from a folder, applies decides from the identifier and the
// self-test flag, and write puts the line into the file named by the marker key. Temporary folders
// keep each case apart.
TEST(UpdateTestMarker, OnlyAnUpdateTestCopyOutsideTheSelfTestReports) {
    BundleInfo info;
    info.identifier = QStringLiteral("com.kelmo.quarlplayer");
    EXPECT_FALSE(UpdateTestMarker::applies(info, false));
    info.identifier = QStringLiteral("com.kelmo.quarlplayer.updatetest");
    EXPECT_TRUE(UpdateTestMarker::applies(info, false));
    EXPECT_FALSE(UpdateTestMarker::applies(info, true));
}

TEST(UpdateTestMarker, WritesTheRelaunchLineToTheNamedFile) {
    QTemporaryDir dir;
    QFile infoFile(dir.filePath(QStringLiteral("Info.json")));
    ASSERT_TRUE(infoFile.open(QIODevice::WriteOnly));
    QString marker = dir.filePath(QStringLiteral("marker.txt"));
    // The build key is left out on purpose of the check below: the line then has to say "build=?"
    // instead of dropping the field.
    QJsonObject keys{
        {QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.kelmo.quarlplayer.updatetest")},
        {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("2.1")},
        {QStringLiteral("VarelUpdateTestMarker"), marker}};
    infoFile.write(QJsonDocument(keys).toJson());
    // Closing flushes the buffered JSON; without it, load could find an empty or partial file.
    infoFile.close();

    BundleInfo info = BundleInfo::load(dir.path());
    EXPECT_TRUE(UpdateTestMarker::applies(info, false));
    // A fixed UTC time makes the whole line predictable, including its "+0000" offset.
    QDateTime at(QDate(2024, 5, 1), QTime(12, 0, 5), QTimeZone::utc());
    UpdateTestMarker::write(info, 77, at);
    QFile written(marker);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()),
              QStringLiteral("relaunched version=2.1 build=? pid=77 path=%1 at=2024-05-01 12:00:05 +0000\n")
                  .arg(dir.path()));
}

TEST(UpdateTestMarker, NoInfoFileMeansTheBuiltInIdentity) {
    QTemporaryDir dir;
    BundleInfo info = BundleInfo::load(dir.path());
    EXPECT_EQ(info.identifier, QStringLiteral("com.kelmo.quarlplayer"));
    EXPECT_TRUE(info.text(QStringLiteral("CFBundleShortVersionString")).has_value());
    // The built-in values supply a version but no marker path, so a folder without Info.json names
    // no file to write to.
    EXPECT_FALSE(info.text(QStringLiteral("VarelUpdateTestMarker")).has_value());
}
