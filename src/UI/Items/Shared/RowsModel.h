#pragma once
// RowsModel: the base of the views' list models of typed rows; each model states only its row type
// and its roles.

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

namespace quarl {

// A flat list model whose rows are values of one type, each role a field read from a row. The rows
// are replaced in one reset and only when they really change, so a view keeps its delegates while
// the same rows are offered again; a reset brings a list's view back to its top. QML reads the
// number of rows as "count". The row type is the model's own: a model reads and replaces its rows
// as the type it was made with. A model names this base in full ("quarl::RowsModel"), so that the
// QML type registrar finds it and QML sees the models as list models with a count.
class RowsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // One role: its number, its name in QML and how a row gives its value.
    template <typename Row> struct Field {
        int role;
        const char* name;
        QVariant (*read)(const Row&);
    };

    ~RowsModel() override;

    int count() const { return store_->size(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return names_; }

signals:
    void countChanged();

protected:
    template <typename Row>
    RowsModel(std::vector<Field<Row>> fields, QObject* parent)
        : QAbstractListModel(parent), names_(namesOf(fields)),
          store_(std::make_unique<Store<Row>>(std::move(fields))) {}

    template <typename Row> const std::vector<Row>& rowsOf() const {
        return static_cast<const Store<Row>&>(*store_).rows;
    }

    template <typename Row> void replaceRows(std::vector<Row> rows) {
        auto& store = static_cast<Store<Row>&>(*store_);
        if (rows == store.rows) {
            return;
        }
        const int before = count();
        beginResetModel();
        store.rows = std::move(rows);
        endResetModel();
        if (count() != before) {
            emit countChanged();
        }
    }

private:
    // The rows and their fields, whatever the row type.
    struct AnyStore {
        virtual ~AnyStore() = default;
        virtual int size() const = 0;
        virtual QVariant value(int row, int role) const = 0;
    };

    template <typename Row> struct Store final : AnyStore {
        explicit Store(std::vector<Field<Row>> fields) : fields(std::move(fields)) {}
        int size() const override { return static_cast<int>(rows.size()); }
        QVariant value(int row, int role) const override {
            for (const Field<Row>& field : fields) {
                if (field.role == role) {
                    return field.read(rows[static_cast<size_t>(row)]);
                }
            }
            return {};
        }
        std::vector<Field<Row>> fields;
        std::vector<Row> rows;
    };

    template <typename Row> static QHash<int, QByteArray> namesOf(const std::vector<Field<Row>>& fields) {
        QHash<int, QByteArray> names;
        for (const Field<Row>& field : fields) {
            names.insert(field.role, field.name);
        }
        return names;
    }

    QHash<int, QByteArray> names_;
    std::unique_ptr<AnyStore> store_;
};

} // namespace quarl
