// Writing the update-test copy's start marker.
#include "App/Update/UpdateTestMarker.h"

#include <QSaveFile>
#include <QTimeZone>

namespace quarl::UpdateTestMarker {

// Lets an update-test copy show that it started, by leaving one line in a file that its own
// information keys name. applies makes the decision, and write builds the text with line and
// replaces the target.
bool applies(const BundleInfo& info, bool selfTest) {
    return info.identifier.endsWith(QStringLiteral(".updatetest")) && !selfTest;
}

QString line(const BundleInfo& info, qint64 pid, const QDateTime& now) {
    QString version = info.text(QStringLiteral("CFBundleShortVersionString")).value_or(QStringLiteral("?"));
    QString build = info.text(QStringLiteral("CFBundleVersion")).value_or(QStringLiteral("?"));
    // The date in the form "2024-05-01 12:00:00 +0000".
    QString at = now.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
    // One arg call fills all five places together, so a "%1" inside the path is not taken for a
    // placeholder. That form takes only strings, hence the pid as text.
    return QStringLiteral("relaunched version=%1 build=%2 pid=%3 path=%4 at=%5\n")
        .arg(version, build, QString::number(pid), info.path, at);
}

void write(const BundleInfo& info, qint64 pid, const QDateTime& now) {
    auto target = info.text(QStringLiteral("VarelUpdateTestMarker"));
    if (!target || target->isEmpty()) {
        return;
    }
    QSaveFile file(*target);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    file.write(line(info, pid, now).toUtf8());
    // Until this commit the text is in a temporary file, so a reader of the target does not meet
    // half a line.
    file.commit();
}

} // namespace quarl::UpdateTestMarker
