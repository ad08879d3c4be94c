// SPDX-License-Identifier: MIT
// The text fields: single-line edits that report the user's edits, and the
// fitting of their font, which waits for the window's first frame.
#include "toolkit_private.h"

#include "field_font.h"
#include "upper_case_field.h"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace {

std::map<int, QPointer<QLineEdit>> Fields;
// Fitting a field's font takes Qt several font engines, and a field shows only a
// space until the program writes a code into it: so fields asked for before the
// window's first frame wait until that frame is out.
std::vector<std::pair<QPointer<UpperCaseField>, QStringList>> FieldsToFit;

} // namespace

QLineEdit* FindField(int number)
{
    const auto found = Fields.find(number);
    return found == Fields.end() ? nullptr : found->second.data();
}

void ForgetFields()
{
    Fields.clear();
    FieldsToFit.clear();
}

bool FieldsWaitToFit()
{
    return !FieldsToFit.empty();
}

void FitWaitingFields()
{
    for (auto& [field, texts] : std::exchange(FieldsToFit, {}))
        if (field)
            KeepTextsWhole(field, texts);
}

bool CreateField(int number, int x, int y, int width, int height, std::u32string_view text, bool upperCase)
{
    QWidget* window = OpenedWindow();
    if (!window)
        return false;
    QLineEdit* field = upperCase ? new UpperCaseField(window) : new QLineEdit(window);
    field->setObjectName(WidgetName(number));
    NotePressesOf(field);
    QObject::connect(
        field, &QLineEdit::textEdited, field, [number] { QueueEvent({ EventType::TextChanged, number }); });
    field->setGeometry(x, y, width, height);
    field->setMaxLength(FieldLengthLimit);
    field->setText(FromUcs4(text));
    field->show();
    Fields[number] = field;
    return true;
}

std::u32string FieldText(int field)
{
    const QLineEdit* widget = FindField(field);
    return widget ? widget->text().toStdU32String() : std::u32string();
}

void SetFieldText(int field, std::u32string_view text)
{
    if (QLineEdit* widget = FindField(field))
        widget->setText(FromUcs4(text)); // setText raises textChanged only, never textEdited
}

void FitFieldFont(int field, const std::vector<std::u32string>& texts)
{
    auto* widget = dynamic_cast<UpperCaseField*>(FindField(field));
    if (!widget)
        return;
    QStringList whole;
    for (const std::u32string& text : texts)
        whole.append(FromUcs4(text));
    if (FramePainted)
        KeepTextsWhole(widget, whole);
    else
        FieldsToFit.emplace_back(widget, whole);
}
