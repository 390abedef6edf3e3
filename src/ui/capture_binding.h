// How a capture window's widgets bind its capture model, the same in the main window and in every sub-window:
// a widget variable per field variable (the user's and the program's writes go to the model, the model's writes
// show silently), the field colours painted on the entries, and the result views shown. The model owns the
// rules; the binding keeps none. The model and the widgets must outlive the binding; nothing here fails.
#pragma once

#include "capture/capture_model.h"
#include "ui/field_widgets.h"
#include "ui/tk_idioms.h"

#include <QObject>

#include <memory>
#include <vector>

namespace vorlex::ui {

class XmlView;

// A widget variable for one field variable of a model: typing and the program's writes through the widget run
// the model's change handler; the model's writes (loading, clearing, a tree row, a sub-window's result) show in
// the widget without running anything again.
std::unique_ptr<tk::TextVariable> bindFieldVariable(capture::FieldVariable *modelVariable);

// Paints a field widget's text and background colours (entries only; drop-downs keep their look).
void paintFieldColors(QWidget *widget, model::Color foreground, model::Color background);

// The binding of a sub-window: its widget variables, and, once the widgets exist, their colours and the
// result views.
class CaptureBinding final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CaptureBinding)

public:
    explicit CaptureBinding(capture::CaptureModel &model, QObject *parent = nullptr);

    tk::TextVariable *variable(int field) const { return m_variables.at(std::size_t(field)).get(); }
    QList<tk::TextVariable *> variables(int first, int count) const;
    // The widgets of the fields, in field order, and the views of the window's results.
    void attach(FieldRows rows, Result_Group *plainText, XmlView *xmlView);
    const FieldRows &rows() const { return m_rows; }

private:
    void showColors(int field);
    void showResults();

    capture::CaptureModel &m_model;
    std::vector<std::unique_ptr<tk::TextVariable>> m_variables;
    FieldRows m_rows;
    Result_Group *m_plainText = nullptr;
    XmlView *m_xmlView = nullptr;
};

} // namespace vorlex::ui
