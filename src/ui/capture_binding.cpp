/*
 * Ties a capture model to its widgets: each model field variable gets a widget variable wired both
 * ways. attach later hands over the field widgets and result views, whose repainting then follows
 * the model's colour and result signals. attach paints every row and the results once itself,
 * because those signals report only later changes.
 */
#include "ui/capture_binding.h"

#include "ui/provision_view.h"

namespace vorlex::ui {

std::unique_ptr<tk::TextVariable> bindFieldVariable(capture::FieldVariable *modelVariable)
{
    auto variable = std::make_unique<tk::TextVariable>(modelVariable->name());
    // Each connection uses the receiving variable as its context object, so it ends when that
    // variable is destroyed.
    QObject::connect(variable.get(), &tk::TextVariable::changed, modelVariable,
                     [modelVariable](const QString &value, tk::WriteOrigin origin) {
                         // Silent writes are the model's own, relayed by the other connection;
                         // passing them back would run the model's handler again for a value it
                         // already holds.
                         if (origin != tk::WriteOrigin::Silent)
                             modelVariable->set(value, capture::RunHandler::Yes);
                     });
    QObject::connect(modelVariable, &capture::FieldVariable::written, variable.get(),
                     [widgetVariable = variable.get()](const QString &value) {
                         widgetVariable->set(value, tk::WriteOrigin::Silent);
                     });
    return variable;
}

void paintFieldColors(QWidget *widget, model::Color foreground, model::Color background)
{
    auto *entry = qobject_cast<EntryField *>(widget);
    if (!entry)
        return;
    QPalette palette = entry->palette();
    palette.setColor(QPalette::Text, tk::toQColor(foreground));
    palette.setColor(QPalette::Base, tk::toQColor(background));
    entry->setPalette(palette);
}

CaptureBinding::CaptureBinding(capture::CaptureModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    for (int i = 0; i < model.fieldCount(); ++i)
        m_variables.push_back(bindFieldVariable(model.variable(i)));
}

QList<tk::TextVariable *> CaptureBinding::variables(int first, int count) const
{
    QList<tk::TextVariable *> list;
    // A count of zero or less gives an empty list; an index out of range throws through the at()
    // in variable.
    for (int i = first; i < first + count; ++i)
        list.append(variable(i));
    return list;
}

void CaptureBinding::attach(FieldRows rows, Result_Group *plainText, XmlView *xmlView)
{
    m_rows = std::move(rows);
    m_plainText = plainText;
    m_xmlView = xmlView;
    connect(&m_model, &capture::CaptureModel::foregroundChanged, this,
            [this](int field, model::Color) { showColors(field); });
    connect(&m_model, &capture::CaptureModel::backgroundChanged, this,
            [this](int field, model::Color) { showColors(field); });
    connect(&m_model, &capture::CaptureModel::resultViewsChanged, this, &CaptureBinding::showResults);
    for (int i = 0; i < int(m_rows.size()); ++i)
        showColors(i);
    showResults();
}

void CaptureBinding::showColors(int field)
{
    // rows may cover fewer fields than the model; colour changes of fields without a widget are
    // ignored.
    if (field < 0 || field >= int(m_rows.size()))
        return;
    paintFieldColors(m_rows.at(std::size_t(field)).widget, m_model.foreground(field), m_model.background(field));
}

void CaptureBinding::showResults()
{
    const capture::CaptureResultViews &views = m_model.resultViews();
    if (m_plainText)
        m_plainText->showRendering(views.segments, views.plainText);
    if (m_xmlView)
        m_xmlView->showXml(views.xml);
}

} // namespace vorlex::ui
