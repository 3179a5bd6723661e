// The import dialog's reading: the files chosen, read on a worker thread with progress, and their
// nights found.
#include "gui/logger/LoggerImportDialog.h"

#include "files/MeteredFlow.h"
#include "gui/common/DialogHelpers.h"
#include "gui/common/ErrorGuard.h"
#include "gui/logger/FlowSeriesList.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <utility>

namespace nivlaro {

namespace {

// Encodes the path as the platform's file names are, for readers that take a std::string. An empty
// path stays empty, which readFiles relies on to tell that no pressure file was chosen.
std::string localName(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

QHBoxLayout* LoggerImportDialog::buildProgressRow() {
    progressBar_ = new QProgressBar;
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setAccessibleName(QStringLiteral("Reading progress"));
    // In thousandths of the reading; updateProgress scales to the same 1000.
    progressBar_->setRange(0, 1000);
    progressBar_->setValue(0);
    stopButton_ = makeDialogButton(this, QStringLiteral("stopButton"), QStringLiteral("&Stop"),
                                   QStringLiteral("Stop reading"));
    stopButton_->setEnabled(false);
    statusLabel_ = new QLabel;
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    statusLabel_->setWordWrap(true);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(progressBar_, 1);
    progressRow->addWidget(stopButton_);
    progressRow->addWidget(statusLabel_, 2);
    return progressRow;
}

QString LoggerImportDialog::askForLoggerFile(const QString& title) {
    // The desktop's own file dialog: a logger export is no project, so not the open seam.
    return QFileDialog::getOpenFileName(
        this, title, QFileInfo(flowFileEdit_->text()).absolutePath(),
        QStringLiteral("Logger exports (*.csv *.txt *.tsv *.dat);;All files (*)"));
}

void LoggerImportDialog::browseFlow() {
    if (const QString name = askForLoggerFile(QStringLiteral("Flow logger file")); !name.isEmpty())
        openFiles(name, pressureFileEdit_->text());
}

void LoggerImportDialog::browsePressure() {
    if (const QString name = askForLoggerFile(QStringLiteral("Pressure logger file"));
        !name.isEmpty())
        openFiles(flowFileEdit_->text(), name);
}

void LoggerImportDialog::browseSeries() {
    if (const QString name = askForLoggerFile(QStringLiteral("Inlet or outlet logger file"));
        !name.isEmpty())
        seriesList_->addSeries(name);
}

// Both fields are filled before detectAndRead, because readFiles takes its paths from the fields
// and not from arguments.
void LoggerImportDialog::openFiles(const QString& flowFile, const QString& pressureFile) {
    flowFileEdit_->setText(flowFile);
    pressureFileEdit_->setText(pressureFile);
    detectAndRead();
}

// At most one worker runs at a time. A call during a reading sets readAgain_ and asks that reading
// to stop; readingFinished then calls here again, so the new run takes the paths and options the
// form holds by then.
void LoggerImportDialog::readFiles() {
    if (worker_) {
        readAgain_ = true;
        reading_->stop = true;
        return;
    }
    // The old results go before the unit check, so that an early return can't leave nights of an
    // earlier reading in the table.
    data_.reset();
    nights_.clear();
    fillTable();
    if (!unitsChosen()) {
        statusLabel_->setText(unitPrompt());
        return;
    }
    LoggerReadOptions options = readOptions();
    // A fresh Reading for each run, shared by the dialog, the progress callback and the worker, so
    // it lives until the last of them lets go.
    reading_ = std::make_shared<Reading>();
    // Touches the shared Reading and no widget. Throwing is what breaks off a stopped reading: the
    // worker catches the exception, and readingFinished looks at stop before error, so a stop
    // isn't reported as a failure.
    options.progress = [reading = reading_](std::size_t done, std::size_t total) {
        reading->done = done;
        reading->total = total;
        if (reading->stop)
            throw LoggerFileError("Reading stopped");
    };
    // The widgets are read here, on the dialog's own thread; the worker gets copies and never uses
    // the dialog.
    const std::string flowFile = localName(flowFileEdit_->text());
    const std::string pressureFile = localName(pressureFileEdit_->text());
    LoggerReadOptions moreOptions = options;
    moreOptions.flowUnit.reset(); // each further series has its own
    worker_ = QThread::create([reading = reading_, options, moreOptions, flowFile, pressureFile,
                               more = seriesList_->requests()] {
        try {
            reading->data = readMeteredZone(pressureFile.empty()
                                                ? readLoggerFile(flowFile, options)
                                                : readLoggerFiles(flowFile, pressureFile, options),
                                            more, moreOptions);
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is kept for
            // readingFinished to rethrow.
            reading->error = std::current_exception();
        }
    });
    // With the dialog as context the slot runs on the dialog's thread, where widgets may be
    // changed. Connected before start, so even a very short reading can't finish unnoticed.
    connect(worker_, &QThread::finished, this,
            [this] { guarded(prompts_, this, [this] { readingFinished(); }); });
    setBusy(true);
    statusLabel_->setText(QStringLiteral("Reading…"));
    worker_->start();
}

void LoggerImportDialog::setBusy(bool busy) {
    stopButton_->setEnabled(busy);
    if (busy) {
        progressBar_->setValue(0);
        progressTimer_->start();
    } else {
        progressTimer_->stop();
    }
}

void LoggerImportDialog::updateProgress() {
    if (!reading_)
        return;
    const std::size_t total = reading_->total;
    // A total of zero would mean dividing by zero, so the bar stays put until there is one. For
    // example, 3 done of 8 gives 375 of 1000.
    if (total > 0)
        progressBar_->setValue(static_cast<int>(1000.0 * static_cast<double>(reading_->done) /
                                                static_cast<double>(total)));
}

// Raises the flag and returns at once; the worker notices at its next progress call, and
// readingFinished tidies up.
void LoggerImportDialog::stopReading() {
    if (worker_)
        reading_->stop = true;
}

void LoggerImportDialog::readingFinished() {
    // The finished signal comes shortly before the thread has really ended, and deleting a QThread
    // that still runs is fatal.
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    setBusy(false);
    // Moved out so that reading_ is null again for updateProgress, while the local pointer keeps
    // the results for the rest of this method.
    const std::shared_ptr<Reading> reading = std::move(reading_);
    // Checked before stop, since asking for another reading sets stop too and would otherwise end
    // here as "Reading stopped".
    if (readAgain_) {
        readAgain_ = false;
        readFiles();
        return;
    }
    if (reading->stop) {
        progressBar_->setValue(0);
        statusLabel_->setText(QStringLiteral("Reading stopped"));
        return;
    }
    if (reading->error) {
        statusLabel_->clear();
        // Rethrown on the dialog's thread, after the status text is cleared so that it no longer
        // says a reading is under way.
        std::rethrow_exception(reading->error);
    }
    progressBar_->setValue(progressBar_->maximum());
    data_ = std::move(reading->data);
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): a finished read has data
    const LoggerData& data = *data_;
    intervalBox_->setText(QStringLiteral("%1 min").arg(data.intervalMinutes));
    statusLabel_->setText(QStringLiteral("%1 readings").arg(data.readings.size()));
    findNights();
}

// Works from the data already read, so another window or check setting needs no new reading. The
// weekly figures replace the nightly ones they are made from.
void LoggerImportDialog::findNights() {
    if (!data_)
        return;
    window_ = parseNightWindow(toStdString(windowEdit_->text().trimmed()));
    nights_ = findNightMinimums(*data_, window_, checkDataCheck_->isChecked());
    if (weeklyCheck_->isChecked())
        nights_ = weeklyFigures(nights_);
    fillTable();
}

void LoggerImportDialog::askForRead() {
    if (!data_ && nights_.empty())
        return;
    data_.reset();
    nights_.clear();
    fillTable();
    // Keeps the table's own signals quiet while the prompt row goes in; showSelectedNight is
    // called by hand at the end instead.
    const QSignalBlocker quiet(nightsTable_);
    nightsTable_->setRowCount(1);
    auto* prompt = new QTableWidgetItem(QStringLiteral("Press Read to apply the new options"));
    // Enabled but not selectable or editable, so the prompt can't be picked as if it were a night.
    prompt->setFlags(Qt::ItemIsEnabled);
    nightsTable_->setItem(0, 0, prompt);
    nightsTable_->setSpan(0, 0, 1, nightsTable_->columnCount());
    showSelectedNight();
}

} // namespace nivlaro
