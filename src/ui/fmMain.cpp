/*
 * Builds the program's main window around one zone table and turns menu, toolbar, keyboard and
 * mouse input into commands on the shared project. Most commands pass through runQueued and
 * actItemExecute, change the project or open a dialog on it, and end in RefreshDisplay, which
 * recalculates the rows and the title. The project and the table model hold the same zones in the
 * same order, so code that adds, removes or reloads zones must update the project first and the
 * model straight after. Dialogs work on the project's current zone, which has to be located from
 * the selected row before they open.
 */
#include "ui/fmMain.h"

#include "files/ProjectFile.h"
#include "files/SettingsPath.h"
#include "model/ZoneTable.h"
#include "outputs/fmGraph.h"
#include "outputs/fmReport.h"
#include "outputs/fmStats.h"
#include "ui/Guard.h"
#include "ui/HelpWindow.h"
#include "ui/ZoneGridHeader.h"
#include "ui/ZoneTableModel.h"
#include "ui/dgMeteredEditor.h"
#include "ui/dgUnMeteredEditor.h"
#include "ui/fmBackgroundLosses.h"
#include "ui/fmNormalNightUse.h"
#include "ui/fmZoneConstants.h"
#include "ui/fmZoneVariables.h"
#include "ui/uiCommon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>

namespace nivlaro {

namespace {
const QString GridHint = QStringLiteral("Right mouse button to edit");
const QString UserGuideFile = QStringLiteral("user-guide.html");

// The focused cell is drawn like the rest of the selection, and the whole table, empty
// parts included, shows the one tooltip.
class ZoneGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }

public:
    // A tooltip request is answered here for every cell. An invalid index, as over the empty part
    // of the table, yields empty data and so falls back to the general hint. Returning true ends
    // the handling, so the base class shows no tooltip of its own.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() == QEvent::ToolTip) {
            // A row whose calculation failed says why; elsewhere the table's own hint.
            const QString failure = index.data(Qt::ToolTipRole).toString();
            QToolTip::showText(event->globalPos(), failure.isEmpty() ? GridHint : failure, view);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
};

// The path goes through QFile::encodeName, Qt's own conversion for file names, before the project
// reader and writer get it.
std::filesystem::path LocalPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The folders are tried in order and the first that holds the guide as a regular file wins. An
// empty result means that none does, and HelpContents turns that into an error.
QString UserGuidePath() {
    const QStringList folders = {
        QStringLiteral(NIVLARO_DOCS_INSTALLED),
        // An installed tree that was moved keeps the guide beside the program.
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("../share/doc/Nivlaro")),
        QStringLiteral(NIVLARO_DOCS_SOURCE),
    };
    for (const QString& folder : folders) {
        const QString file = QDir(folder).filePath(UserGuideFile);
        if (QFileInfo(file).isFile())
            return QFileInfo(file).absoluteFilePath();
    }
    return {};
}
} // namespace

// FormCreate comes first: it leaves a new project in place and the table filled before any dialog
// is built on that project.
TfrmMain::TfrmMain(Project& project, Prompts& prompts, RandomGenerator& random, QWidget* parent)
    : QMainWindow(parent), project_(project), prompts_(prompts), random_(random) {
    FormCreate();
    CreateWindows();
}

// Defined here, where the window classes are complete types, because destroying the unique_ptr
// members needs their destructors.
TfrmMain::~TfrmMain() = default;

template <class F> void TfrmMain::Guard(F&& f) {
    Guarded(prompts_, this, std::forward<F>(f));
}

// Posts the command to the event loop, so the click or key that caused it is fully handled before
// a dialog can open. A modal dialog runs an event loop of its own, in which further commands may
// arrive: while commandRunning_ is set they are dropped, not kept for later. Since this is the
// context object, a command still waiting when the window is destroyed never runs.
template <class F> void TfrmMain::runQueued(F&& f) {
    QMetaObject::invokeMethod(
        this,
        [this, command = std::forward<F>(f)]() mutable {
            if (commandRunning_)
                return;
            commandRunning_ = true;
            Guard(command);
            commandRunning_ = false;
        },
        Qt::QueuedConnection);
}

