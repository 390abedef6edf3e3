// The main window's metadata panels: the navigation group (provision number, count, file path), the
// reference fields, the five classification frames and the two read-only panels of the source record. The
// panels read the metadata element they are given and write classification changes through a callback that
// hands them the window's metadata element (creating it when the provision has none); they keep no
// element across a load. Nothing here fails: missing parts of the metadata show as empty.
#pragma once

#include "capture/classification.h"
#include "capture/metadata_panels.h"
#include "ui/tk_idioms.h"
#include "xml/element.h"

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;

namespace vorlex::ui {

// "<", a number entry with the count beside it, ">", and the path label below: the navigation of the
// provisions (and, with other names, of the source sentences). A typed number is handed on when the user
// presses Return or leaves the entry, so a number half typed loads nothing.
class NavigationGroup final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavigationGroup)

public:
    // itemName: "provision" or "sentence", for the buttons' accessible names.
    NavigationGroup(const QString &itemName, QWidget *parent);

    QAbstractButton *previousButton() const { return m_previous; }
    QAbstractButton *nextButton() const { return m_next; }
    QLineEdit *numberEntry() const { return m_number; }
    QLabel *countLabel() const { return m_count; }
    QLabel *pathLabel() const { return m_path; }

    void setNumber(const QString &number);
    void setCount(const QString &countText);
    void setPath(const QString &pathText);

signals:
    void previousPressed();
    void nextPressed();
    void numberEntered(const QString &number);

private:
    void commitNumber();

    QAbstractButton *m_previous;
    QLineEdit *m_number;
    QLabel *m_count;
    QAbstractButton *m_next;
    QLabel *m_path;
    QString m_shown; // the number as last set by the program
};

// "Metadata": the language drop-down and the four reference fields. The language is a variable whose every
// write, by the user or the program, reaches languageChanged.
class MetadataGroup final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MetadataGroup)

public:
    explicit MetadataGroup(QWidget *parent);

    tk::DropDown *languageDropDown() const { return m_languageDropDown; }
    QString language() const { return m_language.value(); }
    void setLanguage(const QString &language);
    // "Doc. descr.", "Sec.", "Par.", "El. no.".
    QStringList referenceFields() const;
    void setReferenceFields(const QStringList &fields);
    QLineEdit *referenceField(int i) const { return m_fields.value(i); }

signals:
    void languageChanged(const QString &language);

private:
    tk::TextVariable m_language;
    tk::DropDown *m_languageDropDown;
    QList<QLineEdit *> m_fields;
};

// One classification frame: a check button per entry of its list, placed as the frame's layout says.
class CheckButtonLabelFrame final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckButtonLabelFrame)

public:
    CheckButtonLabelFrame(const capture::ClassificationFrameInfo &info, QWidget *parent);

    capture::ClassificationFrame frame() const { return m_frame; }
    QCheckBox *button(int i) const { return m_buttons.value(i); }
    int buttonCount() const { return int(m_buttons.size()); }

private:
    capture::ClassificationFrame m_frame;
    QList<QCheckBox *> m_buttons;
};

// The five classification frames over the capture module's classification panel: a click goes to the
// panel, which applies the rules and writes every frame into the metadata element that metadataForWriting
// returns; the buttons show every state the panel changes.
class ClassificationFrames final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassificationFrames)

public:
    ClassificationFrames(QWidget *parent, capture::ClassificationPanel::MetadataForWriting metadataForWriting);

    CheckButtonLabelFrame *frame(capture::ClassificationFrame f) const { return m_frames.value(int(f)); }
    const capture::ClassificationPanel &state() const { return *m_panel; }
    // The panel itself, for the capture model, whose modal verb sets the modality through it.
    capture::ClassificationPanel &panel() { return *m_panel; }

    // A button set by the program through the same handling as a click (the modality from the modal verb).
    void setButton(capture::ClassificationFrame frame, int button, bool checked);
    // All buttons off without writing.
    void clearData();
    // One frame from the metadata element, without writing back and without rules.
    void loadData(capture::ClassificationFrame frame, xml::Element metadata);

signals:
    // After the panel wrote the frames into the metadata element.
    void written();

private:
    capture::ClassificationPanel *m_panel;
    QList<CheckButtonLabelFrame *> m_frames;
};

// A list box three lines high and 26 characters wide in a small font, with a vertical scroll bar.
class ShortListBoxWithScrollBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShortListBoxWithScrollBar)

public:
    ShortListBoxWithScrollBar(const QString &accessibleName, QWidget *parent);

    QListWidget *list() const { return m_list; }
    // Appends each text as one item; nothing for an absent or empty list.
    void addValues(const QStringList &values);
    void addValue(const QString &value);
    void clearList();
    QStringList values() const;

private:
    QListWidget *m_list;
};

// A labelled frame of captions and read-only fields filled from the metadata element.
class MetadataLabelFrame : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MetadataLabelFrame)

public:
    // The frame's label, captions and read-only fields as the layout gives them.
    MetadataLabelFrame(const capture::MetadataPanelLayout &layout, QWidget *parent);

    virtual void clearData();
    // Fields from the metadata element (null: nothing changes); a missing element leaves its field as it was.
    virtual void loadData(xml::Element metadata);
    QLineEdit *field(int i) const { return m_fields.value(i); }
    int fieldCount() const { return int(m_fields.size()); }

protected:
    QGridLayout *grid() const { return m_grid; }
    int usedLines() const { return m_usedLines; }

private:
    QGridLayout *m_grid;
    QList<capture::MetadataPanelRow> m_rows;
    QList<QLineEdit *> m_fields;
    int m_usedLines = 0;
};

// "Document metadata (NISOSTS)".
class DocumentMetadataLabelFrame final : public MetadataLabelFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentMetadataLabelFrame)

public:
    explicit DocumentMetadataLabelFrame(QWidget *parent);
};

// "Provision metadata (NISOSTS)", with the lists of references and source element paths.
class SentenceMetadataLabelFrame final : public MetadataLabelFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SentenceMetadataLabelFrame)

public:
    explicit SentenceMetadataLabelFrame(QWidget *parent);

    void clearData() override;
    void loadData(xml::Element metadata) override;
    ShortListBoxWithScrollBar *externalRefs() const { return m_external; }
    ShortListBoxWithScrollBar *internalRefs() const { return m_internal; }
    ShortListBoxWithScrollBar *elementPaths() const { return m_paths; }

private:
    ShortListBoxWithScrollBar *m_external;
    ShortListBoxWithScrollBar *m_internal;
    ShortListBoxWithScrollBar *m_paths;
};

} // namespace vorlex::ui
