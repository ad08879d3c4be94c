// SPDX-License-Identifier: MIT
// The text fields: single-line edits that report the user's edits.
#include "toolkit_private.h"

#include "upper_case_field.h"

#include <QLineEdit>
#include <QPointer>

#include <map>

namespace {

// The window owns the widgets; a QPointer here turns null when its field is destroyed, so a stale
// entry reads as no field.
std::map<int, QPointer<QLineEdit>> Fields;

} // namespace

QLineEdit* FindField(int number)
{
    const auto found = Fields.find(number);
    return found == Fields.end() ? nullptr : found->second.data();
}

void ForgetFields()
{
    // Drops only the lookup entries; no widget is deleted here.
    Fields.clear();
}

bool CreateField(int number, int x, int y, int width, int height, std::u32string_view text, bool upperCase)
{
    QWidget* window = OpenedWindow();
    if (!window)
        return false;
    QLineEdit* field = upperCase ? new UpperCaseField(window) : new QLineEdit(window);
    field->setObjectName(WidgetName(number));
    // A press here followed by one on a canvas must not count as that canvas's double click.
    NotePressesOf(field);
    // Consecutive edits of one field merge in QueueEvent: three quick keystrokes can leave one
    // TextChanged, so the handler should read the current text.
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
    // An unknown or destroyed field reads the same as an empty one.
    return widget ? widget->text().toStdU32String() : std::u32string();
}

void SetFieldText(int field, std::u32string_view text)
{
    if (QLineEdit* widget = FindField(field))
        widget->setText(FromUcs4(text)); // setText raises textChanged only, never textEdited
}
