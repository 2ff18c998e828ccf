#pragma once

// The update model as the QML singleton "UpdateModel": the update window and the settings row read it.

#include "Update/UpdateModel.h"

#include <QtQml/qqmlregistration.h>

#include <QJSEngine>

namespace quarl {

// The process's one update model, shared by every window.
struct UpdateModelForeign {
    Q_GADGET
    QML_FOREIGN(quarl::UpdateModel)
    QML_NAMED_ELEMENT(UpdateModel)
    QML_SINGLETON

public:
    static UpdateModel* create(QQmlEngine*, QJSEngine*) {
        UpdateModel* model = &UpdateModel::shared();
        QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
        return model;
    }
};

} // namespace quarl
