#pragma once
// A temporary analysis file in a private folder, removed with it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QTemporaryDir;

namespace quarl {

// The path of a temporary analysis file ("varel-sec-…", "varel-seam-…") inside a private folder
// (mode 0700) of the system's temporary folder. The folder and everything in it are removed when
// the value goes away, however the analysis ended.
class AnalysisTempFile {
public:
    // "<prefix><new UUID>.wav" in a new private folder; nothing when the folder cannot be made.
    static std::optional<AnalysisTempFile> create(std::string_view prefix);

    AnalysisTempFile(AnalysisTempFile&&) noexcept;
    AnalysisTempFile& operator=(AnalysisTempFile&&) noexcept;
    ~AnalysisTempFile();

    const std::string& path() const { return path_; }

private:
    AnalysisTempFile(std::unique_ptr<QTemporaryDir> folder, std::string path);

    std::unique_ptr<QTemporaryDir> folder_;
    std::string path_;
};

} // namespace quarl
