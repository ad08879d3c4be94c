// SPDX-License-Identifier: MIT
// The storm's random input: points that the pointer goes to, and texts that are
// typed and pasted, all drawn from one seeded generator, so that a seed replays
// a storm exactly. Points lean towards the edges that matter (grid lines, seams,
// the spare column and row), texts towards the characters a code holds and the
// ones it must not.
#pragma once

#include <QPoint>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <random>

class StormRandom {
public:
    explicit StormRandom(quint64 seed);

    // Plain choices
    quint64 Below(quint64 bound); // 0 to bound - 1
    int Between(int low, int high); // both included
    bool Chance(int perMille);
    template <typename T, std::size_t N> const T& OneOf(const T (&items)[N]) { return items[Below(N)]; }

    // Points in the window's client area
    QPoint CanvasPoint(int glyph); // often on its grid lines, seams and the spare margin
    QPoint FieldPoint(int glyph);
    QPoint MarginPoint(); // on neither a canvas nor a field
    QPoint AnyPoint(bool fields = true); // mostly on a canvas, fields left out if asked
    QPoint LoosePoint(); // where a dragged pointer may end up: beyond the window's top and left too

    // Texts
    char32_t RandomCharacter(bool typed); // typed: only what a key can type
    QString RandomText(int length, bool typed = false);
    QString RandomCode(); // a code in one of its notations, often bent
    QString PasteText(); // a code, short or long text, now and then up to a megabyte

private:
    QString Append(QString text, char32_t character);

    std::mt19937_64 random;
};
