#pragma once
// ActionWatch: tells when the action table's rules may read differently, for the views that show a row.

#include <QObject>

namespace quarl {

class PlayerController;

// One per controller, made by the composition root. `changed` follows every change signal of the
// controller and its concerns that a row's enabled, checked or look rule may read; a view showing
// a row reads the row again then.
class ActionWatch : public QObject {
    Q_OBJECT

public:
    explicit ActionWatch(PlayerController& player, QObject* parent = nullptr);

signals:
    void changed();
};

} // namespace quarl
