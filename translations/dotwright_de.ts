<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Editor</name>
    <message>
        <source>Glyph %1 pattern</source>
        <translation>Punktmuster der Glyphe %1</translation>
    </message>
    <message>
        <source>6 by 8 dots. Click a dot to switch it, double-click to invert the glyph, right-click to switch the code between its two notations.</source>
        <translation>Ein Raster von 6 mal 8 Punkten. Klicken Sie auf einen Punkt, um ihn ein- oder auszuschalten, doppelklicken Sie, um die Glyphe zu invertieren, und klicken Sie mit der rechten Maustaste, um den Code zwischen seinen beiden Schreibweisen umzuschalten.</translation>
    </message>
    <message>
        <source>Glyph %1 code</source>
        <translation>Code der Glyphe %1</translation>
    </message>
    <message>
        <source>The glyph&apos;s code, &amp;H and 12 hexadecimal digits. Typing or pasting a code redraws the glyph.</source>
        <translation>Der Code der Glyphe: &amp;H und 12 Hexadezimalziffern. Sobald Sie einen Code eintippen oder einfügen, wird die Glyphe neu gezeichnet.</translation>
    </message>
</context>
</TS>
