// Escaping control characters in outside text before it is logged.
#include "App/LogText.h"

namespace quarl {

QString escapedForLog(const QString& text) {
    QString out;
    out.reserve(text.size());
    // The loop sees UTF-16 units; surrogate halves lie above every range tested, so pairs are
    // copied intact.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n') {
            out += QStringLiteral("\\n");
        } else if (u == u'\r') {
            out += QStringLiteral("\\r");
        } else if (u == u'\t') {
            out += QStringLiteral("\\t");
        } else if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            // The named escapes must be tested first, since they also lie below 0x20. Two
            // zero-padded hex digits suffice up to 0x9F: 0x07 becomes "\x07", 0x1B "\x1b".
            out += QStringLiteral("\\x%1").arg(static_cast<unsigned>(u), 2, 16, QLatin1Char('0'));
        } else if (u == 0x2028 || u == 0x2029) {
            out += QStringLiteral("\\u%1").arg(static_cast<unsigned>(u), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace quarl
