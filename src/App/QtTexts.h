#pragma once
// QtTexts: Qt's own texts (the file dialog's labels and buttons, the text fields' menus) in Chinese.

class QCoreApplication;

namespace quarl::QtTexts {

// Installs Qt's Chinese translations on `app`, whatever the system's language: the player's own
// texts are Chinese, and a dialog half in English reads wrong. False when they are not installed
// on this system (Qt then speaks English).
bool install(QCoreApplication& app);

} // namespace quarl::QtTexts
