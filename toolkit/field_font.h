// SPDX-License-Identifier: MIT
// The fields' font: the user's, fitted so that the codes show whole.
#pragma once

#include <QFont>
#include <QStringList>

class UpperCaseField;

// The font in which each of the texts shows whole in a line edit that has this
// much room: the user's font itself when they fit; else the largest whole pixel
// size below it at which they fit, but not below the size whose digits are 7
// pixels high; and at that size the face narrowed until they fit.
QFont FittedFieldFont(const QFont& user, qreal room, const QStringList& texts);

// Fits the field's font to the texts now, and again whenever the desktop font or
// the field's style changes.
void KeepTextsWhole(UpperCaseField* field, const QStringList& texts);
