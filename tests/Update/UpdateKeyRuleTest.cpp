// Which public key a copy verifies its packages with: the build's own, else the information
// file's only for a test copy in the self-test's sandbox.
#include "UpdateFixtures.h"

#include "App/BundleInfo.h"
#include "App/Update/UpdateSetup.h"

#include <gtest/gtest.h>

using namespace quarl;

namespace {

// The identifier goes into both the field and the key table, so the copy is the same whichever one
// is read. The information file's key is filled in for each copy, so an empty answer means that
// key was refused, not that it was missing.
BundleInfo copyWith(const QString& identifier, const QString& infoKey) {
    BundleInfo bundle;
    bundle.identifier = identifier;
    bundle.keys.insert(QStringLiteral("CFBundleIdentifier"), identifier);
    bundle.keys.insert(QStringLiteral("SUPublicEDKey"), infoKey);
    return bundle;
}

TEST(UpdateKeyRuleTest, TheInformationFileKeyCountsOnlyForASandboxedTestCopyOfABuildWithoutAKey) {
    // The two keys have to differ, or the table could not tell which source an answer came from.
    const QString builtIn = updatetest::KeyPair().publicBase64();
    const QString dropped = updatetest::KeyPair().publicBase64();
    const QString test = QStringLiteral("com.kelmo.quarlplayer.updatetest");
    const QString production = QString::fromLatin1(BundleInfo::defaultIdentifier);
    struct Case {
        const char* what;
        QString builtIn;
        QString identifier;
        bool sandbox;
        QString expected;
    };
    // With a built-in key the answer is that key, whatever the other columns say. Without one,
    // both the exact test identifier and the sandbox are needed: the identifier with ".copy"
    // appended yields an empty key even in the sandbox.
    const std::vector<Case> cases{
        {"test copy, sandbox, no built-in key", {}, test, true, dropped},
        {"test copy, ordinary run", {}, test, false, {}},
        {"production copy, sandbox", {}, production, true, {}},
        {"production copy, ordinary run", {}, production, false, {}},
        {"a name merely containing the test ending", {}, test + QStringLiteral(".copy"), true, {}},
        {"built-in key, test copy in the sandbox", builtIn, test, true, builtIn},
        {"built-in key, production copy", builtIn, production, false, builtIn},
    };
    for (const Case& c : cases) {
        // Converted to std::string so that a failed comparison prints readable text.
        EXPECT_EQ(UpdateSetup::publicKeyFor(c.builtIn, copyWith(c.identifier, dropped), c.sandbox).toStdString(),
                  c.expected.toStdString())
            << c.what;
    }
    // The application's own setup follows the rule: a key beside an ordinary copy is never taken.
    for (const QString& identifier : {test, production}) {
        const UpdateHost host = UpdateSetup::hostFor(copyWith(identifier, dropped), QStringLiteral("quarlplayer"), false, {});
        EXPECT_NE(host.publicKey.toStdString(), dropped.toStdString()) << identifier.toStdString();
    }
    // The build's key is a compile-time definition that may be empty, so the expected value is
    // chosen by the same precedence as in the table.
    const QString ownKey = QStringLiteral(QUARL_UPDATE_PUBLIC_KEY);
    const UpdateHost sandboxed = UpdateSetup::hostFor(copyWith(test, dropped), QStringLiteral("quarlplayer"), true, {});
    EXPECT_EQ(sandboxed.publicKey.toStdString(), (ownKey.isEmpty() ? dropped : ownKey).toStdString());
}

} // namespace
