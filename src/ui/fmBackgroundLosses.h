#pragma once

#include "model/Project.h"
#include "ui/Prompts.h"
#include "ui/uiCommon.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace nivlaro {

// How the current zone's background losses come about, recomputed while the user types. The
// three loss coefficients are the project-wide ones.
class TfrmBackgroundLosses : public EditorDialog {
    Q_OBJECT
public:
    TfrmBackgroundLosses(Project& project, Prompts& prompts, QWidget* parent = nullptr);

    void FormShow();
    void SaveBtnClick();
    void CancelBtnClick();
    void OnMainsLossChange();
    void OnConnLossChange();
    void OnPropLossChange();
    void OnTotalLossChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateMains();
    void updateConnections();
    void updateProperties();
    void updateTotals();
    template <class F> void change(F&& update);

    // While FormShow fills the boxes the handlers wait; the results are worked out once the
    // boxes are full, so one fault gives one message.
    bool filling_ = false;

    QLabel* ZoneLabel = nullptr;
    QLabel* RefLabel = nullptr;
    QLineEdit* AZNP = nullptr;
    QLineEdit* MainLength = nullptr;
    QLineEdit* MainLoss = nullptr;
    QLineEdit* MainsLosses = nullptr;
    QLineEdit* ConnNum = nullptr;
    QLineEdit* ConnLoss = nullptr;
    QLineEdit* ConnLosses = nullptr;
    QLineEdit* PropNum = nullptr;
    QLineEdit* PropLoss = nullptr;
    QLineEdit* PropLosses = nullptr;
    QLineEdit* Total50m = nullptr;
    QLineEdit* PCF = nullptr;
    QLineEdit* AZNPLosses = nullptr;
    QPushButton* SaveBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

} // namespace nivlaro
