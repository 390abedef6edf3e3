/*
 * Implements the Dialogs seam with Qt's file dialogs and message boxes, and supplies the file
 * filters. Both file dialogs pass their result through one helper that turns a cancel into nullopt
 * and the path into "/" form.
 */
#include "ui/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace vorlex::ui {

QString allFilesFilter()
{
#ifdef Q_OS_WIN
    return QStringLiteral("all files (*.*)");
#else
    return QStringLiteral("all files (*)");
#endif
}

QStringList xmlFileFilters()
{
    return {QStringLiteral("XML files (*.xml)"), allFilesFilter()};
}

namespace {

std::optional<QString> chosen(const QString &path)
{
    // Qt's file dialogs return an empty string when cancelled, hence nullopt.
    if (path.isEmpty())
        return std::nullopt;
    return QDir::fromNativeSeparators(path);
}

} // namespace

std::optional<QString> QtDialogs::openFileName(QWidget *parent, const QString &folder, const QString &title,
                                               const QStringList &filters)
{
    // Qt expects several filters in one string, separated by ";;".
    return chosen(QFileDialog::getOpenFileName(parent, title, folder, filters.join(u";;")));
}

std::optional<QString> QtDialogs::saveFileName(QWidget *parent, const QString &folder, const QString &proposedName,
                                               const QString &title, const QStringList &filters)
{
    // With a proposed name the dialog starts on folder/name; e.g. "data" and "a.xml" give
    // "data/a.xml".
    const QString start = proposedName.isEmpty() ? folder : QDir(folder).filePath(proposedName);
    return chosen(QFileDialog::getSaveFileName(parent, title, start, filters.join(u";;")));
}

void QtDialogs::information(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text);
}

void QtDialogs::warning(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text);
}

bool QtDialogs::askYesNo(QWidget *parent, const QString &title, const QString &text)
{
    // Yes is the default button.
    return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

bool QtDialogs::askOkCancel(QWidget *parent, const QString &title, const QString &text)
{
    // Cancel is the default button, so pressing Enter does not confirm.
    return QMessageBox::warning(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

} // namespace vorlex::ui
