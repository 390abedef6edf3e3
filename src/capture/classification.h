// The classification of a provision (the five check-button frames of the "Level 3" tab) as a model: which
// buttons are checked, the rules between class, modality, content type and type, writing every frame into
// the metadata element after each change and loading the buttons from it. The model owns only the checked
// states; the metadata element belongs to the caller, which hands it over (creating it when absent) through
// the provider given at construction. Nothing fails: a missing child is created, a bad stored value reads 0.
#pragma once

#include "model/vocabularies.h"
#include "xml/element.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

namespace vorlex::capture {

// The frames in registration order; their element names are the labels in lower case.
enum class ClassificationFrame
{
    Class,
    Modality,
    ContentType,
    Type,
    Function,
};
inline constexpr int classificationFrameCount = 5;

struct ClassificationFrameInfo
{
    ClassificationFrame frame;
    QString label;                                    // "Class", "Modality", "ContentType", "Type", "Function"
    QString elementName;                              // "class", "modality", "contenttype", "type", "function"
    const QList<model::ClassificationEntry> *entries; // the check buttons: caption, key, position
    int maxPerLine;                                   // button i sits in line i / maxPerLine, column i % maxPerLine
    bool onlyOneAllowed;                              // Class and Modality
};
// The five frames in registration order (Class, Modality, ContentType, Type, Function).
const std::array<ClassificationFrameInfo, classificationFrameCount> &classificationFrames();
const ClassificationFrameInfo &classificationFrameInfo(ClassificationFrame frame);

class ClassificationPanel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassificationPanel)

public:
    // Gives the metadata element to write into, creating it (and making it the window's) when the provision
    // has none yet. Called on every write; must not return a null element.
    using MetadataForWriting = std::function<xml::Element()>;

    explicit ClassificationPanel(MetadataForWriting metadataForWriting, QObject *parent = nullptr);

    bool isChecked(ClassificationFrame frame, int position) const;
    QList<bool> checkStates(ClassificationFrame frame) const;

    // A change of one button, by the user's click or by the program: the frame's handling runs (only one
    // checked in Class and Modality, the frame's rule, which passes through the other frame's own handling),
    // then every frame is written into the metadata element. Like a check button's variable, setting a
    // button to the value it already has runs the handling too. An out-of-range position does nothing.
    void setChecked(ClassificationFrame frame, int position, bool checked);

    // The modality from the modal verb of a provision tree: when ./actionPerformances/modalverb has text that,
    // without swap tags, is a modal verb of the language's table, that modality is switched on and the others
    // off, each through the handling above (so the class follows). Returns false, changing nothing, otherwise.
    bool setModalityFromModalVerb(xml::Element provision, model::Language language);

    // Sets the buttons of every frame from the metadata element without writing back and without rules: the
    // attributes of the frame's child are applied by position; a value that is not a whole number counts as 0,
    // a whole number checks the button when it is 1; attributes beyond the buttons are ignored. A frame whose
    // child is missing (or a null metadata element) keeps its buttons.
    void load(xml::Element metadata);
    void loadFrame(ClassificationFrame frame, xml::Element metadata);
    // Unchecks every button without writing (the capture is cleared).
    void clear();
    void clearFrame(ClassificationFrame frame);

    // Writes every frame into metadata: a missing child is created with every key "0" and appended, then each
    // key is set to "1" or "0" from its button.
    void writeTo(xml::Element metadata) const;

signals:
    // A button's state changed. Bind it to QAbstractButton::setChecked and bind QAbstractButton::clicked (user
    // clicks only) to setChecked() above; binding toggled instead would run the handling again mid-cascade.
    void checkStateChanged(vorlex::capture::ClassificationFrame frame, int position, bool checked);

private:
    void writeButton(ClassificationFrame frame, int position, bool checked);
    void updateXML(ClassificationFrame frame, int position);
    void applyRule(ClassificationFrame frame, int position);
    void syncCheckboxAndXML();
    void setQuietly(ClassificationFrame frame, int position, bool checked);

    MetadataForWriting m_metadataForWriting;
    std::array<QList<bool>, classificationFrameCount> m_checked;
    std::array<bool, classificationFrameCount> m_suspended{};
};

} // namespace vorlex::capture
