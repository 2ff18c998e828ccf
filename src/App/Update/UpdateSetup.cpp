// The update model's host facts from the application's information keys.
#include "App/Update/UpdateSetup.h"

#include "System/Prefs/Prefs.h"

namespace quarl::UpdateSetup {

// Gathers the facts the update model needs about this copy. hostFor fills one UpdateHost from the
// bundle's keys and passes the compiled-in key through publicKeyFor, which prefers that key and
// turns to the bundle's own only when both test conditions hold; otherwise the result is empty.
QString publicKeyFor(const QString& builtIn, const BundleInfo& bundle, bool sandbox) {
    if (!builtIn.isEmpty()) {
        return builtIn;
    }
    if (!sandbox || !bundle.identifier.endsWith(QStringLiteral(".updatetest"))) {
        return QString();
    }
    return bundle.text(QStringLiteral("SUPublicEDKey")).value_or(QString());
}

UpdateHost hostFor(const BundleInfo& bundle, const QString& executableName, bool sandbox,
                   std::function<void(const QString& program)> relaunch) {
    UpdateHost host;
    // A missing version or build key becomes "?", so both fields hold a text in any case.
    host.currentVersion = bundle.text(QStringLiteral("CFBundleShortVersionString")).value_or(QStringLiteral("?"));
    host.currentBuild = bundle.text(QStringLiteral("CFBundleVersion")).value_or(QStringLiteral("?"));
    host.identifier = bundle.identifier;
    host.information = bundle.keys;
    host.infoFeedURL = bundle.text(QStringLiteral("VarelUpdateFeedURL"));
    host.publicKey = publicKeyFor(QStringLiteral(QUARL_UPDATE_PUBLIC_KEY), bundle, sandbox);
    host.appFolder = bundle.path;
    host.executableName = executableName;
    host.sandbox = sandbox;
    host.allowLoopbackHttp = bundle.identifier.endsWith(QStringLiteral(".updatetest"));
    // The preference is read when this function is called, not when the host is built; no value
    // means that none is set.
    host.userDefaultFeed = []() -> std::optional<QString> {
        if (auto url = Prefs::updateFeedURL()) {
            return QString::fromStdString(*url);
        }
        return std::nullopt;
    };
    host.relaunch = std::move(relaunch);
    return host;
}

} // namespace quarl::UpdateSetup
