// The support folder, the launch switches and the sandbox folder the document places come from.
#include "App/DocumentLocations.h"

#include "System/Desktop/UserPrivateFolder.h"
#include "System/Prefs/Prefs.h"
#include "System/TestHooks/TestHooks.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdlib>
#include <unistd.h>

namespace quarl {

namespace {

std::filesystem::path supportFolder() {
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        data = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return std::filesystem::path((data + QStringLiteral("/QuarlPlayer")).toStdString());
}

// Where the per-process sandbox folder goes: this user's private folder, so that no other user can
// take or redirect its predictable name in the shared temporary folder first; failing that, a fresh
// private folder there.
std::filesystem::path sandboxParent() {
    if (const auto folder = userPrivateFolder()) {
        return QFile::encodeName(*folder).toStdString();
    }
    std::string pattern = QFile::encodeName(QDir::tempPath()).toStdString() + "/varel-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) {
        return pattern;
    }
    return QFile::encodeName(QDir::tempPath()).toStdString();
}

} // namespace

DocumentPlaces::Inputs DocumentLocations::inputs() {
    DocumentPlaces::Inputs inputs;
    inputs.supportFolder = supportFolder();
    inputs.sessionPath = Prefs::sessionPath();
    inputs.playHistoryPath = Prefs::playHistoryPath();
    inputs.sandbox = Prefs::sandbox();
    if (inputs.sandbox) {
        // Self-test mode keeps its documents with the rest of its output.
        const std::filesystem::path testOut = TestHooks::active() ? TestHooks::outDir() : std::filesystem::path();
        inputs.sandboxFolder = !testOut.empty()
                                   ? testOut / "documents"
                                   : DocumentPlaces::sandboxFolderFor(sandboxParent(), static_cast<long long>(::getpid()));
    }
    return inputs;
}

} // namespace quarl
