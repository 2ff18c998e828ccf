// The private folder and name of a temporary analysis file.
#include "Engine/AnalysisTempFile.h"

#include <QDir>
#include <QTemporaryDir>

#include "PlayerCore/Foundation/Uuid.h"

namespace quarl {

// Only the name is made here, not the file: whoever gets the path writes it. The returned value
// must outlive that use, since it owns the folder.
std::optional<AnalysisTempFile> AnalysisTempFile::create(std::string_view prefix) {
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/varel-analysis-XXXXXX"));
    // QTemporaryDir makes the folder in its constructor, so a failure shows here, before a path is
    // handed out.
    if (!folder->isValid()) {
        return std::nullopt;
    }
    const std::string name = std::string(prefix) + makeUuid() + ".wav";
    std::string path = folder->filePath(QString::fromStdString(name)).toStdString();
    return AnalysisTempFile(std::move(folder), std::move(path));
}

AnalysisTempFile::AnalysisTempFile(std::unique_ptr<QTemporaryDir> folder, std::string path)
    : folder_(std::move(folder)), path_(std::move(path)) {}

// Defaulted here because deleting a QTemporaryDir needs its full type, which the header only
// declares.
AnalysisTempFile::AnalysisTempFile(AnalysisTempFile&&) noexcept = default;
AnalysisTempFile& AnalysisTempFile::operator=(AnalysisTempFile&&) noexcept = default;
AnalysisTempFile::~AnalysisTempFile() = default;

} // namespace quarl
