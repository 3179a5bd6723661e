#pragma once

#include "model/Project.h"
#include "ui/Prompts.h"
#include "ui/uiCommon.h"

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

class EntryEditor;
class TdlgMeteredEditor;
class TdlgUnMeteredEditor;

// The current zone's normal night use: domestic use from the population and the two
// project-wide constants, and the zone's two lists of non-domestic night users.
class TfrmNormalNightUse : public EditorDialog {
    Q_OBJECT
public:
    TfrmNormalNightUse(Project& project, Prompts& prompts, QWidget* parent = nullptr);
    // The entry editors open beside this dialog, stay usable while it is modal, and close
    // with it.
    void setEditors(TdlgMeteredEditor* metered, TdlgUnMeteredEditor* unmetered);

    void FormCreate();
    void FormActivate();
    void panMainResize();
    void DomesticEditChange();
    void CalculateTotal();
    void SaveBtnClick();
    void CancelBtnClick();

    // A mouse button on a grid; an invalid cell is the heading row or no cell at all.
    void UnmeteredGridMouseDown(Qt::MouseButton button, const QModelIndex& cell);
    void MeteredGridMouseDown(Qt::MouseButton button, const QModelIndex& cell);
    void UnmeteredGridKeyDown(int key);
    void MeteredGridKeyDown(int key);
    void UnmeteredGridAppendRow();
    void MeteredGridAppendRow();
    void actAddUnmetExecute();
    void actAddMetExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QGroupBox* buildGroup(const QString& title, const QString& name, QTableWidget*& grid,
                          QAction*& addAction, QLabel*& total);
    void gridMouseDown(Qt::MouseButton button, const QModelIndex& cell, QTableWidget* grid,
                       bool (*pick)(Project&, int), void (TfrmNormalNightUse::*append)(),
                       EntryEditor* editor);
    void gridKeyDown(int key, QTableWidget* grid, bool (*remove)(Project&, int),
                     EntryEditor* editor);
    void appendRow(std::optional<std::size_t> (*append)(Project&), EntryEditor* editor);
    void openEditor(EntryEditor* editor);
    void editorClosed();
    // FormActivate's fill; raises where a figure fails.
    void refill();
    void calculateTotal();

    QLabel* ZoneLabel;
    QLabel* RefLabel;
    QLineEdit* Pop;
    QLineEdit* Active;
    QLineEdit* UnitUse;
    QLabel* DomNU;
    QWidget* panMain;
    QGroupBox* gbUnmetered;
    QGroupBox* gbMetered;
    QTableWidget* UnmeteredGrid;
    QTableWidget* MeteredGrid;
    QLabel* NonDomNUUnMet;
    QLabel* NonDomNUMet;
    QWidget* panBottom;
    QLabel* TotalNightUse;
    QPushButton* SaveBtn;
    QPushButton* CancelBtn;
    QAction* actAddUnmet;
    QAction* actAddMet;

    QPointer<TdlgMeteredEditor> meteredEditor_;
    QPointer<TdlgUnMeteredEditor> unmeteredEditor_;
    bool shownOnce_ = false;
    // A refill that failed is not retried by the next activation, which the closing error
    // box itself brings about; the user's next action in the dialog retries it.
    bool activationFailed_ = false;
};

} // namespace nivlaro
