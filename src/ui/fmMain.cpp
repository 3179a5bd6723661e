#include "ui/fmMain.h"

namespace nivlaro {

TfrmMain::TfrmMain(Project& project, Prompts& prompts, RandomGenerator&, QWidget* parent)
    : QMainWindow(parent), project_(project), prompts_(prompts) {
    resize(960, 700);
}

} // namespace nivlaro
