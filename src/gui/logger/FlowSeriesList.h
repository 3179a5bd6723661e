#pragma once
// The import dialog's list of further flow series of a zone: a row per series with its file,
// column, unit and inlet or outlet, and Add and Remove.

#include "files/MeteredFlow.h"

#include <QGroupBox>

#include <vector>

class QPushButton;
class QTableWidget;

namespace nivlaro {

// The layout of a logger file from its first lines; raises LoggerFileError.
LoggerLayout loggerFileLayout(const QString& path);

class FlowSeriesList : public QGroupBox {
    Q_OBJECT
public:
    explicit FlowSeriesList(QWidget* parent = nullptr);

    // Adds a row for a column of the file (the first flow column, with its header's unit);
    // raises LoggerFileError when the file can't be read or has no time column.
    void addSeries(const QString& file, FlowDirection direction = FlowDirection::Inlet);
    void removeSelected();
    // The rows as the reader takes them; a row whose unit is not chosen has none.
    std::vector<FlowSeriesRequest> requests() const;
    // The file of the first row whose unit is still to choose; empty when every one is chosen.
    QString fileWithoutUnit() const;
    int count() const;
    QPushButton* addButton() const { return addButton_; }
    QPushButton* removeButton() const { return removeButton_; }
    QTableWidget* table() const { return table_; }

Q_SIGNALS:
    // A row was added or removed, or one of its choices changed.
    void changed();
    // Add was pressed: the dialog asks for the file.
    void addRequested();

private:
    QTableWidget* table_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
};

} // namespace nivlaro
