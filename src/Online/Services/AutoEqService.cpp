// AutoEqService: the headphone index and the correction curves of the AutoEq results, downloaded
// and kept in the runtime folder.
#include "Online/Services/AutoEqService.h"

#include "PlayerCore/Audio/AutoEq.h"
#include "PlayerCore/Foundation/Fnv1a64.h"
#include "PlayerCore/Foundation/UnicodeText.h"
#include "System/Text/QtText.h"

#include <QFile>
#include <QSaveFile>

namespace quarl {

namespace fs = std::filesystem;

namespace {

// Reads the index and the curves from disk where it can, and otherwise fetches, checks and stores
// them. A text has to be valid UTF-8 and yield something from the AutoEq parser before it is
// handed out, and a downloaded one is written to disk only after that. loadIndex() also sets
// shippedInUse_, which curveBase() reads when curve() has to download, so an index is loaded
// before its curves are asked for. A local answer calls `done` before the method returns; a
// download calls it when the gate answers.
std::optional<std::string> readText(const QString& path, qint64 cap) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > cap) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    std::string text(bytes.constData(), static_cast<size_t>(bytes.size()));
    // readAll() returns what it got even when reading broke off, so the error state is checked
    // afterwards.
    if (file.error() != QFileDevice::NoError || !text::isValidUtf8(text)) {
        return std::nullopt;
    }
    return text;
}

// QSaveFile writes to a temporary file and puts it in place at commit(), so a reader sees the old
// text or the new one, never a part. A failure is silent: the caller still has the text in memory,
// and the older file stays.
void writeAtomically(const fs::path& path, const QByteArray& bytes) {
    QSaveFile file(pathToQString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return;
    }
    file.commit();
}

// The body of an HTTP 200 answer as UTF-8 text; nothing for anything else.
std::optional<std::string> okText(const NetResult& result) {
    if (result.response.statusCode != 200) {
        return std::nullopt;
    }
    std::string text(result.response.body.constData(), static_cast<size_t>(result.response.body.size()));
    return text::isValidUtf8(text) ? std::optional(std::move(text)) : std::nullopt;
}

} // namespace

AutoEqService::AutoEqService(Settings settings, NetGate& gate, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), requests_(gate, this) {}

std::optional<QString> AutoEqService::bundledIndexFile() {
    const QString resource = QStringLiteral(":/QuarlPlayer/AutoEq/INDEX.md");
    return QFile::exists(resource) ? std::optional(resource) : std::nullopt;
}

fs::path AutoEqService::indexFile() const {
    return settings_.folder() / "INDEX.md";
}

// Hashing turns a path of whatever length and characters into one flat file name.
fs::path AutoEqService::curveFile(const AutoEq::Entry& entry) const {
    return settings_.folder() / (fnv1a64Hex(entry.path) + ".txt");
}

QString AutoEqService::indexOrigin() const {
    std::error_code error;
    return fs::exists(indexFile(), error) ? QStringLiteral("本机缓存") : QStringLiteral("App 自带");
}

const std::string& AutoEqService::curveBase() const {
    // While shippedRawBase is unset, rawBase serves even the curves of the shipped index.
    return shippedInUse_ && settings_.shippedRawBase ? *settings_.shippedRawBase : settings_.rawBase;
}

void AutoEqService::loadIndex(bool refresh, std::function<void(IndexResult)> done) {
    if (!refresh) {
        // The order counts: place 0 is the runtime copy and a later place the shipped one, which
        // is what `i > 0` records below. A copy that is missing, too large, not UTF-8 or without
        // entries lets the next one be tried.
        std::vector<QString> candidates{pathToQString(indexFile())};
        if (settings_.bundledIndex) {
            candidates.push_back(*settings_.bundledIndex);
        }
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (const auto text = readText(candidates[i], maxIndexBytes)) {
                if (auto entries = AutoEq::parseIndex(*text); !entries.empty()) {
                    shippedInUse_ = i > 0;
                    done(IndexResult{std::move(entries), std::nullopt});
                    return;
                }
            }
        }
        done(IndexResult{{}, std::string("本机没有耳机列表")});
        return;
    }
    const auto url = AutoEq::indexURL(settings_.rawBase);
    if (!url) {
        done(IndexResult{{}, std::string("下载地址不对")});
        return;
    }
    requests_.get(QUrl(QString::fromStdString(url->absoluteString())), timeoutMs, maxIndexBytes,
                  [this, done = std::move(done)](const NetResult& result) {
                      if (!result.ok()) {
                          done(IndexResult{{}, result.error->text()});
                          return;
                      }
                      const auto text = okText(result);
                      if (!text) {
                          done(IndexResult{{}, std::string(describe(NetErrorCode::badServerResponse))});
                          return;
                      }
                      auto entries = AutoEq::parseIndex(*text);
                      // An empty list is refused before the write, so a page that is no index
                      // cannot replace a working runtime copy.
                      if (entries.empty()) {
                          done(IndexResult{{}, std::string("下载的耳机列表读不出来")});
                          return;
                      }
                      writeAtomically(indexFile(), result.response.body);
                      // These entries came from rawBase, so their curves have to as well; the flag
                      // changes even if the file could not be written.
                      shippedInUse_ = false;
                      done(IndexResult{std::move(entries), std::nullopt});
                  });
}

void AutoEqService::curve(const AutoEq::Entry& entry, std::function<void(CurveResult)> done) {
    // Worked out here and copied into the callback, because `entry` is a reference that need not
    // live until the answer comes.
    const fs::path cacheFile = curveFile(entry);
    // A cache file that cannot be read or parsed is no error: the download below takes over and
    // replaces it.
    if (const auto text = readText(pathToQString(cacheFile), maxCurveBytes)) {
        if (auto parsed = AutoEq::Curve::parse(*text)) {
            done(CurveResult{std::move(parsed), std::nullopt});
            return;
        }
    }
    const auto url = entry.graphicEQURL(curveBase());
    if (!url) {
        done(CurveResult{std::nullopt, std::string("下载地址不对")});
        return;
    }
    requests_.get(QUrl(QString::fromStdString(url->absoluteString())), timeoutMs, maxCurveBytes,
                  [cacheFile, done = std::move(done)](const NetResult& result) {
                      if (!result.ok()) {
                          done(CurveResult{std::nullopt, result.error->text()});
                          return;
                      }
                      const auto text = okText(result);
                      auto parsed = text ? AutoEq::Curve::parse(*text) : std::nullopt;
                      if (!parsed) {
                          done(CurveResult{std::nullopt, std::string(describe(NetErrorCode::badServerResponse))});
                          return;
                      }
                      writeAtomically(cacheFile, result.response.body);
                      done(CurveResult{std::move(parsed), std::nullopt});
                  });
}

} // namespace quarl
