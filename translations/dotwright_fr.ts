<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Editor</name>
    <message>
        <source>Glyph %1 pattern</source>
        <translation>Motif du glyphe %1</translation>
    </message>
    <message>
        <source>6 by 8 dots. Click a dot to switch it, double-click to invert the glyph, right-click to switch the code between its two notations.</source>
        <translation>Une grille de 6 points sur 8. Cliquez sur un point pour l’allumer ou l’éteindre, double-cliquez pour inverser le glyphe, faites un clic droit pour faire passer le code d’une notation à l’autre.</translation>
    </message>
    <message>
        <source>Glyph %1 code</source>
        <translation>Code du glyphe %1</translation>
    </message>
    <message>
        <source>The glyph&apos;s code, &amp;H and 12 hexadecimal digits. Typing or pasting a code redraws the glyph.</source>
        <translation>Le code du glyphe : &amp;H suivi de 12 chiffres hexadécimaux. Le glyphe est redessiné dès que vous saisissez ou collez un code.</translation>
    </message>
</context>
</TS>
