// SPDX-License-Identifier: MIT
// Fitting the fields' font: the font in which the texts show whole, set on the
// field once the window's first frame is out, and set anew when the desktop's
// font or the field's style changes.
#include "field_font.h"

#include "toolkit_private.h"
#include "upper_case_field.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

// Fits its field's font, and fits it anew when the desktop font changes (Qt
// tells windows of that, not the widgets in them) or the field's style does.
class FontFitter : public QObject {
public:
    FontFitter(UpperCaseField* field, const QStringList& texts)
        : QObject(field)
        , texts(texts)
        , field(field)
    {
        field->installEventFilter(this);
        field->window()->installEventFilter(this);
    }

    void Fit() { field->setFont(FitFont(QApplication::font(field), field->TextRoom(), texts)); }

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

void FitNow(UpperCaseField* field, const QStringList& texts)
{
    if (texts.isEmpty())
        return;
    FontFitter* fitter = nullptr;
    for (QObject* child : field->children())
        if ((fitter = dynamic_cast<FontFitter*>(child)))
            break;
    if (fitter)
        fitter->texts = texts;
    else
        fitter = new FontFitter(field, texts);
    fitter->Fit();
}

// Fitting a field's font takes Qt several font engines, and a field shows only a
// space until the program writes a code into it: so fields asked for before the
// window's first frame wait until that frame is out.
bool FirstFrameOut = false;
std::vector<std::pair<QPointer<UpperCaseField>, QStringList>> FieldsToFit;

} // namespace

// The line edit scrolls a text once its advance, rounded, and a pixel for the
// cursor, exceed the room.
QFont FitFont(const QFont& user, qreal room, const QStringList& texts)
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

void FitFieldFont(int field, const std::vector<std::u32string>& texts)
{
    auto* widget = dynamic_cast<UpperCaseField*>(FindField(field));
    if (!widget)
        return;
    QStringList whole;
    for (const std::u32string& text : texts)
        whole.append(FromUcs4(text));
    if (FirstFrameOut)
        FitNow(widget, whole);
    else
        FieldsToFit.emplace_back(widget, whole);
}

void FramePainted()
{
    FirstFrameOut = true;
}

bool FieldsWaitToFit()
{
    return !FieldsToFit.empty();
}

void FitWaitingFields(bool eventDue)
{
    if (!FirstFrameOut && !eventDue)
        return;
    for (auto& [field, texts] : std::exchange(FieldsToFit, {}))
        if (field)
            FitNow(field, texts);
}

void ForgetFieldFonts()
{
    FieldsToFit.clear();
    FirstFrameOut = false;
}
