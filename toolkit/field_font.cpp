// SPDX-License-Identifier: MIT
// Fitting the fields' font to the codes, and fitting it anew when the desktop's
// font or style changes.
#include "field_font.h"

#include "upper_case_field.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The smallest height of a digit that stays easy to read, in device-independent pixels.
constexpr qreal ReadableDigitHeight = 7;

qreal WidestAdvance(const QFont& font, const QStringList& texts)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest;
}

// The smallest pixel size of the font whose digits are readable, from the
// height of the digits' outlines, which hinting does not round.
int ReadablePixelSize(const QFont& font)
{
    QPainterPath digits;
    digits.addText(0, 0, font, QStringLiteral("0123456789"));
    const qreal height = digits.boundingRect().height();
    const int pixels = QFontInfo(font).pixelSize();
    return height > 0 ? static_cast<int>(std::ceil(ReadableDigitHeight * pixels / height)) : 1;
}

// The last font fitted: the fields of a window share font and size, and each
// font tried costs Qt a new font engine.
struct Fitting {
    QFont user;
    qreal room = 0;
    QStringList texts;
    QFont fitted;
};
Fitting LastFitting;

// Fits its field's font anew when the desktop font changes (Qt tells windows of
// that, not the widgets in them) or the field's style does.
class FontKeeper : public QObject {
public:
    FontKeeper(UpperCaseField* field, const QStringList& texts)
        : QObject(field)
        , texts(texts)
        , field(field)
    {
        field->installEventFilter(this);
        field->window()->installEventFilter(this);
    }

    void Fit() { field->setFont(FittedFieldFont(QApplication::font(field), field->TextRoom(), texts)); }

    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((watched == field && event->type() == QEvent::StyleChange)
            || (watched != field && event->type() == QEvent::ApplicationFontChange))
            Fit();
        return false;
    }

private:
    UpperCaseField* field;
};

} // namespace

// The line edit scrolls a text once its advance, rounded, and a pixel for the
// cursor, exceed the room.
QFont FittedFieldFont(const QFont& user, qreal room, const QStringList& texts)
{
    if (texts.isEmpty())
        return user;
    const auto fits = [&](const QFont& font) { return qRound(WidestAdvance(font, texts)) + 1 <= room; };
    const Fitting& last = LastFitting;
    if (last.user == user && last.room == room && last.texts == texts)
        return last.fitted;
    QFont font = user;
    if (!fits(font)) {
        // Advances grow about in proportion to the size: start from that guess,
        // then step to the largest size that fits.
        const int pixels = QFontInfo(font).pixelSize();
        const int readable = std::min(pixels, ReadablePixelSize(font));
        const qreal scale = (room - 1) / WidestAdvance(font, texts);
        int size = std::clamp(static_cast<int>(pixels * scale), readable, pixels);
        font.setPixelSize(size);
        while (!fits(font) && size > readable)
            font.setPixelSize(--size);
        while (size < pixels && fits(font)) {
            QFont larger = font;
            larger.setPixelSize(size + 1);
            if (!fits(larger))
                break;
            font = larger;
            ++size;
        }
        // Still too wide at the readable size: narrower, each step in proportion
        // to what is still too wide (a condensed face narrows less than that).
        for (int stretch = 100; !fits(font) && stretch > 50;) {
            stretch = std::clamp(
                static_cast<int>(stretch * (room - 1) / WidestAdvance(font, texts)), 50, stretch - 1);
            font.setStretch(stretch);
        }
    }
    LastFitting = { user, room, texts, font };
    return font;
}

void KeepTextsWhole(UpperCaseField* field, const QStringList& texts)
{
    if (texts.isEmpty())
        return;
    FontKeeper* keeper = nullptr;
    for (QObject* child : field->children())
        if ((keeper = dynamic_cast<FontKeeper*>(child)))
            break;
    if (keeper)
        keeper->texts = texts;
    else
        keeper = new FontKeeper(field, texts);
    keeper->Fit();
}
