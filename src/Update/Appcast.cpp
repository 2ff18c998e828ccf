// Reading the update feed.
#include "Update/Appcast.h"

#include "Update/VersionOrder.h"

#include <QXmlStreamReader>

namespace quarl::Appcast {

namespace {

// Turns the feed's XML into items and picks the newest of them. parse walks the tokens once, opens
// an ItemReader at each item's start tag, fills it from the enclosure and child elements, and lets
// finish decide at the end tag whether the item counts. Broken XML, a root other than rss or a
// document type rejects the whole feed, while an incomplete item is merely left out. newest then
// compares what remains with a given version.
const QString sparkleNamespace = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

// Decodes strictly: outer whitespace is trimmed, but a bad character inside or a length other than
// 64 bytes gives an empty array. The item itself is still listed then, just with an empty
// signature.
QByteArray signatureFrom(const QString& text) {
    auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 64) {
        return {};
    }
    return decoded.decoded;
}

// One <item>: its own version elements, description and enclosure.
struct ItemReader {
    AppcastItem item;
    QString buildVersion;
    QString shortVersion;
    bool hasEnclosure = false;

    void readEnclosure(const QXmlStreamAttributes& attributes, const QUrl& feedUrl) {
        hasEnclosure = true;
        // A relative address counts from the feed's own: "a.zip" in a feed at /updates/feed.xml
        // becomes /updates/a.zip.
        item.url = feedUrl.resolved(QUrl(attributes.value(QStringLiteral("url")).toString().trimmed()));
        bool ok = false;
        const quint64 length = attributes.value(QStringLiteral("length")).toString().trimmed().toULongLong(&ok);
        // A missing, malformed or overflowing length becomes 0, which stands for "not given".
        item.contentLength = ok ? length : 0;
        const QString version = attributes.value(sparkleNamespace, QStringLiteral("version")).toString();
        // An absent attribute must not wipe out a version already read from a child element. When
        // both are present, the one later in the document wins.
        if (!version.isEmpty()) {
            buildVersion = version;
        }
        const QString shortText = attributes.value(sparkleNamespace, QStringLiteral("shortVersionString")).toString();
        if (!shortText.isEmpty()) {
            shortVersion = shortText;
        }
        item.edSignature = signatureFrom(attributes.value(sparkleNamespace, QStringLiteral("edSignature")).toString());
    }

    std::optional<AppcastItem> finish() {
        // The short version goes first: build version 120 with short version 2.1 gives 2.1, and
        // 120 is used only when the short one is empty.
        const QString version = (shortVersion.isEmpty() ? buildVersion : shortVersion).trimmed();
        if (!hasEnclosure || version.isEmpty() || !item.url.isValid() || item.url.isEmpty()) {
            return std::nullopt;
        }
        item.version = version;
        item.displayVersionString = version;
        return item;
    }
};

} // namespace

std::optional<std::vector<AppcastItem>> parse(const QByteArray& xml, const QUrl& feedUrl) {
    QXmlStreamReader reader(xml);
    std::vector<AppcastItem> items;
    bool sawRss = false;
    std::optional<ItemReader> current;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            // No document types: nothing of the feed may come from entity declarations.
            return std::nullopt;
        }
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = reader.name();
            const bool sparkle = reader.namespaceUri() == sparkleNamespace;
            // The first start element is the root, so any other document is turned away before an
            // item is read.
            if (!sawRss) {
                if (name != u"rss") {
                    return std::nullopt;
                }
                sawRss = true;
            } else if (name == u"item" && !sparkle) {
                current.emplace();
            } else if (current && name == u"enclosure" && !sparkle) {
                current->readEnclosure(reader.attributes(), feedUrl);
            } else if (current && name == u"description" && !sparkle) {
                // Reads up to the closing tag, so elements nested in the notes never reach this
                // loop and cannot start an item or change a version. Their text is kept, their
                // tags are not.
                current->item.itemDescription = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (current && sparkle && name == u"version") {
                current->buildVersion = reader.readElementText();
            } else if (current && sparkle && name == u"shortVersionString") {
                current->shortVersion = reader.readElementText();
            }
        } else if (token == QXmlStreamReader::EndElement && reader.name() == u"item" && current) {
            if (auto item = current->finish()) {
                items.push_back(std::move(*item));
            }
            current.reset();
        }
    }
    // A syntax error or a cut-off document also ends the loop, so this check discards the items
    // collected before it.
    if (reader.hasError() || !sawRss) {
        return std::nullopt;
    }
    return items;
}

std::optional<AppcastItem> newest(const std::vector<AppcastItem>& items, const QString& currentVersion) {
    std::optional<AppcastItem> best;
    for (const AppcastItem& item : items) {
        if (compareVersions(item.version, currentVersion) <= 0) {
            continue;
        }
        // Strictly greater, so of two equal versions the one earlier in the feed stays. With 1.2
        // installed, a feed of 1.3, 1.5 and 1.4 gives 1.5.
        if (!best || compareVersions(item.version, best->version) > 0) {
            best = item;
        }
    }
    return best;
}

} // namespace quarl::Appcast
