#pragma once

// Stands in for the help viewer while it lives: the topic a window asks for
// with F1 is caught, with the window that asked and the help file, instead
// of shown.

#include "core/HelpSupport.h"
#include "core/ProgramPaths.h"
#include "core/RoboHelp_CSH.h"

#include <QString>
#include <QWidget>
#include <memory>

namespace kbtest {

struct HelpCatcher {
    explicit HelpCatcher(const QString& helpFile = QStringLiteral("Keelbook.chm"))
    {
        kb::HelpViewers viewers = kb::platformHelpViewers();
        viewers.htmlHelp = [this](QWidget* parent, const QString& file, long, long data) {
            owner = parent;
            this->file = file;
            context = data;
            return 1L;
        };
        kb::gHelp = std::make_unique<kb::RoboHelp_CSH>(viewers);
        kb::gHelpFile = helpFile;
    }
    ~HelpCatcher()
    {
        kb::gHelp.reset();
        kb::gHelpFile.clear();
    }
    HelpCatcher(const HelpCatcher&) = delete;
    HelpCatcher& operator=(const HelpCatcher&) = delete;

    QWidget* owner = nullptr;
    QString file;
    long context = 0;
};

} // namespace kbtest