// Builds the window from the inside out: model and table, status bar, actions with their menus and
// toolbar, then the first project. NewProject needs the model and the table, and RefreshDisplay
// may scroll the table, so both must exist before that call.
void TfrmMain::FormCreate() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(TdtmMain::AppIcon());
    setWindowTitle(QString::fromUtf8(ProgramVersionText));

    model_ = new ZoneTableModel(project_, this);
    MainGrid_ = new QTableView;
    MainGrid_->setObjectName(QStringLiteral("MainGrid"));
    MainGrid_->setAccessibleName(QStringLiteral("Zone table"));
    MainGrid_->setAccessibleDescription(GridHint);
    MainGrid_->setToolTip(GridHint);
    gridHeader_ = new ZoneGridHeader(MainGrid_);
    // The custom header has to be in place before horizontalHeader() is used below, since the
    // fonts, palette, mouse tracking and event filter are all set on whatever header the table has
    // at that moment.
    MainGrid_->setHorizontalHeader(gridHeader_);
    MainGrid_->setModel(model_);
    MainGrid_->setItemDelegate(new ZoneGridDelegate(MainGrid_));
    MainGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Whole, adjoining rows only: ShowReport hands the report a single first and last row, which
    // could not describe a selection with gaps.
    MainGrid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Cells are never edited in place; values change in the dialogs. This also leaves the keys
    // free for eventFilter.
    MainGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MainGrid_->setShowGrid(true);
    MainGrid_->setWordWrap(false);
    MainGrid_->setCornerButtonEnabled(false);
    MainGrid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, Qt sends mouse moves only while a button is held, and the column
    // description in the status bar would not follow the pointer.
    MainGrid_->setMouseTracking(true);
    MainGrid_->viewport()->setMouseTracking(true);

    QFont gridFont(QStringLiteral("Segoe UI"));
    gridFont.setPixelSize(12);
    MainGrid_->setFont(gridFont);
    QPalette palette = MainGrid_->palette();
    palette.setColor(QPalette::Text, Qt::blue);
    // Header sections are drawn with ButtonText and cells with Text, so both are set and the
    // header is given the same palette further down.
    palette.setColor(QPalette::ButtonText, Qt::blue);
    MainGrid_->setPalette(palette);

    QHeaderView* header = MainGrid_->horizontalHeader();
    header->setFont(gridFont);
    // The header keeps the height of the grid font whatever font the headings fit in.
    header->setMinimumHeight(header->sizeHint().height());
    header->setPalette(palette);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setMouseTracking(true);
    header->viewport()->setMouseTracking(true);
    QHeaderView* rows = MainGrid_->verticalHeader();
    rows->hide();
    // The low minimum lets the font alone decide the row height: a font 15 pixels high gives rows
    // of 21.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(QFontMetrics(gridFont).height() + 6);

    // Key presses go to the table itself, while mouse and resize events go to the viewports, so
    // eventFilter has to watch all three objects.
    MainGrid_->installEventFilter(this);
    MainGrid_->viewport()->installEventFilter(this);
    header->viewport()->installEventFilter(this);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(MainGrid_);
    setCentralWidget(central);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // A screen reader reads each panel's text as its name (a label without a name of its own
    // speaks its text); what the panel holds is its description. Both cut their text with
    // "…" where it has no room, so a narrow window never lays one over the other.
    statusPanel0_ = new ElidedLabel(QString());
    statusPanel0_->setObjectName(QStringLiteral("StatusPanel0"));
    statusPanel0_->setFixedWidth(400);
    statusPanel0_->setAccessibleDescription(QStringLiteral("Data file"));
    statusPanel1_ = new ElidedLabel(QString());
    statusPanel1_->setObjectName(QStringLiteral("StatusPanel1"));
    statusPanel1_->setAccessibleDescription(QStringLiteral("Column description"));
    bar->addWidget(statusPanel0_);
    bar->addWidget(statusPanel1_, 1);

    // The actions must come first, as menus and toolbar take the pointers set there. CreateToolBar
    // reads a null action as a separator, so a button built too early would silently turn into
    // one.
    CreateActions();
    CreateMenus();
    CreateToolBar();

    // New without the save prompt: there is nothing to save yet. Dates need no set-up here,
    // since the core's date texts are DD/MM/YYYY whatever the locale.
    NewProject();
    SetupGridHeadings();
    resize(960, 700);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    // On a small or scaled screen the designed size would put the menu bar out of reach.
    fitToScreen(*this);
}

