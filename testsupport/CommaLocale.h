#pragma once

// A comma-decimal locale for the C library's number reading: while a
// CommaLocale lives, LC_NUMERIC is German ("12,5"), as it is for a user
// whose environment names such a locale. The locale is compiled into a
// temporary folder with localedef, so the machine needs none installed;
// active() is false where that cannot be done (the test then skips).

#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <string>

namespace kbtest {

class CommaLocale {
public:
    CommaLocale()
    {
        const QString target = folder_.filePath(QStringLiteral("de_DE.UTF-8"));
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
            {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"), target});
        if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0)
            return;
        if (const char* old = std::getenv("LOCPATH"))
            savedPath_ = old;
        hadPath_ = std::getenv("LOCPATH") != nullptr;
        savedLocale_ = std::setlocale(LC_NUMERIC, nullptr);
        setenv("LOCPATH", folder_.path().toLocal8Bit().constData(), 1);
        active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, savedLocale_.c_str());
        if (hadPath_)
            setenv("LOCPATH", savedPath_.c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return active_; }

private:
    QTemporaryDir folder_;
    std::string savedLocale_ = "C";
    std::string savedPath_;
    bool hadPath_ = false;
    bool active_ = false;
};

} // namespace kbtest
