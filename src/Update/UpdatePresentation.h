#pragma once

// What the update window shows for a phase: title, detail or progress, and its buttons.

#include "Update/UpdatePhase.h"

#include <QString>

#include <optional>

namespace quarl {

struct UpdatePresentation {
    QString title;
    QString detail;                 // the middle row's text when there is no progress bar
    bool progress = false;          // the middle row is a progress bar with `progressLabel` below
    std::optional<double> fraction; // none: indeterminate
    QString progressLabel;
    bool check = false;   // "检查更新" (the default button)
    bool later = false;   // "以后再说"
    bool install = false; // "安装并重启" (the default button)
    bool cancel = false;  // "取消"

    static UpdatePresentation of(const UpdatePhase& phase);
};

} // namespace quarl
