// SPDX-License-Identifier: MIT
// The font in which texts show whole in a field's room: what the fitting of the
// fields' font (field_font.cpp) sets on a field.
#pragma once

#include <QFont>
#include <QStringList>

// The font in which each of the texts shows whole in a line edit that has this
// much room: the user's font itself when they fit; else the largest whole pixel
// size below it at which they fit, but not below the size whose digits are 7
// pixels high; and at that size the face narrowed until they fit.
QFont FitFont(const QFont& user, qreal room, const QStringList& texts);