void TfrmMain::CreateActions() {
    // One row per command. The first field is the address of the member that receives the new
    // action, hint and shortcut may be null, and a negative image means no icon, while 0 is a
    // valid image number.
    struct ActionDef {
        QAction** action;
        const char* name;
        const char* category;
        const char* caption;
        const char* hint;
        int image;
        const char* shortcut;
    };
    const ActionDef defs[] = {
        {&actNew, "actNew", "File", "New", nullptr, 1, "Ctrl+N"},
        {&actOpen, "actOpen", "File", "Open", nullptr, 3, "Ctrl+O"},
        {&actSave, "actSave", "File", "Save", nullptr, 5, "Ctrl+S"},
        {&actExit, "actExit", "File", "Exit", nullptr, 2, "Ctrl+X"},
        {&actZoneConstants, "actZoneConstants", "Edit", "Zone constants", "Zonal constants", 0,
         nullptr},
        {&actZoneVariables, "actZoneVariables", "Edit", "Zone variables", "Zonal variables", 0,
         nullptr},
        {&actNewLine, "actNewLine", "Edit", "Add Zone", nullptr, 0, nullptr},
        {&actNormalNightUse, "actNormalNightUse", "Edit", "Normal night use",
         "Zonal normal night flow", 0, nullptr},
        {&actBackgroundLosses, "actBackgroundLosses", "Edit", "Background losses",
         "Zonal background losses", 0, nullptr},
        {&actReports, "actReports", "Tools", "Reports", "Preview report", 8, nullptr},
        {&actGraphs, "actGraphs", "Tools", "Graphs", "Graph data", 8, nullptr},
        {&actSensitivity, "actSensitivity", "Tools", "Sensitivity analysis", nullptr, 8, nullptr},
        {&actHelpContents, "actHelpContents", "Help", "Help contents", "View Help File", -1,
         nullptr},
        {&actHelpAbout, "actHelpAbout", "Help", "Help about", nullptr, -1, nullptr},
    };
    for (const ActionDef& def : defs) {
        auto* action = new QAction(QString::fromUtf8(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.name));
        action->setProperty("category", QString::fromLatin1(def.category));
        action->setProperty("imageIndex", def.image);
        if (def.image >= 0)
            action->setIcon(dtmMain.Image(def.image));
        if (def.hint) {
            action->setStatusTip(QString::fromUtf8(def.hint));
            action->setToolTip(QString::fromUtf8(def.hint));
        }
        if (def.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
        // The lambda keeps the action itself, and actItemExecute later compares it with the
        // members to find the command. A new action therefore needs a row here and a branch there.
        connect(action, &QAction::triggered, this,
                [this, action] { runQueued([this, action] { actItemExecute(action); }); });
        addAction(action); // shortcuts work wherever the focus is in the window
        *def.action = action;
    }
    // The help contents entry is hidden; F1 still opens the guide.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    // The shortcut runs the same command as the action but does not go through the action, so it
    // works whatever the menu shows.
    connect(help, &QShortcut::activated, this,
            [this] { runQueued([this] { actItemExecute(actHelpContents); }); });
}

void TfrmMain::CreateMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addActions({actNew, actOpen, actSave});
    file->addSeparator();
    file->addAction(actExit);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    edit->addActions({actZoneConstants, actZoneVariables});
    edit->addSeparator();
    edit->addActions({actNormalNightUse, actBackgroundLosses});
    edit->addSeparator();
    edit->addAction(actNewLine);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    tools->addActions({actReports, actGraphs, actSensitivity});

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->addAction(actHelpContents);
    help->addSeparator();
    help->addAction(actHelpAbout);
    // The entry stays in the menu but is not shown. Hiding the action itself would also
    // stop it from being triggered, so the menu hides its own copy.
    auto* hidden = new QAction(actHelpContents->text(), help);
    hidden->setObjectName(QStringLiteral("mnuHelpContents"));
    hidden->setVisible(false);
    // The hidden copy is inserted before the real entry, which must still be in the menu to mark
    // the position, and only then is the real one taken out. Removing it from the menu does not
    // delete it: the window still owns it.
    help->insertAction(actHelpContents, hidden);
    help->removeAction(actHelpContents);
    connect(hidden, &QAction::triggered, actHelpContents, &QAction::trigger);
}

