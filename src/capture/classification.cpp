/*
 * Keeps the check states of the five classification frames of a provision and applies the rules
 * that tie them together: single choice in Class and Modality, the Class/Modality cascade, and
 * exclusions inside ContentType and Type. A user or program write goes through setChecked or
 * setModalityFromModalVerb to writeButton, which runs the frame's handling and then copies every
 * state into the metadata from the writing source. Each frame has a suspension flag that is set
 * while its own rule runs, so a rule's writes back into a suspended frame only change state. load
 * and clear only change state: they emit change signals but run no rule and write no metadata.
 */
#include "capture/classification.h"

#include "collection/collection_file.h"
#include "model/swap_triples.h"
#include "xml/field_path.h"

namespace vorlex::capture {

namespace {

// Positions in the lists the rules name.
constexpr int kDeclarative = 0;
constexpr int kGoverning = 1;
constexpr int kCapability = 4; // requirement, recommendation, permission, possibility come first
constexpr int kFormula = 3;
constexpr int kTable = 4;
constexpr int kActivity = 4;
constexpr int kVerification = 5;
constexpr int kSystemTypes = 3; // integral, constraint, interface

int indexOf(ClassificationFrame frame)
{
    return static_cast<int>(frame);
}

} // namespace

// classificationFrameInfo indexes this array by the frame's enum value, so the rows must stay in
// the order of ClassificationFrame.
const std::array<ClassificationFrameInfo, classificationFrameCount> &classificationFrames()
{
    static const std::array<ClassificationFrameInfo, classificationFrameCount> frames{{
        {ClassificationFrame::Class, QStringLiteral("Class"), QStringLiteral("class"), &model::provision_classes(), 5,
         true},
        {ClassificationFrame::Modality, QStringLiteral("Modality"), QStringLiteral("modality"),
         &model::provision_modality(), 5, true},
        {ClassificationFrame::ContentType, QStringLiteral("ContentType"), QStringLiteral("contenttype"),
         &model::provision_content_type(), 5, false},
        {ClassificationFrame::Type, QStringLiteral("Type"), QStringLiteral("type"), &model::provision_types(), 5,
         false},
        {ClassificationFrame::Function, QStringLiteral("Function"), QStringLiteral("function"),
         &model::provision_functions(), 7, false},
    }};
    return frames;
}

const ClassificationFrameInfo &classificationFrameInfo(ClassificationFrame frame)
{
    return classificationFrames()[std::size_t(indexOf(frame))];
}

ClassificationPanel::ClassificationPanel(MetadataForWriting metadataForWriting, QObject *parent)
    : QObject(parent), m_metadataForWriting(std::move(metadataForWriting))
{
    // Each frame starts with one unchecked state per vocabulary entry, and that list size is the
    // bound for every later position.
    for (const ClassificationFrameInfo &info : classificationFrames())
        m_checked[std::size_t(indexOf(info.frame))] = QList<bool>(info.entries->size(), false);
}

bool ClassificationPanel::isChecked(ClassificationFrame frame, int position) const
{
    const QList<bool> &states = m_checked[std::size_t(indexOf(frame))];
    // A negative or too large position reads as unchecked rather than failing.
    return position >= 0 && position < states.size() && states.at(position);
}

QList<bool> ClassificationPanel::checkStates(ClassificationFrame frame) const
{
    return m_checked[std::size_t(indexOf(frame))];
}

void ClassificationPanel::setChecked(ClassificationFrame frame, int position, bool checked)
{
    if (position < 0 || position >= m_checked[std::size_t(indexOf(frame))].size())
        return;
    writeButton(frame, position, checked);
}

// Every write of a button's value runs the frame's handling unless the frame is suspended, like a traced
// check-button variable: the cascade between Class and Modality relies on it.
void ClassificationPanel::writeButton(ClassificationFrame frame, int position, bool checked)
{
    // setQuietly signals only on a real change, but the frame's handling below runs even when the
    // value was already the same.
    setQuietly(frame, position, checked);
    if (!m_suspended[std::size_t(indexOf(frame))])
        updateXML(frame, position);
}

void ClassificationPanel::setQuietly(ClassificationFrame frame, int position, bool checked)
{
    bool &state = m_checked[std::size_t(indexOf(frame))][position];
    if (state == checked)
        return;
    state = checked;
    emit checkStateChanged(frame, position, checked);
}

void ClassificationPanel::updateXML(ClassificationFrame frame, int position)
{
    const ClassificationFrameInfo &info = classificationFrameInfo(frame);
    // In a single-choice frame, checking one button unchecks each other one through writeButton,
    // so each of those writes also runs this handling, unless the frame is suspended further up.
    if (info.onlyOneAllowed && isChecked(frame, position)) {
        for (int i = 0; i < int(info.entries->size()); ++i) {
            if (i != position)
                writeButton(frame, i, false);
        }
    }
    // While this frame's rule runs, writes that come back into it only change state. Without this,
    // Class and Modality would call each other without end.
    bool &suspended = m_suspended[std::size_t(indexOf(frame))];
    suspended = true;
    applyRule(frame, position);
    suspended = false;
    // The metadata is rewritten after every handled write, including each nested one in a cascade.
    syncCheckboxAndXML();
}

void ClassificationPanel::applyRule(ClassificationFrame frame, int position)
{
    switch (frame) {
    case ClassificationFrame::Class:
        if (isChecked(ClassificationFrame::Class, kDeclarative)) {
            for (int i = 0; i < kCapability; ++i)
                writeButton(ClassificationFrame::Modality, i, false);
        } else if (isChecked(ClassificationFrame::Class, kGoverning)) {
            writeButton(ClassificationFrame::Modality, kCapability, false);
        }
        break;
    case ClassificationFrame::Modality:
        if (!isChecked(frame, position))
            break;
        // For example, checking Modality 4 checks Class 0 and unchecks Class 1; the Class handling
        // then unchecks Modality 0 to 3, which only changes state because Modality is suspended
        // here.
        if (isChecked(ClassificationFrame::Modality, kCapability)) {
            writeButton(ClassificationFrame::Class, kDeclarative, true);
            writeButton(ClassificationFrame::Class, kGoverning, false);
        } else {
            writeButton(ClassificationFrame::Class, kGoverning, true);
            writeButton(ClassificationFrame::Class, kDeclarative, false);
        }
        break;
    case ClassificationFrame::ContentType: {
        if (!isChecked(frame, position))
            break;
        const int count = int(m_checked[std::size_t(indexOf(frame))].size());
        // Formula and table each exclude every other content type; any other choice only clears
        // formula and table, so several of the rest may stay checked together.
        if (position == kFormula || position == kTable) {
            for (int i = 0; i < count; ++i) {
                if (i != position)
                    writeButton(frame, i, false);
            }
        } else {
            writeButton(frame, kFormula, false);
            writeButton(frame, kTable, false);
        }
        break;
    }
    case ClassificationFrame::Type:
        if (!isChecked(frame, position))
            break;
        // Activity and verification clear the three system types, and a system type clears both of
        // them; position 3 touches neither group.
        if (position == kActivity || position == kVerification) {
            for (int i = 0; i < kSystemTypes; ++i)
                writeButton(frame, i, false);
        } else if (position < kSystemTypes) {
            writeButton(frame, kActivity, false);
            writeButton(frame, kVerification, false);
        }
        break;
    case ClassificationFrame::Function:
        break;
    }
}

void ClassificationPanel::syncCheckboxAndXML()
{
    // Without a metadata source, or when it gives a null element, states change but nothing is
    // written.
    if (!m_metadataForWriting)
        return;
    const xml::Element metadata = m_metadataForWriting();
    if (!metadata.isNull())
        writeTo(metadata);
}

void ClassificationPanel::writeTo(xml::Element metadata) const
{
    if (metadata.isNull())
        return;
    for (const ClassificationFrameInfo &info : classificationFrames()) {
        xml::Element child = metadata.firstChild(info.elementName);
        if (child.isNull())
            child = metadata.append(collection::createSubMetadataElement(info.elementName));
        const QList<bool> &states = m_checked[std::size_t(indexOf(info.frame))];
        for (const model::ClassificationEntry &entry : *info.entries)
            child.setAttribute(entry.key, states.at(entry.position) ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

bool ClassificationPanel::setModalityFromModalVerb(xml::Element provision, model::Language language)
{
    const xml::Element modalVerb = xml::findByFieldPath(provision, QStringLiteral("./actionPerformances/modalverb"));
    // With no modal verb, an empty one, a verb of no known modality, or a modality with no entry,
    // the buttons stay as they are and the result is false.
    if (modalVerb.isNull() || modalVerb.text().isEmpty())
        return false;
    const std::optional<QString> modality = model::modalityOf(model::removeTagsFromString(modalVerb.text()), language);
    if (!modality)
        return false;
    int chosen = -1;
    // If several entries share the key, the last one wins.
    for (const model::ClassificationEntry &entry : model::provision_modality()) {
        if (entry.key == *modality)
            chosen = entry.position;
    }
    if (chosen < 0)
        return false;
    // Every modality button is written, not only the chosen one, so the single-choice handling and
    // the Class cascade run as for a click.
    for (int i = 0; i < int(model::provision_modality().size()); ++i)
        writeButton(ClassificationFrame::Modality, i, i == chosen);
    return true;
}

void ClassificationPanel::load(xml::Element metadata)
{
    for (const ClassificationFrameInfo &info : classificationFrames())
        loadFrame(info.frame, metadata);
}

void ClassificationPanel::loadFrame(ClassificationFrame frame, xml::Element metadata)
{
    if (metadata.isNull())
        return;
    const xml::Element child = metadata.firstChild(classificationFrameInfo(frame).elementName);
    if (child.isNull())
        return;
    const QList<std::pair<QString, QString>> attributes = child.attributes();
    // Attributes are matched to positions by their order, not by key. Extra attributes or missing
    // ones shorten the count, and any value other than the number 1 reads as unchecked.
    const int count = int(std::min(attributes.size(), m_checked[std::size_t(indexOf(frame))].size()));
    for (int i = 0; i < count; ++i) {
        bool isNumber = false;
        const int value = attributes.at(i).second.trimmed().toInt(&isNumber);
        // setQuietly runs no rule and writes nothing back, so the loaded states are taken as they
        // are even if they break the rules.
        setQuietly(frame, i, isNumber && value == 1);
    }
}

void ClassificationPanel::clear()
{
    for (const ClassificationFrameInfo &info : classificationFrames())
        clearFrame(info.frame);
}

void ClassificationPanel::clearFrame(ClassificationFrame frame)
{
    const int count = int(m_checked[std::size_t(indexOf(frame))].size());
    // Clearing leaves the metadata element as it was; only a later handled write rewrites it.
    for (int i = 0; i < count; ++i)
        setQuietly(frame, i, false);
}

} // namespace vorlex::capture
