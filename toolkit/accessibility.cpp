// SPDX-License-Identifier: MIT
// What assistive technology is told of the window and its widgets.
#include "toolkit_private.h"

#include <QAccessible>
#include <QLineEdit>
#include <QWidget>

// Qt asks the factory installed last first, and the application installs the
// one for Qt's own widgets as it is made: so these come after it.
void InstallAccessibleWidgets()
{
    QAccessible::installFactory(AccessibleWindow);
    QAccessible::installFactory(AccessibleCanvas);
}

void RemoveAccessibleWidgets()
{
    QAccessible::removeFactory(AccessibleCanvas);
    QAccessible::removeFactory(AccessibleWindow);
}

void DescribeWidget(int number, std::string_view name, std::string_view description)
{
    QWidget* widget = FindCanvas(number);
    if (!widget)
        widget = FindField(number);
    if (!widget)
        return;
    widget->setAccessibleName(FromUtf8(name));
    widget->setAccessibleDescription(FromUtf8(description));
}
