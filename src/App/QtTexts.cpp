// QtTexts: Qt's translation catalogue for Chinese (China) from Qt's own translations folder.
#include "App/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quarl::QtTexts {

bool install(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    // "qt_zh_CN" gathers the catalogues of Qt's modules (qtbase for the dialogs).
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace quarl::QtTexts