void TfrmMain::CreateToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Commands"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Captions under the icons, so that every item fits the window's starting width.
    bar->setIconSize(QSize(20, 20));
    // A separate table from the actions because the toolbar has its own captions with their own
    // access letters. A row with a null action becomes a separator, and its other fields are not
    // read.
    struct Item {
        QAction* action;
        const char* caption; // nullptr: a separator
        const char* name;
    };
    const Item items[] = {
        {actOpen, "  &Open", "tbOpen"},
        {nullptr, nullptr, nullptr},
        {actZoneConstants, "&Zone constants", "tbZoneConstants"},
        {actZoneVariables, "Zo&ne variables", "tbZoneVariables"},
        {actNewLine, "&Add Zone", "tbNewLine"},
        {nullptr, nullptr, nullptr},
        {actNormalNightUse, "No&rmal night use", "tbNormalNightUse"},
        {actBackgroundLosses, "&Background losses", "tbBackgroundLosses"},
        {nullptr, nullptr, nullptr},
        {actReports, "Re&ports", "tbReports"},
        {actGraphs, "&Graphs", "tbGraphs"},
        {actSensitivity, "&Sensitivity analysis", "tbSensitivity"},
    };
    for (const Item& item : items) {
        if (!item.action) {
            bar->addSeparator();
            continue;
        }
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(item.name));
        // setDefaultAction copies the action's text, icon and tooltip into the button, so the
        // toolbar caption has to be set after it or it would be overwritten.
        button->setDefaultAction(item.action);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        const QString caption = QString::fromUtf8(item.caption);
        button->setText(caption); // the toolbar's own caption with its access letter
        // Spacing and access marks are for the eye only: "  &Open" is read out as "Open" and
        // "No&rmal night use" as "Normal night use".
        button->setAccessibleName(caption.trimmed().remove(QLatin1Char('&')));
        button->setAccessibleDescription(item.action->statusTip()); // the hint, where it has one
        bar->addWidget(button);
    }
}

// Each window is built once and shown again whenever it is needed, so whatever it keeps in its
// members lasts from one showing to the next. The unique_ptr members own the windows although they
// also have this window as parent: they are destroyed before the QWidget base, and a deleted child
// takes itself off its parent's list.
void TfrmMain::CreateWindows() {
    frmZoneVariables = std::make_unique<TfrmZoneVariables>(project_, prompts_, this);
    frmZoneConstants = std::make_unique<TfrmZoneConstants>(project_, prompts_, this);
    frmBackgroundLosses = std::make_unique<TfrmBackgroundLosses>(project_, prompts_, this);
    frmNormalNightUse = std::make_unique<TfrmNormalNightUse>(project_, prompts_, this);
    dlgMeteredEditor = std::make_unique<TdlgMeteredEditor>(project_, prompts_, this);
    dlgUnMeteredEditor = std::make_unique<TdlgUnMeteredEditor>(project_, prompts_, this);
    // Both editors must exist by now. The night use window gets plain pointers to them, while
    // ownership stays here.
    frmNormalNightUse->setEditors(dlgMeteredEditor.get(), dlgUnMeteredEditor.get());
    frmGraph = std::make_unique<TfrmGraph>(project_, prompts_, this);
    frmGraph->setWindowFlag(Qt::Window, true); // its own window, not a part of this one
    frmReport = std::make_unique<TfrmReport>(project_, prompts_, this);
    frmStats = std::make_unique<TfrmStats>(project_, prompts_, random_, this);

    const std::pair<QWidget*, const char*> names[] = {
        {frmZoneVariables.get(), "frmZoneVariables"},
        {frmZoneConstants.get(), "frmZoneConstants"},
        {frmBackgroundLosses.get(), "frmBackgroundLosses"},
        {frmNormalNightUse.get(), "frmNormalNightUse"},
        {dlgMeteredEditor.get(), "dlgMeteredEditor"},
        {dlgUnMeteredEditor.get(), "dlgUnMeteredEditor"},
        {frmGraph.get(), "frmGraph"},
        {frmReport.get(), "frmReport"},
        {frmStats.get(), "frmStats"},
    };
    // A window that has already named itself keeps its name; the table only fills in the missing
    // ones.
    for (const auto& [window, name] : names) {
        if (window->objectName().isEmpty())
            window->setObjectName(QString::fromLatin1(name));
    }
}

// Gives a first estimate from the table's width before layout. FormResize replaces it as soon as
// the viewport gets its real size.
void TfrmMain::SetupGridHeadings() {
    // The headings themselves are the model's two-line header.
    const int width = MainGrid_->width() / ZoneTableColumns;
    MainGrid_->horizontalHeader()->setDefaultSectionSize(width);
    gridHeader_->FitFontTo(width);
}

