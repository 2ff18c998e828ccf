#pragma once
// AutoEqBrandRowsModel: the brand browser's rows, the popular brands first, then every brand by
// its initial letter.

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quarl {

// One row per brand: "section" ("major" for the popular ones, else the brand's letter), "name"
// and "count" (its models). The list's section headers follow "section".
class AutoEqBrandRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the headphone-correction card owns its brand rows")

public:
    enum Role { SectionRole = Qt::UserRole + 1, NameRole, CountRole };

    struct Row {
        QString section;
        QString name;
        int count = 0;
        friend bool operator==(const Row&, const Row&) = default;
    };

    explicit AutoEqBrandRowsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    const std::vector<Row>& rows() const { return rows_; }
    void setRows(std::vector<Row> rows);
    // The first row in that section; -1 when there is none.
    int sectionRow(const QString& section) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Row> rows_;
};

} // namespace quarl
