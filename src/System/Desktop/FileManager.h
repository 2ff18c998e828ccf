#pragma once

// The desktop's file manager: shows a file in its folder (D-Bus FileManager1), or opens the folder.

#include <QString>

class QObject;

namespace quarl {

class FileManager {
public:
    // Shows `path` selected in the file manager (org.freedesktop.FileManager1.ShowItems), or opens
    // its folder when no file manager answers. The call is asynchronous, so a file manager that is
    // slow to start never stalls the window; the answer is dropped when `context` is gone.
    static void reveal(const QString& path, QObject* context);
};

} // namespace quarl