// Shares the viewport equally among the columns after setting aside one pixel per column and three
// more. With 10 columns, say, and 953 pixels, that is (953 - 13) / 10 = 94 for each; the remainder
// of the division stays empty at the right. A viewport too narrow for one pixel per column leaves
// the widths alone. Widths the user has dragged last only until the next resize.
void TfrmMain::FormResize() {
    const int width = (MainGrid_->viewport()->width() - (ZoneTableColumns + 3)) / ZoneTableColumns;
    if (width <= 0)
        return;
    QHeaderView* header = MainGrid_->horizontalHeader();
    header->setDefaultSectionSize(width);
    for (int column = 0; column < ZoneTableColumns; ++column)
        header->resizeSection(column, width);
    gridHeader_->FitFontTo(width);
}

// Start-up work is done on the first show only. shown_ is set before FormShow runs, so another
// show event arriving while a message or a file load is in progress can't start it twice.
void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        fitToScreen(*this); // again, now that the window's frame is known

        Guard([this] { FormShow(); });
    }
}

// Finds the settings file from the program's path, or from executablePath_ when that is set, and
// then chooses the project to load. settings_ must be ready before LoadProject, which writes to
// it. A startup file takes precedence and goes to LoadProject unchecked, while a remembered file
// that no longer exists is passed over without a message.
void TfrmMain::FormShow() {
    const QString executable =
        executablePath_.isEmpty() ? QCoreApplication::applicationFilePath() : executablePath_;
    iniFileName_ = QString::fromStdString(SettingsFilePath(executable.toStdString()));
    settings_ = Settings(iniFileName_, Settings::FallbackFor(iniFileName_, configFolder_));
    RefreshDisplay();
    if (!startupFile_.isEmpty()) {
        LoadProject(startupFile_);
        return;
    }
    const QString last = settings_.ReadLastFile();
    if (!last.isEmpty() && QFileInfo(last).isFile())
        LoadProject(last);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Only a normal return from FormClose can set this to true, so a save that fails during
    // closing keeps the window and its data open. In the list of windows below, helpWindow_ is
    // null until help has first been opened, hence the test.
    bool mayClose = false;
    Guard([&] { mayClose = FormClose(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // The windows that stay open on their own go with the main window, which ends the program.
    for (QWidget* window :
         {static_cast<QWidget*>(frmGraph.get()), static_cast<QWidget*>(dlgMeteredEditor.get()),
          static_cast<QWidget*>(dlgUnMeteredEditor.get()),
          static_cast<QWidget*>(helpWindow_.get())})
        if (window)
            window->close();
    event->accept();
}

bool TfrmMain::FormClose() {
    return OfferToSave(true);
}

// Returns true when the caller may go on and replace or drop the project. Cancel stops it, while
// No lets it go on without saving. After Yes, leaving the file dialog without a name depends on
// the argument: New and closing pass true and stop, Open passes false and goes on as if the answer
// had been No.
bool TfrmMain::OfferToSave(bool saveDialogCancelStops) {
    if (project_.DataSaved)
        return true;
    switch (prompts_.askSaveChanges(this)) {
    case Prompts::Answer::Yes: {
        const QString name = prompts_.saveFileName(this, saveSuggestion());
        if (name.isEmpty())
            return !saveDialogCancelStops;
        // The write comes before the two assignments: if it throws, the window still remembers the
        // previous file and folder, and the caller does not go on.
        WriteProjectFile(project_, LocalPath(name));
        projectFile_ = name;
        projectFolder_ = QFileInfo(name).absolutePath();
        return true;
    }
    case Prompts::Answer::No:
        return true;
    case Prompts::Answer::Cancel:
        break;
    }
    return false;
}

// Receives the events of the table and both viewports. Returning true swallows an event; whatever
// breaks out of the switch goes on to its normal handling, so the mouse move and resize cases only
// observe.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    QHeaderView* header = MainGrid_->horizontalHeader();
    const bool onHeader = watched == header->viewport();
    const bool onCells = watched == MainGrid_->viewport();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton || !(onHeader || onCells))
            break;
        const QPoint pos = mouse->position().toPoint();
        // Both stay -1 when the click hits neither a cell nor a heading, and MainGridMouseDown
        // takes that as a request for a new zone.
        int row = -1;
        int column = -1;
        if (onHeader) {
            column = header->logicalIndexAt(pos.x());
            // Row 0 lies among the heading rows, so a click on a heading also ends in AddZone.
            // Rows of cells are counted from HeadingRows upwards, as the project counts them.
            row = column >= 0 ? 0 : -1;
        } else if (const QModelIndex index = MainGrid_->indexAt(pos); index.isValid()) {
            row = index.row() + HeadingRows;
            column = index.column();
        }
        // A double click arrives as a press followed by a double-click event. Only the press
        // starts a command; the second event is swallowed, so one double click does not add two
        // zones.
        if (event->type() == QEvent::MouseButtonPress)
            runQueued([this, row, column] { MainGridMouseDown(Qt::RightButton, row, column); });
        return true; // the right button neither selects nor drags here
    }
    case QEvent::MouseMove: {
        if (!(onHeader || onCells))
            break;
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        // Away from every column both lookups give -1, which clears the description.
        MainGridMouseMove(onHeader ? header->logicalIndexAt(pos.x())
                                   : MainGrid_->indexAt(pos).column());
        break;
    }
    case QEvent::KeyPress: {
        if (watched != MainGrid_)
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            Guard([this] { DeleteZone(); });
            return true;
        }
        // The keyboard's ways to the right button: Enter, the menu key and Shift+F10.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // The keypad flag has been masked out above because the Enter key of the numeric keypad
        // carries it and would otherwise fail the test for no modifiers.
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           modifiers == Qt::NoModifier;
        const bool menu = key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier;
        const bool shiftF10 = key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
        if (enter || menu || shiftF10) {
            runQueued([this] { editFocusedCell(); });
            return true;
        }
        break;
    }
    case QEvent::Resize:
        // The viewport is watched, not the window, so a vertical scroll bar that appears and takes
        // room from the cells also refits the columns.
        if (onCells)
            FormResize();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The range test guards the array of descriptions, because the column can be -1 when the pointer
