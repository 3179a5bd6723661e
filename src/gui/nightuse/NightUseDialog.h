#pragma once

#include "gui/common/DialogHelpers.h"
#include "gui/common/EditorDialog.h"
#include "gui/common/Prompts.h"
#include "model/Project.h"

#include <QModelIndex>
#include <QPointer>
#include <cstddef>
#include <optional>

class QAction;
class QEvent;
class QGroupBox;
class QHideEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableWidget;
class QWidget;

namespace nivlaro {

class EntryDialog;
class MeteredEntryDialog;
class UnmeteredEntryDialog;

// The current zone's normal night use: domestic use from the population and the two
// project-wide constants, and the zone's two lists of non-domestic night users.
class NightUseDialog : public EditorDialog {
    Q_OBJECT
public:
    NightUseDialog(Project& project, Prompts& prompts, QWidget* parent = nullptr);
    // The entry editors open beside this dialog, stay usable while it is modal, and close
    // with it.
    void setEditors(MeteredEntryDialog* metered, UnmeteredEntryDialog* unmetered);

    void buildUi();
    void refillOnActivation();
    void fitGrids();
    void domesticUseChanged();
    void recalculateTotal();
    void save();
    void cancel();

    // A mouse button on a grid; an invalid cell is the heading row or no cell at all.
    void unmeteredGridMouseDown(Qt::MouseButton button, const QModelIndex& cell);
    void meteredGridMouseDown(Qt::MouseButton button, const QModelIndex& cell);
    void unmeteredGridKeyDown(int key);
    void meteredGridKeyDown(int key);
    void unmeteredGridAppendRow();
    void meteredGridAppendRow();
    void addUnmeteredUser();
    void addMeteredUser();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QGroupBox* buildGroup(const QString& title, const QString& name, QTableWidget*& grid,
                          QAction*& addAction, QLabel*& total);
    void gridMouseDown(Qt::MouseButton button, const QModelIndex& cell, QTableWidget* grid,
                       bool (*pick)(Project&, int), void (NightUseDialog::*append)(),
                       EntryDialog* editor);
    void gridKeyDown(int key, QTableWidget* grid, bool (*remove)(Project&, int),
                     EntryDialog* editor);
    void appendRow(std::optional<std::size_t> (*append)(Project&), EntryDialog* editor);
    void openEditor(EntryDialog* editor);
    void editorClosed();
    // refillOnActivation's fill; raises where a figure fails.
    void refill();
    void calculateTotal();

    QLabel* zoneLabel_;
    QLabel* referenceLabel_;
    QLineEdit* populationBox_;
    QLineEdit* activePopulationBox_;
    QLineEdit* unitNightUseBox_;
    QLabel* domesticUseLabel_;
    QWidget* mainPanel_;
    QGroupBox* unmeteredGroup_;
    QGroupBox* meteredGroup_;
    QTableWidget* unmeteredGrid_;
    QTableWidget* meteredGrid_;
    QLabel* unmeteredUseLabel_;
    QLabel* meteredUseLabel_;
    QWidget* bottomPanel_;
    QLabel* totalNightUseLabel_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QAction* addUnmeteredAction_;
    QAction* addMeteredAction_;

    QPointer<MeteredEntryDialog> meteredEditor_;
    QPointer<UnmeteredEntryDialog> unmeteredEditor_;
    bool shownOnce_ = false;
    // A refill that failed is not retried by the next activation, which the closing error
    // box itself brings about; the user's next action in the dialog retries it.
    bool activationFailed_ = false;
};

} // namespace nivlaro
