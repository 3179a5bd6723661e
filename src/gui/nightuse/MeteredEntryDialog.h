#pragma once

#include "gui/common/Prompts.h"
#include "gui/nightuse/EntryDialog.h"
#include "model/Project.h"

class QLineEdit;

namespace nivlaro {

// Edits one metered non-domestic entry (currentMetered) beside the normal night use dialog.
class MeteredEntryDialog : public EntryDialog {
    Q_OBJECT
public:
    MeteredEntryDialog(Project& project, Prompts& prompts, QWidget* parent = nullptr);

protected:
    void fill(std::size_t zone, std::size_t entry) override;
    bool write(std::size_t zone, std::size_t entry) override;

private:
    QLineEdit* description_;
    QLineEdit* use_;
};

} // namespace nivlaro
