#pragma once

#include "model/Project.h"
#include "ui/Prompts.h"
#include "ui/dgEntryEditor.h"

class QLineEdit;

namespace nivlaro {

// Edits one metered non-domestic entry (CurrentMetered) beside the normal night use dialog.
class TdlgMeteredEditor : public EntryEditor {
    Q_OBJECT
public:
    TdlgMeteredEditor(Project& project, Prompts& prompts, QWidget* parent = nullptr);

protected:
    void fill(std::size_t zone, std::size_t entry) override;
    bool write(std::size_t zone, std::size_t entry) override;

private:
    QLineEdit* Description;
    QLineEdit* Use;
};

} // namespace nivlaro
