#pragma once
// Every event handler runs inside Guarded: an error's message goes to the error box
// and the program goes on; no exception crosses the event loop.

#include "gui/common/Prompts.h"

#include <QString>
#include <exception>
#include <utility>

namespace nivlaro {

template <class F> bool guarded(Prompts& prompts, QWidget* parent, F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception& e) {
        prompts.showError(parent, QString::fromStdString(e.what()));
    } catch (...) {
        prompts.showError(parent, QStringLiteral("Unexpected error"));
    }
    return false;
}

} // namespace nivlaro
