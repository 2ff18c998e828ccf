// The QML engine's address filter: the player's own resources and image providers load, nothing
// else does.
#include "App/LocalOnlyInterceptor.h"

#include <gtest/gtest.h>

using namespace quarl;

// Runs a table of addresses through the interceptor, which signals refusal by returning an empty
// QUrl and acceptance by returning the address unchanged.
TEST(LocalOnlyInterceptor, LetsThroughOnlyTheApplicationsOwnAddresses) {
    struct Case {
        const char* url;
        bool kept;
    };
    const Case cases[] = {
        {"qrc:/QuarlPlayer/qml/Root/Main.qml", true},
        {"file:///home/user/Music/cover.jpg", true},
        {"Kit/Symbol.qml", true},
        {"image://quarlkit/grain", true},
        {"image://quarlcover/image/270582940248/%2Fhome%2Fuser%2Fa.flac", true},
        {"image://quarlcover/frosted/1/%2Fhome%2Fuser%2Fa.flac", true},
        {"image://quarlviewer/12", true},
        {"image://someprovider/x", false},
        {"https://example.com/cover.jpg", false},
        {"http://127.0.0.1/x.qml", false},
        {"ftp://example.com/x", false},
    };
    LocalOnlyInterceptor interceptor;
    for (const Case& c : cases) {
        const QUrl url(QString::fromLatin1(c.url));
        const QUrl out = interceptor.intercept(url, QQmlAbstractUrlInterceptor::UrlString);
        EXPECT_EQ(out, c.kept ? url : QUrl()) << c.url;
    }
}
