#pragma once
// File > Import logger data: reads a flow logger's export (and a pressure logger's), lists
// every night's minimum with a chart of the selected night, and appends the ticked nights as
// new rows copied from the source row.

#include "analysis/NightMinimum.h"
#include "files/LoggerFile.h"
#include "gui/common/Prompts.h"
#include "model/Project.h"

#include <QDialog>

#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSplitter;
class QPushButton;
class QTableWidget;
class QThread;
class QTimer;

namespace nivlaro {

class FlowForm;
class FlowSeriesList;

class LoggerImportDialog : public QDialog {
    Q_OBJECT
public:
    LoggerImportDialog(Project& project, Prompts& prompts, QWidget* parent = nullptr);
    ~LoggerImportDialog() override;

    // The row the new rows copy; set before the dialog is shown.
    void setSourceRow(std::size_t row) { sourceRow_ = row; }
    // The further inlet and outlet series, read with the flow file.
    FlowSeriesList& seriesList() { return *seriesList_; }
    // Sets the files, detects their columns and reads them (on a worker thread).
    void openFiles(const QString& flowFile, const QString& pressureFile = {});
    // Detects the columns of the files named in the boxes and reads them.
    void detectAndRead();
    // Reads the files with the options shown.
    void readFiles();
    void stopReading();
    bool isReading() const { return worker_ != nullptr; }

    const std::vector<NightResult>& nights() const { return nights_; }
    std::vector<NightResult> tickedNights() const;
    QString copyText() const;
    void copyData();
    void exportPdf();

    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUi();
    QGroupBox* buildFilesGroup();
    QGroupBox* buildColumnsGroup();
    QGroupBox* buildNightsGroup();
    QHBoxLayout* buildProgressRow();
    // The nights table and the chart of the selected night, in a splitter.
    QSplitter* buildNightsPanel();
    void connectControls();
    // A new flow column brings its header's unit.
    void chooseFlowColumnUnit();
    // The status that asks for the unit still to choose.
    QString unitPrompt() const;
    // The option groups' pairs, as many to a row as the window's width allows.
    void fitForms();
    // The nights table beside the chart where room allows both, else above it; again: sized
    // afresh to the table's columns.
    void placeSplitter(int room, bool again);
    void browseFlow();
    void browsePressure();
    void browseSeries();
    QString askForLoggerFile(const QString& title);
    LoggerReadOptions readOptions() const;
    bool unitsChosen() const;
    void readingFinished();
    void updateProgress();
    void findNights();
    void fillTable();
    // A file named anew: the nights shown are no longer its, Read must come first.
    void askForRead();
    void showSelectedNight();
    void optionsChanged();
    void setBusy(bool busy);

    Project& project_;
    Prompts& prompts_;
    std::size_t sourceRow_ = 0;

    QLineEdit* flowFileEdit_ = nullptr;
    QLineEdit* pressureFileEdit_ = nullptr;
    QComboBox* flowColumnCombo_ = nullptr;
    QComboBox* pressureColumnCombo_ = nullptr;
    QComboBox* flowUnitCombo_ = nullptr;
    QComboBox* pressureUnitCombo_ = nullptr;
    QLineEdit* intervalBox_ = nullptr;
    QLineEdit* timeZoneEdit_ = nullptr;
    QLineEdit* windowEdit_ = nullptr;
    QLineEdit* pressureOffsetEdit_ = nullptr;
    QLineEdit* prefixEdit_ = nullptr;
    QCheckBox* monthFirstCheck_ = nullptr;
    QCheckBox* stampAtEndCheck_ = nullptr;
    QCheckBox* weeklyCheck_ = nullptr;
    QCheckBox* checkDataCheck_ = nullptr;
    FlowSeriesList* seriesList_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* browseFlowButton_ = nullptr;
    QPushButton* browsePressureButton_ = nullptr;
    QPushButton* readButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QTableWidget* nightsTable_ = nullptr;
    QChartView* chartView_ = nullptr;
    QPushButton* exportPdfButton_ = nullptr;
    QPushButton* copyDataButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;

    // The reading in progress: the worker writes these, the dialog reads them when it ends.
    struct Reading {
        std::atomic<std::size_t> done{0};
        std::atomic<std::size_t> total{0};
        std::atomic<bool> stop{false};
        std::optional<LoggerData> data;
        std::exception_ptr error;
    };
    std::shared_ptr<Reading> reading_;
    QThread* worker_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    bool readAgain_ = false; // options changed while reading

    std::optional<LoggerData> data_;
    NightWindow window_;
    std::vector<NightResult> nights_;
    bool placed_ = false;
    std::unique_ptr<FlowForm> columnsForm_;
    std::unique_ptr<FlowForm> nightsForm_;
    QSplitter* splitter_ = nullptr;
    bool splitterPlaced_ = false;
};

} // namespace nivlaro
