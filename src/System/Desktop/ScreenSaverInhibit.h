#pragma once
// The display-awake hold over the desktop's screen-saver service.

#include "System/Desktop/DisplayAwake.h"

#include <QObject>

#include <memory>
#include <optional>

namespace quarl {

// The desktop's screen-saver inhibition over the session bus
// (org.freedesktop.ScreenSaver Inhibit / UnInhibit). Calls are asynchronous so the GUI thread
// never waits for the desktop; a hold ended before the desktop answered is released as soon as
// its cookie arrives. Without a screen-saver service nothing happens.
class ScreenSaverInhibit final : public QObject, public DisplayAwake {
    Q_OBJECT
public:
    explicit ScreenSaverInhibit(QObject* parent = nullptr);
    ~ScreenSaverInhibit() override;

    void begin(const std::string& reason) override;
    void end() override;

private:
    struct Hold {
        bool wanted = true;
        std::optional<uint> cookie;
    };

    std::shared_ptr<Hold> hold_;
};

} // namespace quarl
