// The one seam through which the window asks the user: file dialogs and message boxes. The main window owns
// a Dialogs object and every question and message of the program goes through it, so tests answer them
// with a scripted implementation. Cancelled file dialogs give nullopt; nothing here fails otherwise.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace vorlex::ui {

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // A file to open in folder (empty: the dialog's choice), or nullopt when cancelled. Paths use "/".
    virtual std::optional<QString> openFileName(QWidget *parent, const QString &folder, const QString &title,
                                                const QStringList &filters) = 0;
    // A file to write, proposed as folder/proposedName; the dialog asks before replacing an existing file.
    virtual std::optional<QString> saveFileName(QWidget *parent, const QString &folder, const QString &proposedName,
                                                const QString &title, const QStringList &filters) = 0;
    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void warning(QWidget *parent, const QString &title, const QString &text) = 0;
    // A question with the warning icon and the buttons Yes and No; true for Yes.
    virtual bool askYesNo(QWidget *parent, const QString &title, const QString &text) = 0;
    // A question with the warning icon and the buttons OK and Cancel; true for OK.
    virtual bool askOkCancel(QWidget *parent, const QString &title, const QString &text) = 0;
};

// The filters of the collection and source-document dialogs: "XML files (*.xml)" and all files ("*" off
// Windows, "*.*" on Windows).
QStringList xmlFileFilters();
// The filter for all files on this platform, with its caption.
QString allFilesFilter();

// The desktop's dialogs.
class QtDialogs final : public Dialogs
{
public:
    QtDialogs() = default;
    Q_DISABLE_COPY_MOVE(QtDialogs)

    std::optional<QString> openFileName(QWidget *parent, const QString &folder, const QString &title,
                                        const QStringList &filters) override;
    std::optional<QString> saveFileName(QWidget *parent, const QString &folder, const QString &proposedName,
                                        const QString &title, const QStringList &filters) override;
    void information(QWidget *parent, const QString &title, const QString &text) override;
    void warning(QWidget *parent, const QString &title, const QString &text) override;
    bool askYesNo(QWidget *parent, const QString &title, const QString &text) override;
    bool askOkCancel(QWidget *parent, const QString &title, const QString &text) override;
};

} // namespace vorlex::ui