// is beside the columns.
void TfrmMain::MainGridMouseMove(int column) {
    statusPanel1_->setText(
        column >= 0 && column < ZoneTableColumns
            ? QString::fromUtf8(ZoneTableDescriptions[static_cast<std::size_t>(column)])
            : QString());
}

// Takes a table row that counts the heading rows, so the model row is tableRow - HeadingRows: with
// two heading rows, table row 5 is model row 3. Anything outside the zones adds a zone; on a zone,
// the column chooses the dialog.
void TfrmMain::MainGridMouseDown(Qt::MouseButton button, int tableRow, int column) {
    if (button != Qt::RightButton)
        return;
    if (tableRow < HeadingRows || column < 0 || tableRow >= model_->TableRowCount()) {
        AddZone();
        return;
    }
    const QModelIndex index = model_->index(tableRow - HeadingRows, column);
    // The clicked row has to become the current one first, because LocateCurrentZone below reads
    // the table's current cell and not the arguments of this method.
    MainGrid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    LocateCurrentZone();
    // These numbers are positions in the model's columns and must be changed along with them.
    // Columns other than these two open the zone variables.
    if (column == 4)
        prompts_.execModal(*frmBackgroundLosses);
    else if (column == 5)
        prompts_.execModal(*frmNormalNightUse);
    else
        prompts_.execModal(*frmZoneVariables);
    RefreshDisplay();
}

void TfrmMain::editFocusedCell() {
    const QModelIndex current = MainGrid_->currentIndex();
    if (current.isValid())
        MainGridMouseDown(Qt::RightButton, current.row() + HeadingRows, current.column());
    else
        MainGridMouseDown(Qt::RightButton, -1, -1); // no row: as a click below the rows
}

// Gives a table row, headings included. Without a current cell it names the first zone's row, so
// the result does not tell whether a zone exists; callers check that for themselves.
int TfrmMain::SelectedRow() const {
    const QModelIndex current = MainGrid_->currentIndex();
    if (current.isValid())
        return current.row() + HeadingRows;
    return HeadingRows;
}

QString TfrmMain::StatusPanelText(int panel) const {
    return panel == 0 ? statusPanel0_->text() : statusPanel1_->text();
}

