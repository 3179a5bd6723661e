#include "outputs/fmReport.h"

namespace nivlaro {

TfrmReport::TfrmReport(Project& project, Prompts& prompts, QWidget* parent)
    : QDialog(parent), project_(project), prompts_(prompts) {
}

} // namespace nivlaro
