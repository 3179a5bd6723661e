#include "outputs/fmStats.h"

namespace nivlaro {

TfrmStats::TfrmStats(Project& project, Prompts& prompts, RandomGenerator&, QWidget* parent)
    : QDialog(parent), project_(project), prompts_(prompts) {
}

} // namespace nivlaro