void TfrmMain::SelectFirstRow() {
    if (model_->rowCount() > 0)
        MainGrid_->selectionModel()->setCurrentIndex(
            model_->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// One Guard covers every command, so the methods called here may simply throw. A sender that
// matches no action does nothing.
void TfrmMain::actItemExecute(QAction* sender) {
    Guard([&] {
        if (sender == actNew)
            NewCommand();
        else if (sender == actOpen)
            OpenProject();
        else if (sender == actSave)
            SaveProject();
        else if (sender == actExit)
            close();
        else if (sender == actZoneConstants)
            EditZoneConstants();
        else if (sender == actZoneVariables)
            EditZoneVariables();
        else if (sender == actNewLine)
            AddZone();
        else if (sender == actNormalNightUse)
            EditNormalNightUse();
        else if (sender == actBackgroundLosses)
            EditBackgroundLosses();
        else if (sender == actReports)
            ShowReport();
        else if (sender == actGraphs)
            ShowGraphs();
        else if (sender == actSensitivity)
            ShowSensitivity();
        else if (sender == actHelpContents)
            HelpContents();
        else if (sender == actHelpAbout)
            ShowAbout();
    });
}

// Replaces the project without asking; NewCommand does the asking. Resetting the model drops the
// table's current cell, so the first row is selected after the reset and not before.
void TfrmMain::NewProject() {
    project_.NewProject();
    projectFile_.clear(); // Save then starts in the old project's folder, with no name

    model_->ResetRows();
    SelectFirstRow();
    RefreshDisplay();
}

void TfrmMain::NewCommand() {
    // New offers to save unsaved work, as closing does.
    if (OfferToSave(true))
        NewProject();
}

// The zone is added to the project before its row is appended to the model, which keeps the two in
// step. The current row stays where it is; only a table without one gets its first row selected.
void TfrmMain::AddZone() {
    project_.AddZone();
    model_->AppendRow();
    if (!MainGrid_->currentIndex().isValid())
        SelectFirstRow();
    RefreshDisplay();
}

// The last remaining zone can't be deleted, so the table does not become empty this way.
void TfrmMain::DeleteZone() {
    if (project_.Zones.size() <= 1)
        return;
    const int row = SelectedRow();
    // The project takes the table row with headings, the model a row counted from 0: with two
    // heading rows, table row 4 is model row 2. The index is worked out before the removal, since
    // removing a row can move the current cell. If the project refuses, the model is left alone.
    const int index = row > HeadingRows ? row - HeadingRows : 0;
    if (!project_.DeleteZone(row))
        return;
    model_->RemoveRow(index);
    RefreshDisplay();
}

void TfrmMain::LocateCurrentZone() {
    project_.LocateCurrentZone(SelectedRow());
}

void TfrmMain::OpenProject() {
    if (!OfferToSave(false))
        return;
    const QString name = prompts_.openFileName(this, openFolder());
    if (!name.isEmpty())
        LoadProject(name);
}

// Always asks for a name, suggesting the current file. The remembered file changes only once the
// write has succeeded.
void TfrmMain::SaveProject() {
    const QString name = prompts_.saveFileName(this, saveSuggestion());
    if (name.isEmpty())
        return;
    WriteProjectFile(project_, LocalPath(name));
    projectFile_ = name;
    projectFolder_ = QFileInfo(name).absolutePath();
}

// A project that has a file suggests its full path; one without suggests only a folder, which may
// be empty.
QString TfrmMain::saveSuggestion() const {
    return projectFile_.isEmpty() ? openFolder() : projectFile_;
}

// The folder used last in this session comes first, then that of the remembered file if it still
// exists: "/data/north/a" gives "/data/north". An empty result leaves the starting folder open.
QString TfrmMain::openFolder() const {
    if (!projectFolder_.isEmpty())
        return projectFolder_;
    const QString last = settings_.ReadLastFile();
    if (last.isEmpty())
        return {};
    const QFileInfo folder(QFileInfo(last).absolutePath());
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}

void TfrmMain::LoadProject(const QString& path) {
    // The settings first: when they can't be written nothing has been released yet.
    settings_.WriteLastFile(path);
    statusPanel0_->setText(QStringLiteral("Data file: ") + QFileInfo(path).fileName());
    projectFile_ = path;
    projectFolder_ = QFileInfo(path).absolutePath();

    // The current zone and its current entries belong to the old list, so they are cleared
    // together with it before reading starts.
    project_.Zones.clear();
    project_.CurrentZone.reset();
    project_.CurrentUnmetered.reset();
    project_.CurrentMetered.reset();
    // A read error is held back instead of leaving at once, because zones read before it are
    // already in the project and the model must be reset to match them.
    std::exception_ptr readError;
    try {
        ReadProjectFile(project_, LocalPath(path));
    } catch (...) {
        readError = std::current_exception();
    }
    // Whatever was read is the project now, and the table shows exactly its zones.
    if (HaveZone())
        project_.CurrentZone = 0;
    model_->ResetRows();
    SelectFirstRow();
    if (!readError) {
        RefreshDisplay();
        return;
    }
    // Zones from a broken file may fail to calculate as well. A Guard of its own keeps that
    // failure from taking the place of the read error, which is passed on afterwards.
    Guard([this] { RefreshDisplay(); });
    std::rethrow_exception(readError);
}

// Has to run after every change to the project, as the title and the calculated cells don't follow
// it by themselves. A failing calculation is not absorbed here: once the row is in view, the same
// exception goes on to the caller.
void TfrmMain::RefreshDisplay() {
    setWindowTitle(QString::fromStdString(MainCaption(project_.Constants)));
    try {
        model_->Refresh();
    } catch (...) {
        // The marked row is the one to fix: bring it into view.
        if (model_->failedRow() >= 0)
            MainGrid_->scrollTo(model_->index(model_->failedRow(), 0));
        throw;
    }
}

// The constants belong to the whole project, so neither a zone nor a selected row is needed. All
// rows are recalculated afterwards, however the dialog was closed.
void TfrmMain::EditZoneConstants() {
    prompts_.execModal(*frmZoneConstants);
    RefreshDisplay();
}

// The shared path for windows that work on one zone. The zone must be located before the window
// opens, since the window reads the project's current zone and knows nothing of the table. Without
// zones the command does nothing.
void TfrmMain::ShowForCurrentZone(QDialog& window) {
    if (!HaveZone())
        return;
    LocateCurrentZone();
    prompts_.execModal(window);
    RefreshDisplay();
}

void TfrmMain::EditZoneVariables() {
    ShowForCurrentZone(*frmZoneVariables);
}

void TfrmMain::EditBackgroundLosses() {
    ShowForCurrentZone(*frmBackgroundLosses);
}

void TfrmMain::EditNormalNightUse() {
    ShowForCurrentZone(*frmNormalNightUse);
}

void TfrmMain::ShowSensitivity() {
    ShowForCurrentZone(*frmStats);
}

void TfrmMain::ShowReport() {
    if (!HaveZone())
        return;
    int top = SelectedRow();
    int bottom = top;
    const QItemSelection selection = MainGrid_->selectionModel()->selection();
    if (!selection.isEmpty()) {
        // The extremes start the wrong way round, so the first range replaces both. With two
        // heading rows and model rows 3 to 5 selected, top becomes 5 and bottom 7, and the report
        // gets Start 3 and Finish 5, both included. Without a selection the current row alone is
        // reported.
        top = model_->TableRowCount();
        bottom = -1;
        for (const QItemSelectionRange& range : selection) {
            top = std::min(top, range.top() + HeadingRows);
            bottom = std::max(bottom, range.bottom() + HeadingRows);
        }
    }
    frmReport->Start = top - HeadingRows;
    frmReport->Finish = bottom - HeadingRows;
    prompts_.execModal(*frmReport);
    RefreshDisplay();
}

// The graph window is not modal, so the table stays usable beside it and the command can come
// again while it is open. It is then only brought forward.
void TfrmMain::ShowGraphs() {
    if (frmGraph->isVisible()) {
        // To the front means out of the taskbar too; the contents stay as they were.
        if (frmGraph->isMinimized())
            frmGraph->setWindowState(frmGraph->windowState() & ~Qt::WindowMinimized);
        frmGraph->raise();
        frmGraph->activateWindow();
        return;
    }
    frmGraph->show();
}

void TfrmMain::HelpContents() {
    // The guide is looked up on each call, before any window is made, so a missing guide gives an
    // error and not an empty window. The help window is created on first use and kept.
    const QString guide = UserGuidePath();
    if (guide.isEmpty())
        throw Error("The user guide " + UserGuideFile.toStdString() + " was not found");
    // The program's own window: help must not depend on the desktop having a browser.
    if (!helpWindow_)
        helpWindow_ = std::make_unique<HelpWindow>(this);
    helpWindow_->showGuide(guide);
}

void TfrmMain::ShowAbout() {
    // A new window each time, closed by a click only: OKToClose stays false.
    TfrmSplash about(this, splashTicks_);
    prompts_.execModal(about);
}

} // namespace nivlaro
