// Relaunching the updated player.
#include "App/Update/UpdateRelaunch.h"

#include <QFileInfo>
#include <QProcess>

namespace quarl::UpdateRelaunch {

namespace {

// Holds the one program to start after the run: request stores it, a later request replaces it,
// and performIfRequested starts it detached in its own folder, or does nothing when none is
// stored.
QString& pending() {
    static QString program;
    return program;
}

} // namespace

void request(const QString& program) {
    pending() = program;
}

bool start(const QString& program) {
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    return process.startDetached();
}

void performIfRequested() {
    if (!pending().isEmpty()) {
        start(pending());
    }
}

} // namespace quarl::UpdateRelaunch
