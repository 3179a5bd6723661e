#pragma once
// Pressure management for the current row: the step test with its leakage exponent N1 worked
// out as it is typed, and what a lower night pressure would save.

#include "analysis/PressureManagementFigures.h"
#include "gui/common/DialogHelpers.h"
#include "gui/common/EditorDialog.h"
#include "gui/common/Prompts.h"
#include "model/Project.h"

class QBoxLayout;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class QLineEdit;
class QPushButton;
class QResizeEvent;
class QShowEvent;
class QTableWidget;

namespace nivlaro {

class PressureManagementDialog : public EditorDialog {
    Q_OBJECT
public:
    PressureManagementDialog(Project& project, Prompts& prompts, QWidget* parent = nullptr);

    void fillFromProject();
    void addStep();
    void updateExponent();
    void calculate();
    void save();
    void cancel();
    void print(); // the row, its step test with the chart, and the what-if

    // The step test's chart, once for the screen and once per print-out.
    struct StepChart {
        QChart* chart = nullptr;
        QScatterSeries* steps = nullptr;
        QLineSeries* fittedLine = nullptr;
        QValueAxis* pressureAxis = nullptr;
        QValueAxis* leakageAxis = nullptr;
    };
    StepChart screenChart() const { return chart_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    StepTestTexts stepTexts() const;
    void clearWhatIf();
    void setStepRows(const StepTestTexts& texts);
    const ZoneRecord& zone() const;
    static StepChart makeStepChart();
    static void fillStepChart(const StepChart& chart, const StepTestChart& figures);
    void showStepChart();

    QLineEdit* referenceBox_ = nullptr;
    QLineEdit* nightPressureBox_ = nullptr;
    QLineEdit* nightUseBox_ = nullptr;
    QLineEdit* nightLeakageBox_ = nullptr;
    QTableWidget* stepGrid_ = nullptr;
    QPushButton* addStepButton_ = nullptr;
    QLineEdit* exponentBox_ = nullptr;
    QLabel* exponentNote_ = nullptr;
    QLineEdit* targetBox_ = nullptr;
    QPushButton* calculateButton_ = nullptr;
    QLineEdit* predictedBox_ = nullptr;
    QLineEdit* dailyNowBox_ = nullptr;
    QLineEdit* dailyTargetBox_ = nullptr;
    QLineEdit* savingBox_ = nullptr;
    QLabel* exponentsNote_ = nullptr;
    QChartView* chartView_ = nullptr;
    // The row and step test beside the what-if where the width allows both, else above it.
    void placeColumns(int room);
    QBoxLayout* columns_ = nullptr;
    QBoxLayout* leftColumn_ = nullptr;
    QBoxLayout* rightColumn_ = nullptr;
    StepChart chart_;
    QPushButton* printButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace nivlaro
