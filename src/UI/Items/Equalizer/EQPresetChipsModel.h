#pragma once
// EQPresetChipsModel: the equalizer card's preset chips as a list model.

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quarl {

// One row per preset chip, the built-in presets first: "presetID", "name" and "builtIn" (a
// built-in preset has no menu). The rows are replaced only when they really change, so the chips
// stay as they are while the same presets are offered.
class EQPresetChipsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the equalizer model owns its chips")

public:
    enum Role { PresetIDRole = Qt::UserRole + 1, NameRole, BuiltInRole };

    struct Chip {
        QString presetID;
        QString name;
        bool builtIn = false;
        friend bool operator==(const Chip&, const Chip&) = default;
    };

    explicit EQPresetChipsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    const std::vector<Chip>& chips() const { return chips_; }
    void setChips(std::vector<Chip> chips);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Chip> chips_;
};

} // namespace quarl
