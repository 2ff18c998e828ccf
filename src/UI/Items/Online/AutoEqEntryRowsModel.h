#pragma once
// AutoEqEntryRowsModel: headphone entries as rows of the headphone-correction card's lists.

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quarl {

// One row per entry: "key" (tells entries apart by all four fields), "name" (shown, the brand
// trimmed off inside an open brand) and "source" (who measured it). New rows replace the old ones
// in one reset, which brings the list's view back to its top.
class AutoEqEntryRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the headphone-correction card owns its rows")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, NameRole, SourceRole };

    struct Row {
        QString key;
        QString name;
        QString source;
        friend bool operator==(const Row&, const Row&) = default;
    };

    explicit AutoEqEntryRowsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<Row>& rows() const { return rows_; }
    void setRows(std::vector<Row> rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::vector<Row> rows_;
};

} // namespace quarl
