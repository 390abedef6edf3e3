// Dialogs for the window benchmarks: every question is answered "no" or "cancel", so a benchmark asks nothing.
#pragma once

#include "ui/dialogs.h"

namespace vorlex::bench {

class SilentDialogs final : public ui::Dialogs
{
public:
    std::optional<QString> openFileName(QWidget *, const QString &, const QString &, const QStringList &) override
    {
        return std::nullopt;
    }
    std::optional<QString> saveFileName(QWidget *, const QString &, const QString &, const QString &,
                                        const QStringList &) override
    {
        return std::nullopt;
    }
    void information(QWidget *, const QString &, const QString &) override {}
    void warning(QWidget *, const QString &, const QString &) override {}
    bool askYesNo(QWidget *, const QString &, const QString &) override { return false; }
    bool askOkCancel(QWidget *, const QString &, const QString &) override { return false; }
};

} // namespace vorlex::bench
